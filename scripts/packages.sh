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
)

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
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
