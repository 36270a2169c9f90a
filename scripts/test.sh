#!/usr/bin/env bash
# Builds everything with the sanitizers and runs every test headless; then the fuzz targets briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
cmake --preset asan
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"
if command -v clang++ >/dev/null 2>&1 && [ -d fuzz ]; then
  cmake --preset fuzz >/dev/null
  # Only the fuzz targets and what they link; the program itself is built and tested above.
  mapfile -t targets < <(ninja -C build/fuzz -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' | grep -v _autogen | sort -u)
  cmake --build --preset fuzz --target "${targets[@]}"
  for f in build/fuzz/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    echo "fuzzing $name"
    # A target's seed corpus (fuzz/<folder>/corpus_<name without fuzz_>) is copied, so that
    # what the run finds stays out of the source tree.
    work=$(mktemp -d)
    for seeds in fuzz/*/corpus_"${name#fuzz_}"; do
      [ -d "$seeds" ] && cp "$seeds"/* "$work"/
    done
    "$f" "$work" -max_total_time="${KVN_FUZZ_SECONDS:-15}" -print_final_stats=0 2>&1 | tail -n 2
    rm -rf "$work"
  done
fi
