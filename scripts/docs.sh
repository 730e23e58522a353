#!/usr/bin/env bash
# Builds the documentation site into build/docs/html and checks it: Sphinx
# with warnings as errors and every reference resolved, the Python sessions
# of the pages as doctests, every other code example run, every local link,
# every documented name against the model's tables, and the pages opened in
# headless Chromium (screenshots in build/docs/screenshots). Each run reads
# every page afresh (-E): the pages made from the tables change with them.
#   bash scripts/docs.sh [--serve [PORT]] [--no-browser]
# --serve then serves the site on http://127.0.0.1:PORT (8000).
# Builds the project first when its build is missing. Offline.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORAN_BUILD:-$root/build}"
serve=""; port=8000; browser=1
while [ $# -gt 0 ]; do
  case "$1" in
    --serve) serve=1; if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then port=$2; shift; fi ;;
    --no-browser) browser="" ;;
    *) echo "usage: bash scripts/docs.sh [--serve [PORT]] [--no-browser]" >&2; exit 2 ;;
  esac
  shift
done
if [ ! -x "$build/velmoran07" ] || [ ! -d "$build/python/velmoran" ] || [ ! -f "$build/velmoran07m.mex" ]; then
  bash "$root/scripts/build.sh" >/dev/null
fi
py=/usr/bin/python3
site="$root/docs/site"
out="$build/docs"
export VELMORAN_BUILD="$build" PYTHONDONTWRITEBYTECODE=1
# The calculator page's build output, when the web page has been built
# (by the test command into build/wasm, or by scripts/web.sh into build-wasm):
# the site serves it at calculator/.
if [ -z "${VELMORAN_WEB_OUTPUT:-}" ]; then
  for page in "$build/wasm/page" "$root/build-wasm/page"; do
    if [ -f "$page/index.html" ]; then export VELMORAN_WEB_OUTPUT="$page"; break; fi
  done
fi
pages=("$root/README.md")
while IFS= read -r -d '' f; do pages+=("$f"); done < <(find "$site" -name '*.md' -not -path '*/_generated/*' -print0 | sort -z)
named=()
for f in "${pages[@]}"; do
  case "$f" in */guide/layout.md|*/site/design.md|*/site/validation.md|*/guide/benchmarks.md) ;; *) named+=("$f") ;; esac
done

"$py" -m sphinx -E -W -n --keep-going -q -b html -d "$out/doctrees" "$site" "$out/html"
"$py" -m sphinx -W -n --keep-going -q -b doctest -d "$out/doctrees" "$site" "$out/doctest" >/dev/null \
  || { cat "$out/doctest/output.txt" >&2; exit 1; }
sed -n '/^Doctest summary/,$p' "$out/doctest/output.txt" | grep -E 'tests$|failures in tests' | tr -s ' ' | paste -sd, - | sed 's/^/doctest:/'
"$py" "$site/check_site.py" links "$out/html"
"$py" "$site/check_site.py" names "$build" "${named[@]}"
"$py" "$site/check_site.py" examples "$build" "${pages[@]}"
if [ -n "$browser" ]; then
  "$py" "$site/browser_check.py" "$out/html" "$out/screenshots"
fi
echo "docs: the site is in $out/html/index.html"
if [ -n "$serve" ]; then
  echo "docs: serving on http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec "$py" -m http.server --bind 127.0.0.1 --directory "$out/html" "$port"
fi
