"""The wheel's build: CMake builds the module vorrel with the plug-in and the stand-in's
libraries, and installs them as the wheel lays them out (the module and its stubs at the
top, the libraries in vorrel.libs beside it, found through the module's RUNPATH)."""
import os
import re
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        found = re.search(r"^project\(\s*Vorrel\s+VERSION\s+([0-9.]+)", f.read(), re.MULTILINE)
    if not found:
        raise RuntimeError("CMakeLists.txt names no version in project()")
    return found.group(1)


class CMakeBuild(build_ext):
    def run(self):
        # VORREL_WHEEL_BUILD_DIR keeps the CMake build between wheels.
        build = os.environ.get("VORREL_WHEEL_BUILD_DIR") or os.path.join(os.path.abspath(self.build_temp), "cmake")
        subprocess.check_call(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                               "-DVORREL_WHEEL_LAYOUT=ON", "-DVORREL_PYTHON_INSTALL_DIR=.",
                               f"-DVORREL_PYTHON={sys.executable}", "-DVORREL_BUILD_TESTS=OFF",
                               "-DVORREL_BUILD_BENCH=OFF"])
        subprocess.check_call(["cmake", "--build", build, "--target", "vorrel_python"])
        for component in ("python", "runtime"):
            subprocess.check_call(["cmake", "--install", build, "--prefix", os.path.abspath(self.build_lib),
                                   "--component", component, "--strip"])


setup(
    version=project_version(),
    ext_modules=[Extension("vorrel", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
)
