#!/usr/bin/env bash
# Builds the program and starts it on the simulated instrument.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev
export KVN7720_HOME="${KVN7720_HOME:-$HOME/.local/share/kvn7720}"
mkdir -p "$KVN7720_HOME"
sim=build/dev/src/sim/kvn7720-sim
if [ -x "$sim" ]; then
  # The EEPROM file keeps what the factory console writes to the boards across restarts.
  "$sim" --as-com 1 --cell redox --detector --eeprom "$KVN7720_HOME/kvn7720-sim-eeprom.bin" &
  sim_pid=$!
  trap 'kill $sim_pid 2>/dev/null || true' EXIT
  sleep 0.5
fi
build/dev/src/app/kvn7720 "$@"
