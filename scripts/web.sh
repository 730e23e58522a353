#!/usr/bin/env bash
# The calculator page: builds the WebAssembly module and the page with
# Debian's emscripten, then serves it on http://127.0.0.1:PORT/ (a page
# opened from file:// cannot fetch its module).
#   bash scripts/web.sh [PORT]        build into build-wasm/, serve (8000)
#   bash scripts/web.sh build DIR     build into DIR only (the page in DIR/page);
#                                     status 77 without emscripten or node
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

mode=serve
dir="$root/build-wasm"
port=8000
if [ "${1:-}" = build ]; then
  mode=build
  dir="${2:?usage: web.sh build DIR}"
elif [ -n "${1:-}" ]; then
  port="$1"
fi

# Serving is a user's command: it first installs what is missing, as the
# other commands of the README do.
[ "$mode" = serve ] && bash "$root/scripts/setup.sh"
if ! command -v emcmake >/dev/null || ! command -v node >/dev/null; then
  echo "web.sh: emscripten and nodejs are needed (bash scripts/setup.sh installs them)" >&2
  exit 77
fi
# Debian's emscripten runs its tools under node with the JavaScript
# packages of /usr/share/nodejs, where a node from elsewhere does not look.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

if [ ! -f "$dir/CMakeCache.txt" ]; then
  emcmake cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVELMORAN_BUILD_TESTS=OFF \
    -DVELMORAN_BUILD_MEX=OFF -DVELMORAN_BUILD_PYTHON=OFF -DVELMORAN_BUILD_COUPLING=OFF >/dev/null
fi
cmake --build "$dir" -j4 >/dev/null
[ "$mode" = build ] && exit 0

echo "The page: http://127.0.0.1:$port/  (Ctrl-C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$dir/page"
