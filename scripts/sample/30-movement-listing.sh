#!/usr/bin/env bash
# The accounting movement listing OQUZT13A for the sample day, every currency,
# in voucher order: first in full, then in consistency mode (only the
# vouchers that do not balance or end on an account missing from the chart).
# Each run's text report is shown.
set -euo pipefail
day=20261130
# Dates and currency options of the four slots, the unused ninth parameter,
# and the order "N" (key path 0, offices by movement code).
selection=("$day" 3 00000000 3 00000000 3 00000000 " " N)

show() {
  local file
  file=$(find "$OQUZ_HOME/drives" -type f -name "${1// /_}_*" | sort | tail -1)
  echo "-- ${file#"$OQUZ_HOME"/}"
  cat "$file"
}

"$OQUZ" run OQUZT13A "${selection[@]}" " " --ca CA-PROCESS-DATE=$day --ca "CA-OPTION-TITLE=LISTADO DE MOVIMIENTOS"
show "LISTADO DE MOVIMIENTOS"
"$OQUZ" run OQUZT13A "${selection[@]}" S --ca CA-PROCESS-DATE=$day --ca "CA-OPTION-TITLE=CONSISTENCIA DE MOVIMIENTOS"
show "CONSISTENCIA DE MOVIMIENTOS"
