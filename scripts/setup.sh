#!/usr/bin/env bash
# Installs, on a Debian machine, every package that the build, the examples
# and the tests need, when it is missing; then checks that Octave can draw
# and print a figure without a display, as the examples do.
# Each need is checked by its Debian package or by the capability itself,
# never by the mere presence of a program that may come from elsewhere.
set -euo pipefail

installed() {  # true when the Debian package $1 is installed
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

need=()
for p in cmake g++ make octave liboctave-dev libgtest-dev libbenchmark-dev clang; do
  installed "$p" || need+=("$p")
done
# The Python package (pybind11 against Debian's /usr/bin/python3), its tests,
# its xarray, netCDF and Dask paths, its plotting example, and an offline
# `pip install` into a virtual environment.
for p in python3-numpy pybind11-dev python3-pybind11 python3-pytest python3-xarray python3-netcdf4 \
         python3-dask python3-distributed python3-matplotlib python3-venv python3-pip \
         python3-setuptools python3-wheel; do
  installed "$p" || need+=("$p")
done
# The examples plot without a display through gnuplot; any of its builds will do.
installed gnuplot-nox || installed gnuplot-qt || installed gnuplot-x11 || need+=(gnuplot-nox)
# Octave's text renderer needs a scalable font that fontconfig finds, or no
# axes can be made ("ft_text_renderer: invalid bounding box"). The octave
# package only recommends one, and recommends are not installed here.
if ! installed fonts-freefont-otf; then
  if ! command -v fc-list >/dev/null || [ -z "$(fc-list ':scalable=true' file 2>/dev/null)" ]; then
    need+=(fonts-freefont-otf)
  fi
fi
# print -dpng goes through Ghostscript for some renderers.
installed ghostscript || need+=(ghostscript)
# The fuzz harness needs clang's libFuzzer and sanitizer runtimes.
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 \
  || need+=(libclang-rt-dev)

if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || {
      echo "setup: ${need[*]} missing; run as root or install sudo" >&2
      exit 1
    }
    SUDO="sudo"
  fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# The capability itself: a figure with text, drawn headless and printed to PNG.
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
if ! (cd "$probe" && octave-cli --no-gui --quiet --norc --eval \
      "graphics_toolkit('gnuplot'); h = figure('visible', 'off'); plot(1:3); xlabel('x (m)'); print(h, 'p.png', '-dpng'); close(h); exit(exist('p.png', 'file') ~= 2)" \
      >"$probe/log" 2>&1); then
  echo "setup: Octave cannot print a figure without a display:" >&2
  cat "$probe/log" >&2
  exit 1
fi

# The capability itself: Debian's interpreter imports what the package, its
# tests and its examples use.
if ! /usr/bin/python3 -c "import numpy, pybind11, pytest, xarray, netCDF4, dask.array, distributed, matplotlib" \
     >"$probe/log" 2>&1; then
  echo "setup: /usr/bin/python3 cannot import the Python packages:" >&2
  cat "$probe/log" >&2
  exit 1
fi
