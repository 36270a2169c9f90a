#!/usr/bin/env bash
# Checks that every process-wide value of the program has one owner. The names the whole
# program shares (g..., gf_..., pi..., pl..., and the shared m... members listed below) may
# be held as a value member in one header of src/ only; every other reader reaches that one
# by reference or through its owner. A name held in two or more headers is refused unless
# the table below lists it with those headers and says why the second holder is really
# another thing (a file record's field beside the live value, a dialog's edit buffer until
# OK, a board's register image beside the wanted setting). A struct member and a
# namespace-scope extern declaration hold alike; a reference or pointer member, a span, a
# hook and a function parameter are not holders. One value known by two names is a row
# "name=name" of the table: the two names count as one.
# The callbacks of the …Host, …Hooks, …Services, …Commands and …Ui structs (in src/ headers
# and sources) are Hooks (src/core/hook.h), never a plain std::function. Needs no build.
#
#   scripts/check-owners.sh [root]     check root/src (default: this repository)
#   scripts/check-owners.sh --self-test
#
# Prints every name held twice outside the table, with its headers, and every std::function
# callback of those structs, and exits 1 when there is one; prints a note for a row that no
# longer matches two holders (it can go; a row of one header only guards and stays).
set -euo pipefail
export LC_ALL=C

# The shared members whose names begin with m but carry no Chinese: the rest of the m...
# names are a class's own business. (Names with Chinese and mf_... are always checked.)
SHARED_M="mJMA mJMB mJMC mJMD mJME mJMF mJMS mEstimatedCycles mLumiCount mLumiMode
mPulseWindow mPulseRest mPulsePeriod mPulse1Len mPulse1Lead mPulse2Len mPulse2Lead
mDispXCenter mDispXScale mDispYCenter mDispYScale mFullXCenter mFullXScale mPtFirst
mParaText mPj mConfigFileName mTechnicName mDeBiasCode mGroupBFlags mGroupSum1 mSlot1Used
mSlot2Used mLeadInPoints mPointsPerPeriod mWaveIndex mRangeIndex mFastAdc mParaDialogRun
mAutoView mDealling mNeedSave mFirstWindow mTraceX mStatus mProductName"

