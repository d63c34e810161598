#!/usr/bin/env bash
# Installs the Debian packages Tinvar needs to build, run and test, and nothing
# when they are already there, so it is safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6gui6 qt6-qpa-plugins qt6-wayland
  libgtest-dev libbenchmark-dev libxcb1-dev
  clang libclang-rt-14-dev
  acl attr time
  desktop-file-utils appstream libxml2-utils shared-mime-info dpkg-dev librsvg2-bin
  xvfb xdotool xclip x11-utils imagemagick
  dbus-daemon  # the benchmark's session bus, as a desktop has one
  weston  # a headless Wayland compositor for the test of a start without X
  python3-colorspacious  # an independent colour-vision simulation the tests compare with
  pngquant mate-backgrounds  # the picture benchmark's peer and its photographs
  supertux-data pingus-data  # game art for the bank benchmark, beside the photographs
  fonts-dejavu-core fonts-dejavu-extra
  # the machine tests: GBA, SNES, Game Boy Color and PC Engine emulators' cores, their
  # frontend header, the cross toolchains that build their ROMs, PIL
  libretro-mgba libretro-bsnes-mercury-accuracy libretro-gambatte libretro-beetle-pce-fast
  retroarch-dev
  gcc-arm-none-eabi binutils-arm-none-eabi cc65 sdcc python3-pil
  # the Mega Drive's and the Game Gear's emulators, which run under Xvfb, and the 68000's
  # cross toolchain
  mednafen blastem gcc-m68k-linux-gnu binutils-m68k-linux-gnu
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
