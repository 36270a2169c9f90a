#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ qt6-base-dev qt6-serialport-dev libgl-dev
      qt6-translations-l10n   # Qt's own texts in Chinese
      libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
      fonts-wqy-microhei
      libqcustomplot-dev   # the plot benchmark's comparison (bench preset only)
      libgsl-dev           # the impedance fit's reference (tests and benchmarks only)
      libfftw3-dev pkg-config  # the reference transform of the noise spectra's tests and benchmark
      locales                  # a machine locale with a decimal comma, which the number texts ignore
      desktop-file-utils shared-mime-info) # the desktop's own checks of the start-menu entry and file type
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -ne 0 ]; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
# The comma locale the number-text test runs under (generated once).
if ! locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$'; then
  if grep -qE '^# *de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    $sudo sed -i -E 's/^# *(de_DE\.UTF-8 UTF-8)/\1/' /etc/locale.gen
  else
    echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen >/dev/null
fi
