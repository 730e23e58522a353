#!/usr/bin/env bash
# Installs, on Debian 12 (bookworm) or 13 (trixie), every package that the
# build, the examples and the tests need, when it is missing; then checks
# that Octave can draw and print a figure without a display, as the
# examples do, and that Debian's Python imports what the package uses.
# Each need is checked by its Debian package or by the capability itself,
# never by the mere presence of a program that may come from elsewhere.
# Where a package has another name on another release, a need lists the
# names it may have; the first one the release offers (after apt-get
# update) is installed.
# Run as root or as a user who may use sudo. With everything present it
# installs nothing and takes about a second.
set -euo pipefail

release="$(. /etc/os-release 2>/dev/null && echo "${PRETTY_NAME:-Debian}")" || release="this system"

# Needs: "NAME[|OTHER_NAME...]". A need is met when one of its names is
# installed.
needs=(
  # The build, its unit tests and its benchmark.
  cmake g++ make pkg-config libgtest-dev libbenchmark-dev
  # The Octave module: Octave and its development files (mkoctfile), which
  # Debian ships as octave-dev (liboctave-dev before Octave 6.3).
  octave "octave-dev|liboctave-dev"
  # The examples draw without a display through gnuplot (any of its builds)
  # and print through Ghostscript. Octave's text renderer loads one fixed
  # font file, FreeSans.otf, whatever other fonts fontconfig lists; without
  # it no axes can be made ("ft_text_renderer: invalid bounding box").
  "gnuplot-nox|gnuplot-qt|gnuplot-x11" ghostscript fonts-freefont-otf
  # The fuzz harness: clang with its libFuzzer and sanitizer runtimes.
  clang libclang-rt-dev
  # The Python package (pybind11 against Debian's /usr/bin/python3), its
  # tests, its xarray, units, netCDF, Dask and progress paths, its plotting
  # example, and an offline `pip install` into a virtual environment.
  python3-numpy pybind11-dev python3-pybind11 python3-pytest python3-xarray python3-pint
  python3-netcdf4 python3-dask python3-distributed python3-tqdm python3-matplotlib
  python3-venv python3-pip python3-setuptools python3-wheel
  # Unit strings checked against UDUNITS-2, BMI configuration files, the
  # Fortran module.
  udunits-bin libudunits2-dev python3-yaml libyaml-cpp-dev gfortran
  # A second Fortran compiler, LLVM's flang, builds a program on the
  # installed module source (flang 16 lacks the finalization the module's
  # handle type uses).
  "flang-19|flang-20|flang-18"
  # The portable maths (mathlib/): musl's sources as the emscripten package
  # installs them, the same files on Debian 12 and 13. The calculator page:
  # the WebAssembly build (emscripten with its binaryen), node to run the
  # module in tests, and Chromium with its WebDriver for the browser tests
  # (the same names on Debian 12 and 13).
  emscripten binaryen nodejs chromium chromium-driver
  # The documentation site: Sphinx with Markdown pages, numpydoc docstrings
  # and the furo theme; its browser check drives the same Chromium through
  # the project's own WebDriver client (the same names on Debian 12 and 13).
  python3-sphinx python3-myst-parser python3-numpydoc furo
)

# Every installed package, in one query.
declare -A have=()
packages="$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' 2>/dev/null || true)"
while read -r name status; do
  [ "$status" = installed ] && have[$name]=1
done <<< "$packages"

missing=()
for need in "${needs[@]}"; do
  met=""
  IFS='|' read -r -a names <<< "$need"
  for n in "${names[@]}"; do [ -n "${have[$n]:-}" ] && met=1; done
  [ -n "$met" ] || missing+=("$need")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "setup: packages missing on $release (${missing[*]//|/ or }); run this as root or install sudo" >&2
      exit 1
    fi
    SUDO=(sudo)
  fi
  # A fresh machine's package lists are empty: the names a release offers
  # are known only after an update.
  log="$(mktemp)"
  trap 'rm -f "$log"' EXIT
  if ! "${SUDO[@]}" apt-get update -qq -o DPkg::Lock::Timeout=600 >"$log" 2>&1; then
    echo "setup: apt-get update failed on $release:" >&2
    tail -n 5 "$log" >&2
    exit 1
  fi
  install=()
  for need in "${missing[@]}"; do
    IFS='|' read -r -a names <<< "$need"
    chosen=""
    for n in "${names[@]}"; do
      candidate="$(apt-cache policy "$n" 2>/dev/null | awk '/Candidate:/ {print $2; exit}')"
      if [ -n "$candidate" ] && [ "$candidate" != "(none)" ]; then chosen="$n"; break; fi
    done
    if [ -z "$chosen" ]; then
      echo "setup: $release offers no package ${need//|/ or } (none has an installation candidate after apt-get update)" >&2
      exit 1
    fi
    install+=("$chosen")
  done
  echo "setup: installing on $release what the build, the examples and the tests need: ${install[*]}" >&2
  if ! "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
       -o DPkg::Lock::Timeout=600 "${install[@]}" >"$log" 2>&1; then
    echo "setup: apt-get could not install ${install[*]} on $release:" >&2
    grep -E '^(E|W):' "$log" >&2 || tail -n 10 "$log" >&2
    exit 1
  fi
  rm -f "$log"
  trap - EXIT
fi

# The capabilities themselves, the two checks side by side: a figure with
# text drawn headless and printed to PNG, and Debian's interpreter importing
# what the package, its tests and its examples use.
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
(cd "$probe" && octave-cli --no-gui --quiet --norc --eval \
  "graphics_toolkit('gnuplot'); h = figure('visible', 'off'); plot(1:3); xlabel('x (m)'); print(h, 'p.png', '-dpng'); close(h); exit(exist('p.png', 'file') ~= 2)" \
  >"$probe/octave.log" 2>&1) &
octave_job=$!
python_ok=0
/usr/bin/python3 -c "import numpy, pybind11, pytest, xarray, pint, netCDF4, dask.array, distributed, tqdm, yaml, matplotlib, sphinx, myst_parser, numpydoc, furo" \
  >"$probe/python.log" 2>&1 || python_ok=$?
octave_ok=0
wait "$octave_job" || octave_ok=$?

if [ "$octave_ok" -ne 0 ]; then
  echo "setup: Octave cannot print a figure without a display." >&2
  # Name what is missing among what the figure needs.
  font=/usr/share/fonts/opentype/freefont/FreeSans.otf
  [ -f "$font" ] || echo "setup: missing $font, Octave's default font (package fonts-freefont-otf)" >&2
  grep -o 'unable to load font: [^ ]*' "$probe/octave.log" | sort -u | sed 's/^/setup: Octave: /' >&2 || true
  command -v gnuplot >/dev/null || echo "setup: missing the gnuplot program (package gnuplot-nox)" >&2
  command -v gs >/dev/null || echo "setup: missing Ghostscript, gs (package ghostscript)" >&2
  echo "setup: Octave's output:" >&2
  grep -v 'ignoring const execution_exception' "$probe/octave.log" >&2 || true
  exit 1
fi
if [ "$python_ok" -ne 0 ]; then
  echo "setup: /usr/bin/python3 cannot import the Python packages:" >&2
  cat "$probe/python.log" >&2
  exit 1
fi
