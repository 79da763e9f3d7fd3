#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the picture script need.
# Packages already present are skipped; needs root (or sudo).
set -euo pipefail

packages=(
  cmake make mingw-w64 googletest
  wine wine64 wine32:i386
  xvfb xauth xdotool imagemagick x11-utils
  fonts-wine fonts-liberation fonts-wqy-zenhei python3-pil
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