# name[,name...] | the headers that may hold it | why the holders are different things
# A name "a=b" is one value under two names. A line "== ..." heads a section.
read -r -d '' KEPT <<'EOF' || true
gFileHeaderOnly | datafile/reader.h datafile/writer.h | file records: what a read leaves for the caller to apply, what a save gathers
gSlice | datafile/reader.h datafile/writer.h technique/technic_para.h | the technique's is the live value; the read's and the save's are the file's record (a good read applies it, a save gathers it)
gMemo1Lines,gMemo2Lines | datafile/reader.h datafile/writer.h plot/plot_results.h | the read's and the save's records beside the plot's memos
gMemo1Color,gMemo1Count,gMemo1FontSize,gMemo1X,gMemo1Y,gMemo2FontSize,gMemo2X,gMemo2Y,gf_Memo1,gf_Memo2,gAxesSwapped | datafile/display_state.h plot/plot_results.h plot/plot_state.h | DisplayState is the file's display tables record: a save gathers it from the plot's values, a read applies it to them
gSlotCount | datafile/reader.h experiment/curve_slots.h | the read's record, applied to the curve slots after a good read
gSliceData | datafile/reader.h experiment/work_curves.h | the read's record, applied to the work curves after a good read
gDataVersion | datafile/file_menu.h datafile/reader.h | the read's record, applied to the file menu's after a good read
gPulseYY | datafile/reader.h datafile/text_export.h datafile/writer.h experiment/work_curves.h | the read's record; the save's and the export's are column views onto the work curves'
gPeakArea,gPeakCycle,gPeakEnd,gPeakHeight,gPeakMethod,gPeakMethodAux,gPeakOn,gPeakStart,gPeakTop,gPeakWinHi,gPeakWinLo | datafile/result_table.h plot/plot_results.h | ResultValues is the file's result table record, beside the plot's results
gDeviceResistance,gDiameterFactor,gDoubleLayerCapacitance,gMaterialArea,gMaterialLength,gMaterialThickness,gMaterialWidth,gPolarizationResistance,gResistanceOverflow,gResistivity,gSheetResistance,gSolutionResistance,gSpacingFactor,gStepResultValid,gThicknessFactor,gTinSpare0,gTinSpare3,gTinSpare4,gTinT1,gTinT2 | datafile/result_table.h technique/technic_para.h | ResultValues is the file's result table record: a save gathers it from the technique's values, a good read applies it to them
gAlloyAmount,gTinAmount | datafile/result_table.h process/tin_view.h technique/technic_para.h | the technique's are the live values; the file's result table record beside them; TinAmounts is what tinAmounts() returns
gModelText,gSerialNumber | datafile/writer.h link/boards/identity.h | what a save writes, beside the identity read from the instrument
m充电均压,m充电时间,m充电电容,m充电电量,m充电能量,m放电均压,m放电时间,m放电电容,m放电电量,m放电能量 | datafile/text_export.h process/cycles.h | the export's result of the cycle statistics call, beside the cycle table's
m等效串阻 | datafile/text_export.h process/cycles.h technique/parameter_panel.h | the export's result of the cycle statistics call; CycleCapacitance is an evaluation's return value
m平均电容 | process/cycles.h technique/parameter_panel.h | CycleCapacitance is an evaluation's return value
gNoiseAmpE,gNoiseAmpI,gNoiseFreq,gNoisePsdE,gNoisePsdI,gNoiseRmsE,gNoiseRmsI,gSpectrumCount | datafile/text_export.h process/noise_spectrum.h | the export's columns, filled from the computed spectra at the export
mLeadInPoints | datafile/text_export.h plot/plot_state.h | the plot's is the live value; the export's arguments are gathered from it at each export
mParaText | datafile/text_export.h technique/parameter_panel.h | the panel's is the live text; the export's arguments are gathered from it at each export
gHarmonicOrder,gPhaseAngle,gf_PhaseCurve | datafile/file_menu.h datafile/text_export.h | the export's arguments, gathered from the file menu's at each export
gHeadLine | app/shell_state.h datafile/reader.h datafile/writer.h | the shell's is the live value; the read's and the save's are the file's record
gSingleCurveMode | app/menu_state.h app/shell_state.h datafile/reader.h datafile/writer.h technique/panel_lines.h | the shell's is the live value; RefreshMenu's and the panel's arguments are gathered for every call, the read's and the save's are the file's record
gTxtExportMode | app/dialogs/export_text_dialog.h datafile/text_export.h | the dialog's own state; TextExportOptions is what it returns for one export
mConfigFileName | app/instance_slots.h app/runtime_config.h app/shell_state.h | the window's is the live value; SlotClaim is the slot claim's result, SaveConfigContext one save's arguments
mPulse1Lead,mPulse1Len,mPulse2Lead,mPulse2Len,mPulsePeriod,mPulseRest,mPulseWindow | acquire/acquire_state.h run/phases/pulse_phases.h sim/instrument.h | the acquisition's are the live values; PulseTiming is what pulseTiming() returns for them, the simulator's its own board state
mFirstWindow,mSlot1Used,mSlot2Used | app/instance_slots.h app/shell_state.h | SlotClaim is the slot claim's result, applied to the window's
gSerialHigh,gSerialLow | app/menu_state.h link/boards/identity.h | MenuInputs are RefreshMenu's arguments, gathered afresh for every call
gf_ViewOnly,mDealling,mParaDialogRun,mProductName | app/menu_state.h app/shell_state.h | MenuInputs are RefreshMenu's arguments, gathered afresh for every call
mNeedSave | app/menu_state.h core/run_state.h | MenuInputs are RefreshMenu's arguments, gathered afresh for every call
plnumtechnic | app/menu_state.h technique/technic_para.h | MenuInputs are RefreshMenu's arguments, gathered afresh for every call
gCommPort,gDataPath | app/menu_state.h experiment/config_values.h | MenuInputs are RefreshMenu's arguments, gathered afresh for every call
gf_CurrentDensity | app/shell_state.h plot/mappings.h | the shell's is the live value; MapContext is a sample mapping's arguments, taken from it at every draw
mPj | analysis/line_measure.h app/shell_state.h | the shell's is the live value; LineMeasure is one measurement's arguments
piMultiArer | plot/mappings.h technique/technic_para.h | MapContext is a sample mapping's arguments, taken from the owners at every draw
mDispYScale | experiment/view_window.h plot/mappings.h | MapContext is a sample mapping's arguments, taken from the owners at every draw
piIaScale | service/screens/impedance_calibration.h technique/technic_para.h | SeriesChoice is a row of the run buttons' table, put into the parameter set by its button
gGainE2,gSoftGain8381,gSoftGain850 | link/link_state.h run/run_start.h | EepromCalibration is the Y board's EEPROM record read at each start, beside the decoder's value
gGainRange05A,gGainRange1A,gGainRange2A,gZeroBias,gZeroDeBias,gZeroScanSelf,gZeroScanSys | link/setup/setup.h run/run_start.h | EepromCalibration is the Y board's EEPROM record read at each start, beside the set-up's value
mGroupBFlags | link/setup/board_image.h sim/instrument.h | the host's register image beside the simulated board's register
mRangeIndex | acquire/acquire_state.h sim/instrument.h | the simulated board's own state beside the host's
mPtFirst | analysis/impedance_fit/estimation.h sim/instrument.h | two unrelated things: a point of the fit's estimate, the simulator's sample counter
gUndoX,gUndoY,gUndoY2 | process/curve_cut.h process/cycles.h | the cut's undo copy and the cycle table's per-cycle curves, two uses that are never read across
gFilterFreq | run/phases/phase_context.h technique/panel_lines.h | the runs' options own it; PanelInputs are the panel's arguments, gathered afresh for every rebuild
EOF

