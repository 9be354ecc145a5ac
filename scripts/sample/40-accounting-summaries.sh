#!/usr/bin/env bash
# The accounting summaries of the sample day: OQUZT14A for the whole day
# (cash-box mode "N", every code, every cash box) and the preliminary
# OQUZT15A, each with its text report shown.
set -euo pipefail
day=20261130

# The newest text report whose name begins with PREFIX.
show_report() {
  local report
  report=$(ls -t "$OQUZ_HOME"/drives/*/TARQ/TEXTOS/*/"$1"* | head -n 1)
  echo "-- $(basename "$report")"
  cat "$report"
}

"$OQUZ" run OQUZT14A N 000 00000000 --ca CA-PROCESS-DATE=$day --ca "CA-OPTION-TITLE=RESUMEN CONTABLE"
show_report RESUMEN_CONTABLE
"$OQUZ" run OQUZT15A N 000 00000000 --ca CA-PROCESS-DATE=$day --ca "CA-OPTION-TITLE=RESUMEN PREVIO"
show_report RESUMEN_PREVIO
