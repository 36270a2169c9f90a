#!/usr/bin/env bash
# Checks that every include and every library link between the folders of src/ points down
# the layers: a file may include its own folder and the folders its row below names, and a
# library may link only the libraries of those folders. The rows follow the link graph of
# the libraries (each library's dependencies, taken transitively); checking the links
# against them keeps the table and the graph together. A subfolder with a row of its own
# uses it instead of its parent's. Needs no build.
#
#   scripts/check-layers.sh [root]     check root/src (default: this repository)
#   scripts/check-layers.sh --self-test
#
# Prints every offending file and include (or CMakeLists.txt and link) and exits 1 when
# there is one.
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
sim:                core link platform
run:                core technique link
run/phases:         core technique link experiment acquire datafile service
plot:               core technique experiment
view:               core technique experiment plot datafile
datafile:           core technique experiment plot
acquire:            core technique experiment link datafile
accessories:        core technique experiment link plot
dialogs:            core technique
process:            core technique experiment plot
analysis:           core technique experiment plot view datafile process
analysis/impedance_fit: core experiment
macro:              core technique experiment
service:            core link
service/screens:    core technique experiment datafile service link
app:                *
EOF

# One record a line for the awk below: the libraries and programs of each CMakeLists.txt
# ("def <dir> <name>"), then their links ("link <dir> <name> <libraries...>").
cmake_records() {
  local f dir calls
  while IFS= read -r f; do
    dir=${f#./}; dir=${dir%/CMakeLists.txt}
    calls=$(sed 's/#.*//' "$1/src/$f" | tr '\n\t' '  ' |
      { grep -oE '(add_library|add_executable|target_link_libraries)\([^)]*\)' || [ $? -eq 1 ]; })
    [ -n "$calls" ] || continue
    awk -v dir="$dir" '{
        kind = $0; sub(/\(.*/, "", kind)
        args = $0; sub(/^[^(]*\(/, "", args); sub(/\)$/, "", args)
        if (kind == "target_link_libraries") print "link", dir, args
        else { split(args, a, " "); print "def", dir, a[1] }
      }' <<<"$calls"
  done < <(cd "$1/src" && find . -mindepth 2 -name CMakeLists.txt | sort)
}

# The includes between folders: "inc <file> <line> <include>".
include_records() {
  (cd "$1/src" && grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' \
      '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' . || [ $? -eq 1 ]) |
    sed -E 's|^\./([^:]*):([0-9]+):[^"]*"([^"]*)".*|inc \1 \2 \3|'
}

check() {
  local root=$1
  [ -d "$root/src" ] || { echo "check-layers: no src/ under $root" >&2; return 2; }
  # The top folders of src/ are the layers that an include can name.
  local tops
  tops=$(find "$root/src" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort | tr '\n' ' ')
  { cmake_records "$root" | sort -s -k1,1; include_records "$root"; } |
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
      function topOf(path) { sub(/\/.*/, "", path); return path }
      # The longest row that holds a folder: its own, else its parent folders.
      function rowOf(dir) {
        while (dir != "") {
          if (dir in allowed) return dir
          if (dir !~ /\//) return ""
          sub(/\/[^\/]*$/, "", dir)
        }
        return ""
      }
      # Whether code in folder dir may use folder target; reports a missing row once.
      function mayUse(dir, target,   row, own) {
        own = topOf(dir)
        if (target == own) return 1
        row = rowOf(dir)
        if (row == "") {
          if (!(own in norow))
            printf "src/%s: the folder has no row in scripts/check-layers.sh; add one from its libraries'"'"' links\n", own
          norow[own] = 1
          bad = 1
          return 1
        }
        lastRow = row
        return allowed[row] ~ / \* / || index(allowed[row], " " target " ") > 0
      }
      $1 == "def" { home[$3] = $2; next }
      $1 == "link" {
        dir = ($3 in home) ? home[$3] : $2
        for (i = 4; i <= NF; ++i) {
          if (!($i in home)) continue       # Qt, system and visibility words
          if (!mayUse(dir, topOf(home[$i]))) {
            printf "src/%s/CMakeLists.txt: %s links %s (src/%s), but src/%s may include only:%s\n", \
              $2, $3, $i, home[$i], lastRow, allowed[lastRow]
            bad = 1
          }
        }
        next
      }
      # A path with its "." and ".." steps taken; a ".." above src/ stays, and "../src/" is
      # src/ again.
      function normalise(path,   n, parts, out, k, i) {
        n = split(path, parts, "/")
        k = 0
        for (i = 1; i <= n; ++i) {
          if (parts[i] == "." || parts[i] == "") continue
          if (parts[i] == ".." && k > 0 && out[k] != "..") { --k; continue }
          out[++k] = parts[i]
        }
        path = ""
        for (i = 1; i <= k; ++i) path = path (i > 1 ? "/" : "") out[i]
        sub(/^\.\.\/src\//, "", path)
        return path
      }
      $1 == "inc" {
        dir = $2; sub(/\/[^\/]*$/, "", dir)
        if ($2 !~ /\//) dir = ""
        # A relative include names the folder it reaches from the including file.
        path = $4
        if (path ~ /^\.\.?\//) path = normalise(dir "/" path)
        target = topOf(path)
        if (!(target in top)) next          # not a folder of src/ (a Qt or test header)
        if (!mayUse(dir, target)) {
          printf "src/%s:%s: includes \"%s\", but src/%s may include only:%s\n", $2, $3, $4, lastRow, allowed[lastRow]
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
  printf '#include "acquire/sample_context.h"\n#include "../../acquire/sample_context.h"\n' \
    >"$tmp/src/run/phases/phase_context.h"
  printf '#include "acquire/sample_context.h"\n#include "app/helpers.h"\n' >"$tmp/src/app/main_window.cpp"
  printf 'add_library(kvn_core STATIC clock.cpp)\ntarget_link_libraries(kvn_core PUBLIC Qt6::Core)\n' \
    >"$tmp/src/core/CMakeLists.txt"
  printf 'add_library(kvn_experiment STATIC work_curves.cpp)\n' >"$tmp/src/experiment/CMakeLists.txt"
  printf '# The handlers.\nadd_library(kvn_acquire STATIC a.cpp)\ntarget_link_libraries(kvn_acquire PUBLIC\n  kvn_core # the clock\n  kvn_experiment)\n' \
    >"$tmp/src/acquire/CMakeLists.txt"
  printf 'add_library(kvn_app STATIC main_window.cpp)\ntarget_link_libraries(kvn_app PUBLIC kvn_acquire kvn_experiment)\nadd_executable(kvn7720 main.cpp)\ntarget_link_libraries(kvn7720 PRIVATE kvn_app)\n' \
    >"$tmp/src/app/CMakeLists.txt"
  local out
  if ! out=$(check "$tmp"); then
    echo "check-layers self-test: a sound tree was refused:"; echo "$out"; return 1
  fi

  # A lower layer that includes the shell, also by a relative path, run (not its phases)
  # that includes acquire, and a library of the data layer that links the shell's.
  printf '#include "core/clock.h"\n\n#include "app/helpers.h"\n' >"$tmp/src/experiment/curve_slots.h"
  printf '#include "./work_curves.h"\n#include "../app/helpers.h"\n' >"$tmp/src/experiment/curve_marks.h"
  printf '#include "acquire/sample_context.h"\n' >"$tmp/src/run/sequencer.h"
  printf 'add_library(kvn_experiment STATIC work_curves.cpp)\ntarget_link_libraries(kvn_experiment\n  PUBLIC kvn_core\n  kvn_app)\n' \
    >"$tmp/src/experiment/CMakeLists.txt"
  if out=$(check "$tmp"); then
    echo "check-layers self-test: a wrong include passed"; return 1
  fi
  local want
  for want in 'src/experiment/curve_slots.h:3: includes "app/helpers.h"' \
              'src/experiment/curve_marks.h:2: includes "../app/helpers.h"' \
              'src/run/sequencer.h:1: includes "acquire/sample_context.h"' \
              'src/experiment/CMakeLists.txt: kvn_experiment links kvn_app (src/app)'; do
    if ! grep -qF "$want" <<<"$out"; then
      echo "check-layers self-test: the report lacks: $want"; echo "$out"; return 1
    fi
  done
  if [ "$(wc -l <<<"$out")" -ne 4 ]; then
    echo "check-layers self-test: more than the four offending places reported:"; echo "$out"; return 1
  fi

  # A folder that the table does not know is refused until it gets a row.
  rm "$tmp/src/experiment/curve_slots.h" "$tmp/src/experiment/curve_marks.h" "$tmp/src/run/sequencer.h"
  printf 'add_library(kvn_experiment STATIC work_curves.cpp)\n' >"$tmp/src/experiment/CMakeLists.txt"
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
