#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  googletest libbenchmark-dev libglm-dev
  libtinygltf-dev nlohmann-json3-dev
  libpng-dev libosmesa6-dev libjemalloc-dev
  g++-multilib g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
  qemu-user        # qemu-i386 -cpu athlon: the i386 suite on a processor without SSE3
  clang libclang-rt-14-dev
  dpkg-dev         # dpkg-shlibdeps: the Debian package's dependencies (make package)
  lintian          # the Debian package's check
  python3-build    # the wheel: python3 -m build --no-isolation --wheel
  python3-pybind11 # the wheel build's check that pybind11 is there
  python3-venv     # the wheel's test installs it into a venv
  slurm-wlm        # slurmctld, slurmd and sbatch: the Slurm job-array test's one-node cluster
  munge            # the authentication that cluster's daemons and commands use
  zip  # the Windows release archive
  unzip            # zipinfo: the modes the Windows release archive holds, checked
  python3-dev      # the Python module: Debian's Python, which Blender runs on too
  pybind11-dev     # the Python module's bindings
  python3-numpy    # the Python module's arrays
  python3-venv     # the Python tests' virtual environment without NumPy
  blender          # the add-on's test and benchmark inside Blender
  lld              # windows-x64-msvc: lld-link
  llvm             # windows-x64-msvc: llvm-ar, llvm-nm for the import check
  libc++-14-dev    # windows-x64-msvc: libc++'s headers
  libwine-dev      # windows-x64-msvc: wine's C runtime headers and import libraries
)
# vorrel view: its HTTP server; Node.js runs `npm ci` for three.js and puppeteer-core, and
# Chromium the page's test (a Node.js that bundles npm needs no npm package).
packages+=(libcpp-httplib-dev nodejs chromium)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them as root:  apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
