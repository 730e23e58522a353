"""Builds velmoran._core (and velmoran._bmi, the BMI components, where
yaml-cpp is found) with the project's CMake build (the extension targets
velmoran_python and velmoran_bmi_python on the core's static libraries) and
puts them into the package; the metadata is in pyproject.toml, but for the version, which is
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
        # velmoran._bmi, the BMI components, is configured only where
        # yaml-cpp is found; velmoran.bmi needs it, the rest does not.
        targets = ["velmoran_python"]
        if (build / "python" / "CMakeFiles" / "velmoran_bmi_python.dir").is_dir():
            targets.append("velmoran_bmi_python")
        subprocess.run(["cmake", "--build", str(build), "--target", *targets,
                        "-j", str(os.cpu_count() or 1)], check=True)
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        for module in ("_core", "_bmi"):
            for built in (build / "python" / "velmoran").glob(module + "*.so"):
                shutil.copyfile(built, target.parent / built.name)


setup(
    version=project_version(),
    ext_modules=[Extension("velmoran._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": "build/setuptools"}},
)