# The names of the table's rows "a=b", one a line.
pairs() {
  awk -F'|' '/\|/ { n = split($1, a, ","); for (i = 1; i <= n; ++i) { x = a[i]; gsub(/[[:space:]]/, "", x); if (x ~ /=/) print x } }' <<<"$KEPT"
}

# Every value member with a checked name: "key header name" a line, once per header and
# name; the key is the name, or its pair "a=b" of the table.
holders() {
  (cd "$1/src" && find . -name '*.h' -printf '%P\n' | sort |
    xargs -r awk -v shared="$SHARED_M" -v pairs="$(pairs)" '
      BEGIN {
        n = split(shared, s, /[[:space:]]+/); for (i = 1; i <= n; ++i) sm[s[i]] = 1
        n = split(pairs, p, "\n")
        for (i = 1; i <= n; ++i) { split(p[i], ab, "="); key[ab[1]] = p[i]; key[ab[2]] = p[i] }
      }
      function checked(nm) {
        if (nm in key) return 1
        if (nm ~ /^(g[A-Z]|gf_|pi[A-Z])[A-Za-z0-9_]*$/ || nm ~ /^pl[a-z0-9]+$/) return 1
        if (nm ~ /^mf_/ || nm in sm) return 1
        return nm ~ /^m/ && nm !~ /^[A-Za-z0-9_]*$/   # an m... name with Chinese in it
      }
      {
        line = $0; sub(/\/\/.*/, "", line); sub(/[[:space:]]+$/, "", line)
        # A namespace-scope global is held where its extern declaration stands.
        if (line ~ /^extern[[:space:]]+[A-Za-z_]/) line = "    " substr(line, 8)
        if (line !~ /^[[:space:]]+[A-Za-z_]/ || line !~ /;$/) next
        if (line ~ /std::function|Hook<|^[[:space:]]*(return|using|typedef|friend|static_assert)[[:space:](]/) next
        # Initialisers and parameter lists out: {...}, (...) and [...] become empty.
        l = line
        while (gsub(/\{[^{}]*\}/, "\001", l) + gsub(/\([^()]*\)/, "\002", l) + gsub(/\[[^][]*\]/, "\003", l)) {}
        if (l ~ /\)/) next                                        # the end of a parameter list
        gsub(/\001/, "{}", l); gsub(/\002/, "()", l); gsub(/\003/, "[]", l)
        # A span or reference type before the first name views all the names of the line.
        if (l ~ /^[^=;{,]*(span<|reference_wrapper<|StringView)/) next
        first = 1
        while (match(l, /[>,[:space:]&*][A-Za-z_][^[:space:]=;{,\[()<>&*:]*[[:space:]]*(=|;|\{|,|\[)/)) {
          pre = substr(l, 1, RSTART)
          if (first && pre ~ /^[[:space:]]*$/) break            # no type: an assignment
          first = 0
          nm = substr(l, RSTART + 1, RLENGTH - 1); sub(/[[:space:]]*[=;{,\[]$/, "", nm)
          end = substr(l, RSTART + RLENGTH - 1, 1)
          l = substr(l, RSTART + RLENGTH)
          if (end == "=") sub(/^[^,;]*/, "", l)                  # the value, not a name
          if (pre ~ /\(/) break                                  # a parameter or a call
          if (pre ~ /[&*][[:space:]]*$/) continue                # reached, not held
          if (checked(nm)) print (nm in key ? key[nm] : nm), FILENAME, nm
        }
      }') | sort -u
}

# Every plain std::function member of a …Host, …Hooks, …Services, …Commands or …Ui struct:
# "file:line Struct::member" a line.
plain_callbacks() {
  (cd "$1/src" && find . \( -name '*.h' -o -name '*.cpp' \) -printf '%P\n' | sort |
    xargs -r awk '
      FNR == 1 { depth = 0; pending = ""; delete scope }
      {
        line = $0
        gsub(/"([^"\\]|\\.)*"/, "\"\"", line); gsub(/\047([^\047\\]|\\.)*\047/, "\047\047", line)
        sub(/\/\/.*/, "", line); gsub(/\/\*[^*]*\*\//, "", line); sub(/[[:space:]]+$/, "", line)
        # A struct or class head names the next brace it opens (its last name: A::B is B).
        if (match(line, /(^|[^A-Za-z0-9_])(struct|class)[[:space:]]+[A-Za-z_][A-Za-z0-9_:]*/) && line !~ /;$/) {
          nm = substr(line, RSTART, RLENGTH); sub(/.*(struct|class)[[:space:]]+/, "", nm); sub(/.*::/, "", nm)
          pending = nm
        }
        if (depth > 0 && scope[depth] ~ /(Host|Hooks|Services|Commands|Ui)$/ &&
            line ~ /^[[:space:]]+std::function</ && line ~ /;$/ && line !~ /\)[[:space:]]*(const)?[[:space:]]*;$/) {
          l = line; sub(/^[[:space:]]+std::function/, "", l)
          while (gsub(/<[^<>]*>/, "", l) + gsub(/\([^()]*\)/, "", l) + gsub(/\{[^{}]*\}/, "", l)) {}
          gsub(/=[^,;]*/, "", l); gsub(/[;[:space:]]/, "", l)
          k = split(l, names, ",")
          for (i = 1; i <= k; ++i) print FILENAME ":" FNR, scope[depth] "::" names[i]
        }
        n = length(line)
        for (i = 1; i <= n; ++i) {
          c = substr(line, i, 1)
          if (c == "{") { ++depth; scope[depth] = pending; pending = "" }   # a body or a block: no struct
          else if (c == "}" && depth > 0) { delete scope[depth]; --depth }
          else if (c == ";") pending = ""
        }
      }')
}

check() {
  local root=$1
  [ -d "$root/src" ] || { echo "check-owners: no src/ under $root" >&2; return 2; }
  local rc=0 where name
  holders "$root" | awk -v kept="$KEPT" '
    BEGIN {
      n = split(kept, rows, "\n")
      for (i = 1; i <= n; ++i) {
        if (rows[i] !~ /\|/) continue                          # a heading
        split(rows[i], f, "|")
        k = split(f[1], names, ","); nh = split(f[2], hs, " ")
        for (j = 1; j <= k; ++j) {
          nm = names[j]; gsub(/[[:space:]]/, "", nm)
          if (nm == "") continue
          row[nm] = nh
          for (h in hs) allowed[nm, hs[h]] = 1
        }
      }
      bad = 0
    }
    {
      cnt[$1]++; where[$1] = where[$1] " " $2 ($3 != $1 ? " (" $3 ")" : "")
      if (!(($1, $2) in allowed)) stray[$1] = 1
    }
    END {
      for (nm in cnt) {
        if (cnt[nm] < 2) continue
        if (!(nm in row))
          printf "%s: held in%s; make it one (the lowest header its readers share, reached by reference) or give the pair its reason in scripts/check-owners.sh\n", nm, where[nm]
        else if (nm in stray)
          printf "%s: held in%s, beyond the headers its row in scripts/check-owners.sh names\n", nm, where[nm]
        else continue
        bad = 1
      }
      for (nm in row)
        if (cnt[nm] < 2 && row[nm] > 1)
          printf "note: %s is no longer held twice; its row in scripts/check-owners.sh can go\n", nm > "/dev/stderr"
      exit bad
    }' | sort || rc=$?
  while read -r where name; do
    [ -n "$where" ] || continue
    echo "$name: a plain std::function at $where; a host callback is a Hook (src/core/hook.h) named \"$name\""
    rc=1
  done <<<"$(plain_callbacks "$root")"
  return "$rc"
}

self_test() {
  local tmp out
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' RETURN
  mkdir -p "$tmp/src/experiment" "$tmp/src/datafile" "$tmp/src/plot" "$tmp/src/app" "$tmp/src/run"
  # One owner, readers by reference and by hook; a file record beside the live value, kept;
  # one value under two names, kept with its reason.
  printf 'struct RunValues {\n    int gSetCycles = 0; // the cycles asked for\n    float m显示循环数 = 1, gHeadLine{2};\n    int gRunCount = 0;\n    float mScanDacPerVolt = 1;\n};\n' \
    >"$tmp/src/experiment/run_values.h"
  printf 'struct PlotInputs {\n    int& gSetCycles;\n    const float* m显示循环数 = nullptr;\n    std::function<float()> gHeadLine;\n    std::span<const float> gWork, gHeadLine;\n    void draw(int gSetCycles,\n              float m显示循环数);\n};\nextern const int* gRunCount;\n' \
    >"$tmp/src/plot/plot_inputs.h"
  printf 'struct FileRecord {\n    float gHeadLine = 0;\n    float mDacPerVolt = 0;\n};\ninline void apply(FileRecord& r)\n{\n    gSetCycles = r.gHeadLine;\n}\n' >"$tmp/src/datafile/record.h"
  # Host callbacks as hooks; a std::function as a parameter, in a table, in a body or in
  # another struct is no callback of the host.
  printf 'struct RunHost {\n    Hook<void()> redraw{"RunHost::redraw"};\n    void each(std::function<void()> f);\n    std::map<int, std::function<void()>> table;\n    void run()\n    {\n        std::function<void()> local = [] {};\n        local();\n    }\n};\nstruct RunPlan {\n    std::function<void()> onChanged;\n};\n' \
    >"$tmp/src/run/run_host.h"
  local table="$KEPT"
  KEPT=$'gHeadLine | experiment/run_values.h datafile/record.h | the file record\'s field beside the live value\nmDacPerVolt=mScanDacPerVolt | experiment/run_values.h datafile/record.h | the file record\'s field beside the live value'
  if ! out=$(check "$tmp" 2>&1); then
    echo "check-owners self-test: a sound tree was refused:"; echo "$out"; return 1
  fi

  # A planted second copy of each, one of them beyond the headers of its row, one an extern
  # global beside a struct member, one under the other name of its pair; and two plain
  # callbacks of a host.
  printf 'struct ShellState {\n    int gSetCycles;\n    float m显示循环数 = 3;\n};\nstruct Other {\n    double x = 0, gHeadLine = 0;\n    float mDacPerVolt;\n};\nextern int gRunCount;\n' \
    >"$tmp/src/app/shell_state.h"
  printf 'class ShellUi : public Base {\n    std::function<void()> stop, pause{[] {}};\n};\n' >"$tmp/src/app/shell_ui.cpp"
  if out=$(check "$tmp" 2>&1); then
    echo "check-owners self-test: a planted copy passed"; KEPT="$table"; return 1
  fi
  local want
  for want in 'gSetCycles: held in app/shell_state.h experiment/run_values.h; make it one' \
              'm显示循环数: held in app/shell_state.h experiment/run_values.h; make it one' \
              'gHeadLine: held in app/shell_state.h datafile/record.h experiment/run_values.h, beyond the headers' \
              'gRunCount: held in app/shell_state.h experiment/run_values.h; make it one' \
              'mDacPerVolt=mScanDacPerVolt: held in app/shell_state.h (mDacPerVolt) datafile/record.h (mDacPerVolt) experiment/run_values.h (mScanDacPerVolt), beyond the headers' \
              'ShellUi::stop: a plain std::function at app/shell_ui.cpp:2; a host callback is a Hook' \
              'ShellUi::pause: a plain std::function at app/shell_ui.cpp:2; a host callback is a Hook'; do
    if ! grep -qF "$want" <<<"$out"; then
      echo "check-owners self-test: the report lacks: $want"; echo "$out"; KEPT="$table"; return 1
    fi
  done
  if [ "$(wc -l <<<"$out")" -ne 7 ]; then
    echo "check-owners self-test: more than the seven planted faults reported:"; echo "$out"; KEPT="$table"; return 1
  fi

  # A temporary row holds as long as its name is held twice, and says when it can go.
  rm "$tmp/src/app/shell_state.h" "$tmp/src/app/shell_ui.cpp" "$tmp/src/datafile/record.h"
  KEPT=$'== temporary\ngHeadLine | experiment/run_values.h datafile/record.h | made one elsewhere'
  if ! out=$(check "$tmp" 2>&1) || ! grep -qF 'note: gHeadLine is no longer held twice' <<<"$out"; then
    echo "check-owners self-test: a stale row was not noted:"; echo "$out"; KEPT="$table"; return 1
  fi
  KEPT="$table"
  echo "check-owners self-test: passed"
}

if [ "${1:-}" = "--self-test" ]; then
  self_test
else
  root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
  check "$root"
fi
