#!/usr/bin/env bash
# Usage: scripts/fuzz.sh [seconds] [target...]
# Builds the fuzz targets and runs each for the given time (60 s unless told), as many at
# once as there are cores, each from its seed corpus in fuzz/corpus/<target>/. Inputs found
# go to build/fuzz/corpus/<target>/ (never into the seeds), logs and crash inputs to
# build/fuzz/logs/. Prints one line per target; exits non-zero when any target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_all >/dev/null
if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < build/fuzz/fuzz/targets.txt
fi

out=build/fuzz
mkdir -p "$out/logs"
# Leaks are reported; the sanitizers stop at their first finding so libFuzzer keeps it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_one() {
  local t=$1
  local work="$out/corpus/$t" art="$out/logs/$t-"
  local seeds=()
  mkdir -p "$work"
  rm -f "$art"crash-* "$art"leak-* "$art"timeout-* "$art"oom-*
  [ -d "fuzz/corpus/$t" ] && seeds=("fuzz/corpus/$t")
  "$out/fuzz/$t" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$art" "$work" "${seeds[@]}" >"$out/logs/$t.log" 2>&1
  echo $? >"$out/logs/$t.rc"
}

jobs=$(nproc)
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$t" &
done
wait

failed=0
printf '%-24s %12s %9s %8s %8s %8s\n' target executions exec/s cov ft crashes
for t in "${targets[@]}"; do
  log="$out/logs/$t.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  crashes=$(find "$out/logs" -maxdepth 1 -name "$t-*" | wc -l)
  rc=$(cat "$out/logs/$t.rc" 2>/dev/null || echo 1)
  if [ "$rc" -ne 0 ] && [ "$crashes" -eq 0 ]; then crashes=1; fi
  printf '%-24s %12s %9s %8s %8s %8s\n' "$t" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$crashes"
  if [ "$crashes" -ne 0 ]; then
    failed=1
    echo "  see $log" >&2
  fi
done
exit "$failed"
