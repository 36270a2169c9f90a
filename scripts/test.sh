#!/usr/bin/env bash
# Builds everything with the sanitizers and runs every test headless, each alone and then
# each program's tests shuffled in one process; then the same on the optimized build that
# scripts/run.sh starts; then builds the benchmarks and runs each once, briefly; then the
# fuzz targets briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
# The layers first: it needs no build, and a wrong include fails before minutes of compiling.
bash scripts/check-layers.sh --self-test
bash scripts/check-layers.sh
# Every process-wide value held in one place, on the same terms: no build needed.
bash scripts/check-owners.sh --self-test
bash scripts/check-owners.sh
bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
# Through ccache where it is installed: the presets build the same sources three times.
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null 2>&1; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
fi
cmake --preset asan
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"
# Each test program once more with all its tests in one process, in random order: a test
# that depends on what another left in a process-wide value, or leaves one changed, fails
# here (the log names the seed that repeats the order).
ctest --preset shuffled -j "$(nproc)"
# The optimized build: what the compiler may do at -O2 (fused arithmetic, other inlining)
# must not change a result.
cmake --preset dev
cmake --build --preset dev
ctest --preset dev -j "$(nproc)"
# Every benchmark once, briefly (the timings mean nothing here): one that no longer builds,
# crashes or reports an error fails the run.
bench_start=$SECONDS
cmake --preset bench
cmake --build --preset bench --target bench_all
while read -r program; do
  if ! out=$("$program" --benchmark_min_time=0.01 2>&1) || grep -q 'ERROR OCCURRED' <<<"$out"; then
    echo "$out"; echo "benchmark failed: $program" >&2; exit 1
  fi
done <build/bench/bench/programs.txt
echo "benchmarks built and run in $((SECONDS - bench_start)) s"
if command -v clang++ >/dev/null 2>&1 && [ -d fuzz ]; then
  # Every fuzz target briefly, side by side, from its seed corpus.
  bash scripts/fuzz.sh "${KVN_FUZZ_SECONDS:-15}"
fi
