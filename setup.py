"""Builds velmoran._core with the project's CMake build (the extension
target velmoran_python on the core's static libraries) and puts it into the
package; the metadata is in pyproject.toml, but for the version, which is
the project's, read from the project() line of CMakeLists.txt."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    match = re.search(r"^project\(velmoran07m\s+VERSION\s+([0-9.]+)", text, re.MULTILINE)
    if match is None:
        raise RuntimeError("no project(velmoran07m VERSION ...) line in CMakeLists.txt")
    return match.group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
            "-DVELMORAN_BUILD_TESTS=OFF", "-DVELMORAN_BUILD_MEX=OFF", "-DVELMORAN_BUILD_PYTHON=ON",
            f"-DPython_EXECUTABLE={sys.executable}",
        ]
        try:  # python3-pybind11 knows where its CMake files are; pybind11-dev puts them in /usr
            import pybind11
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "velmoran_python",
                        "-j", str(os.cpu_count() or 1)], check=True)
        built = next((build / "python" / "velmoran").glob("_core*.so"))
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    version=project_version(),
    ext_modules=[Extension("velmoran._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": "build/setuptools"}},
)
