#!/usr/bin/env bash
# Checks that every include between the folders of src/ points down the layers: a file may
# include its own folder and the folders its row below names, nothing else. The rows follow
# the link graph of the libraries (each library's dependencies, taken transitively); a
# subfolder with a row of its own uses it instead of its parent's.
#
#   scripts/check-layers.sh [root]     check root/src (default: this repository)
#   scripts/check-layers.sh --self-test
#
# Prints every offending file, line and include and exits 1 when there is one.
set -euo pipefail

# folder: the other folders it may include
read -r -d '' LAYERS <<'EOF' || true
core:
platform:           core
technique:          core
experiment:         core
link:               core
link/setup:         core technique
link/lumi:          core platform
sim:                core link
run:                core technique link
run/phases:         core technique link experiment acquire view datafile
plot:               core technique experiment view
view:               core technique experiment plot datafile
datafile:           core technique experiment plot view
acquire:            core technique experiment link view datafile
accessories:        core technique experiment link plot view
dialogs:            core technique
process:            core technique experiment plot view
analysis:           core technique experiment plot view datafile
app:                *
EOF

check() {
  local root=$1
  [ -d "$root/src" ] || { echo "check-layers: no src/ under $root" >&2; return 2; }
  # The top folders of src/ are the layers that an include can name.
  local tops
  tops=$(find "$root/src" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort | tr '\n' ' ')
  (cd "$root/src" && grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' \
      '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' . || true) |
    awk -v layers="$LAYERS" -v tops="$tops" '
      BEGIN {
        n = split(layers, lines, "\n")
        for (i = 1; i <= n; ++i) {
          if (lines[i] !~ /:/) continue
          key = lines[i]; sub(/:.*/, "", key)
          rest = lines[i]; sub(/^[^:]*:[[:space:]]*/, "", rest)
          allowed[key] = " " rest " "
        }
        m = split(tops, t, " ")
        for (i = 1; i <= m; ++i) top[t[i]] = 1
        bad = 0
      }
      {
        # ./run/phases/x.h:12:#include "acquire/y.h"
        file = $0; sub(/^\.\//, "", file); sub(/:.*/, "", file)
        line = $0; sub(/^[^:]*:/, "", line); lineno = line; sub(/:.*/, "", lineno)
        text = line; sub(/^[^:]*:/, "", text)
        inc = text; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
        target = inc; sub(/\/.*/, "", target)
        if (!(target in top)) next          # not a folder of src/ (a Qt or test header)
        own = file; sub(/\/.*/, "", own)
        if (target == own) next
        # The longest row that holds the file: its subfolder, else its top folder.
        dir = file; sub(/\/[^\/]*$/, "", dir)
        row = ""
        while (dir != "") {
          if (dir in allowed) { row = dir; break }
          if (dir !~ /\//) break
          sub(/\/[^\/]*$/, "", dir)
        }
        if (row == "") {
          if (!(own in norow)) {
            printf "src/%s: the folder has no row in scripts/check-layers.sh; add one from its libraries'"'"' links\n", own
            norow[own] = 1
          }
          bad = 1
          next
        }
        if (allowed[row] ~ / \* /) next
        if (index(allowed[row], " " target " ") == 0) {
          printf "src/%s:%s: includes \"%s\", but src/%s may include only:%s\n", file, lineno, inc, row, allowed[row]
          bad = 1
        }
      }
      END { exit bad }'
}

self_test() {
  local tmp
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' RETURN
  mkdir -p "$tmp/src/core" "$tmp/src/experiment" "$tmp/src/acquire" "$tmp/src/app" "$tmp/src/run/phases"
  printf '#pragma once\n' >"$tmp/src/core/clock.h"
  printf '#pragma once\n' >"$tmp/src/app/helpers.h"
  printf '#include "core/clock.h"\n#include <QString>\n' >"$tmp/src/experiment/work_curves.h"
  printf '#include "experiment/work_curves.h"\n#include "acquire/acquire_state.h"\n' >"$tmp/src/acquire/sample_context.h"
  printf '#include "acquire/sample_context.h"\n' >"$tmp/src/run/phases/phase_context.h"
  printf '#include "acquire/sample_context.h"\n#include "app/helpers.h"\n' >"$tmp/src/app/main_window.cpp"
  local out
  if ! out=$(check "$tmp"); then
    echo "check-layers self-test: a sound tree was refused:"; echo "$out"; return 1
  fi

  # A lower layer that includes the shell, and run (not its phases) that includes acquire.
  printf '#include "core/clock.h"\n\n#include "app/helpers.h"\n' >"$tmp/src/experiment/curve_slots.h"
  printf '#include "acquire/sample_context.h"\n' >"$tmp/src/run/sequencer.h"
  if out=$(check "$tmp"); then
    echo "check-layers self-test: a wrong include passed"; return 1
  fi
  local want
  for want in 'src/experiment/curve_slots.h:3: includes "app/helpers.h"' \
              'src/run/sequencer.h:1: includes "acquire/sample_context.h"'; do
    if ! grep -qF "$want" <<<"$out"; then
      echo "check-layers self-test: the report lacks: $want"; echo "$out"; return 1
    fi
  done
  if [ "$(wc -l <<<"$out")" -ne 2 ]; then
    echo "check-layers self-test: more than the two offending includes reported:"; echo "$out"; return 1
  fi

  # A folder that the table does not know is refused until it gets a row.
  rm "$tmp/src/experiment/curve_slots.h" "$tmp/src/run/sequencer.h"
  mkdir -p "$tmp/src/newpart"
  printf '#include "core/clock.h"\n' >"$tmp/src/newpart/a.h"
  if out=$(check "$tmp") || ! grep -qF 'src/newpart: the folder has no row' <<<"$out"; then
    echo "check-layers self-test: a folder without a row passed:"; echo "$out"; return 1
  fi
  echo "check-layers self-test: passed"
}

if [ "${1:-}" = "--self-test" ]; then
  self_test
else
  root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
  check "$root"
fi
