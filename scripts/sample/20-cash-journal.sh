#!/usr/bin/env bash
# The cash journal of the sample day: a few cash movements of one office
# (in the national currency and in dollars) and the names the journal looks
# up (office, cashier, clients, saver, operation types, product, concept,
# currency, the exchange client and the voucher numbers) loaded with
# `oquz load`, then OQUZT10A run for the day without cashier breaks, export
# or office filter, and the text report it wrote shown; then once more with
# the export, and the export file shown.
set -euo pipefail
day=20261130
# Scratch files of this step in a folder of its own, removed on the way out.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Text padded with spaces to a width, as hexadecimal.
text() { printf "%-${2}.${2}s" "$1" | od -An -tx1 -v | tr -d ' \n'; }
# An amount in cents as packed S9(15) (8 bytes).
amount() {
  local value=$1 sign=c
  if [[ $value == -* ]]; then sign=d; value=${value#-}; fi
  printf '%015d%s' "$value" "$sign"
}
# One 279-byte cash movement: office class sub in-out operation-code
# operation-type concept instrument savings-office client (9 characters:
# in class "003" the last 8 are the savings account number) receipt
# description bank account cheque currency, then amounts 1 to 5 in cents.
movement() {
  local office=$1 class=$2 sub=$3 inout=$4 opcode=$5 optype=$6 concept=$7 instrument=$8 savoffice=$9
  local client=${10} receipt=${11} description=${12} bank=${13} account=${14} cheque=${15} currency=${16}
  shift 16
  local hex
  hex=$(text "0001" 4)$(text "$office" 3)$(text "$day" 8)$(text "OPER0001" 8)$(text "$currency" 3)
  hex+=$(text "$class" 3)$(text "$sub" 2)$(text "$inout" 1)$(text "$opcode" 3)$(text "0000000" 7)
  hex+=$(text "$optype" 4)$(text "$concept" 4)$(text "$instrument" 1)$(text "0000" 4)$(text "000000" 6)
  hex+=$(text "$savoffice" 3)$(text "$client" 9)$(text "$receipt" 6)$(text "" 16)
  hex+=$(text "$description" 25)$(text "$bank" 3)$(text "$account" 20)$(text "$cheque" 10)
  local i
  for i in 1 2 3 4 5; do hex+=$(amount "${1:-0}"); shift || true; done
  for i in 6 7 8 9 10 11 12 13 14; do hex+=$(amount 0); done
  hex+=$(text "" 9)000000000f
  echo "$hex"
}

{
#        office class sub io opc type conc ins sav client    receipt description          bank account      cheque     cur amounts
movement 003 002 01 1 000 0201 0000 3 ""  00000123  000101 "APORTACION"         ""  ""           ""         000 15000
movement 003 003 01 1 002 0301 0000 3 001 000012345 000102 "DEPOSITO EN AHORROS" "" ""           0000000000 000 0 50000
movement 003 003 05 2 002 0302 0000 3 001 000012345 000103 "RETIRO DE AHORROS"  ""  ""           0000000000 000 0 20000
movement 003 004 01 1 000 0401 0000 1 ""  00000123  000104 "PAGO DE CREDITO"    012 "1234567890" 0000004711 000 0 80000 4550
movement 003 005 01 2 000 0501 0007 3 ""  00000000  000105 "COMPRA DE PAPELERIA" "" ""           ""         000 3500
movement 003 008 05 1 000 0801 0000 3 ""  00000000  000106 "COMPRA DE DOLARES"  ""  "00000777"   ""         002 0 40000
} > "$scratch/cash.hex"
"$OQUZ" load OQUZA10 --hex < "$scratch/cash.hex"

# The names: office, cashier, client, saver, operation type of the sundry
# section, savings product, concept, currency and the foreign-currency
# client; the voucher number of the credit payment (its movement's first 79
# bytes, then the voucher and the receipt number).
printf '%-7s%-25s\n' 0001003 "AGENCIA SUR" | "$OQUZ" load SVEBA05
printf '%-8s%-35s\n' OPER0001 "MARIA GONZALEZ" | "$OQUZ" load SVEBA10
printf '%-16s%-35s\n' "000100000123" "JUAN PEREZ" | "$OQUZ" load OJEPA01
printf '%-21s%-40s\n' "000100100200000012345" "ANA TORRES" | "$OQUZ" load OBRUA02
printf '%-9s%-25s\n' 000100501 "GASTOS GENERALES" | "$OQUZ" load OMYZA01
printf '%-7s%-30s\n' 0001002 "AHORRO A LA VISTA" | "$OQUZ" load OBRUA50
printf '%-8s%-25s\n' 00010007 "UTILES DE OFICINA" | "$OQUZ" load OMYZA10
printf '%-7s%-20s\n' 0001002 "DOLARES" | "$OQUZ" load FDULA15
printf '%-58s%-30s%-20s\n' "0001${day}002" "JORGE RAMIREZ" 00000777 | "$OQUZ" load OWIBA02
credit=$(sed -n 4p "$scratch/cash.hex")
echo "${credit:0:158}$(text 000000000004711 15)$(text 000000000000000 15)" | "$OQUZ" load OMYZA45 --hex

"$OQUZ" run OQUZT10A "$day" "$day" N N 000 --ca CA-PROCESS-DATE=$day --ca "CA-OPTION-TITLE=CAJA DIARIO"
report=$(find "$OQUZ_HOME/drives" -type f -name 'CAJA*' | head -n 1)
echo "-- the journal's text file: ${report#"$OQUZ_HOME"/}"
cat "$report"

# The same day with the export flag "S": the export file lands in the report
# drive's root, named from the date range and the office ("000": all), one
# 308-byte record a line; its X"FF" bytes (blank texts) shown as M-^?.
"$OQUZ" run OQUZT10A "$day" "$day" N S 000 --ca CA-PROCESS-DATE=$day --ca "CA-OPTION-TITLE=CAJA DIARIO" >/dev/null
export_file="$OQUZ_HOME/drives/C/${day}${day}CON.000"
echo "-- the journal's export file: ${export_file#"$OQUZ_HOME"/}"
cat -v "$export_file"
