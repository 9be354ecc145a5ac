#!/usr/bin/env bash
# The definitive posting of the sample day: OQUZT16A with posting on, day-
# summary entries only (mode "R") and the whole day (cash-box mode "N"). The
# day's counters of voucher type "R" are loaded first (the last number given
# in each office: 41 and 7). Shown: the text report, the entries posted to
# FDULA02, the counters of FDULA06 and the posted-day mark of FDULA192. Then
# the same day again: refused (exit status 1, the refusal shown as the
# expected answer), nothing posted twice.
set -euo pipefail
day=20261130

pad() { printf '%-*.*s' "$2" "$2" "$1"; }
hex() { od -An -tx1 -v | tr -d ' \n'; }

# counter OFFICE LAST: the voucher type "R" of company 0001 for 2026, its
# name (37) and the last number given, packed in 4 bytes.
counter() {
  printf '%s' "0001${1}2026R$(pad 'RESUMEN DIARIO' 37)" | hex
  printf '%07dF' "$2"
  pad '' 20 | hex
  echo
}
{
  counter 001 41
  counter 002 7
} | "$OQUZ" load FDULA06 --hex

post() {
  "$OQUZ" run OQUZT16A X S R R N --ca CA-PROCESS-DATE=$day --ca "CA-OPTION-TITLE=RESUMEN DEFINITIVO"
}
post
report=$(ls -t "$OQUZ_HOME"/drives/*/TARQ/TEXTOS/*/RESUMEN_DEFINITIVO* | head -n 1)
echo "-- $(basename "$report")"
cat "$report"
echo "-- FDULA02, the entries posted"
# (a day without movements posts no entry: the file may not exist)
"$OQUZ" dump FDULA02 2>/dev/null | cut -c1-104 || echo "(no entries)"
echo "-- FDULA06, the counters (the last number at bytes 49-52)"
"$OQUZ" dump FDULA06 --hex
echo "-- FDULA192, the posted days"
"$OQUZ" dump FDULA192 --hex

echo "-- the same day again: the expected answer is a refusal (the day is posted), exit status 1"
if post 2>&1; then
  echo "the day was posted twice" >&2
  exit 1
fi
echo "refused as expected; FDULA02 still holds $( ("$OQUZ" dump FDULA02 2>/dev/null || true) | wc -l) entries"
