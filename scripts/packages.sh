#!/usr/bin/env bash
# Makes sure the Debian packages this project builds and tests with are installed.
# As root it installs what is missing with apt-get; otherwise it prints the apt-get line and fails.
set -euo pipefail

packages=(
  build-essential cmake g++ clang clang-format pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libdeflate-dev libpng-dev libfreetype-dev libfontconfig-dev libsdl2-dev fonts-liberation
  zip unzip p7zip-full python3 libarchive-tools hyperfine time
  xvfb xauth xdotool x11-xkb-utils imagemagick
  x11-utils man-db dpkg-dev file lintian bash-completion zsh
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine64 wine32:i386
)

# wine32 (which runs the program's 32-bit Windows build) is a package of the i386 architecture.
need_i386=false
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  need_i386=true
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them with:" >&2
  if $need_i386; then
    echo "  sudo dpkg --add-architecture i386" >&2
  fi
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

if $need_i386; then
  dpkg --add-architecture i386
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
