#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need (only those missing), with
# xvfb and xauth for xvfb-run, the demo's virtual X display on a machine without a desktop, and
# dbus and at-spi2-core for the test of what assistive tools hear (a session bus and the
# accessibility bus on that display; Qt's xcb platform comes with its GUI library, and libxcb1-dev
# lets that test move the keyboard as a window manager does);
# with --fuzz, what the libFuzzer build needs instead (clang and its fuzzer runtime, and the virtual
# display and the buses that the accessibility bus target runs on).
set -euo pipefail
PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev libgl-dev libmodbus-dev socat xvfb xauth dbus at-spi2-core libxcb1-dev)
if [ "${1:-}" = --fuzz ]; then
  PACKAGES=(clang libclang-rt-14-dev xvfb xauth dbus at-spi2-core)
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
