#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ qt6-base-dev qt6-serialport-dev libgl-dev
      qt6-translations-l10n   # Qt's own texts in Chinese
      libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
      fonts-wqy-microhei
      libqcustomplot-dev   # the plot benchmark's comparison (bench preset only)
      libgsl-dev           # the impedance fit's reference (tests and benchmarks only)
      libfftw3-dev pkg-config) # the reference transform of the noise spectra's tests and benchmark
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
