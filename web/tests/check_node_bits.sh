#!/usr/bin/env bash
# The same numbers everywhere: web_bits natively, natively with glibc's
# FMA and AVX2 variants turned off (the processor's choice of maths code),
# and as WebAssembly under node, on seeded sand cases and a mud series.
#   check_node_bits.sh NATIVE_WEB_BITS WASM_BUILD_DIR STRICT [CASES SITES STEPS]
# STRICT=1 (every build on one portable maths library): any difference
# fails. STRICT=0: the shares of equal numbers are reported, and the run
# fails only when a listing is missing or malformed.
set -euo pipefail
native="$1"; wasm_dir="$2"; strict="$3"
cases="${4:-100000}"; sites="${5:-256}"; steps="${6:-500}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
command -v node >/dev/null || { echo "node is missing: skipped" >&2; exit 77; }
web_bits_js="$wasm_dir/web/web_bits.js"
[ -f "$web_bits_js" ] || { echo "no $web_bits_js (web_build failed?)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
seed="${VELMORAN_BITS_SEED:-$(( (RANDOM << 15) | RANDOM ))}"
echo "seed $seed, $cases sand cases, mud $sites sites x $steps steps"

status=0
for kind in sand mud; do
  if [ $kind = sand ]; then args=(sand "$seed" "$cases"); else args=(mud "$sites" "$steps"); fi
  "$native" "${args[@]}" > "$work/$kind.native"
  GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA "$native" "${args[@]}" > "$work/$kind.nofma"
  node "$web_bits_js" "${args[@]}" > "$work/$kind.node"
  for side in nofma node; do
    if ! /usr/bin/python3 "$here/compare_bits.py" "$work/$kind.native" "$work/$kind.$side" "$kind, $side"; then
      if [ "$strict" = 1 ]; then status=1; fi
    fi
  done
done
exit $status
