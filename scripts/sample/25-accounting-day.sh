#!/usr/bin/env bash
# The sample day's accounting movements in the module's accounting movement
# file OQUZA09 (amounts packed, so loaded in hexadecimal), and the look-up
# records that the movement listing and the accounting summaries read: the
# voucher types (FDULA06), currencies (FDULA15), origins (FDULA17) and
# accounts (FDULA01); the offices (SVEBA05) are the incentive run's. Among
# the movements: a voided line, a voucher that does not balance (number 3) and a gap in the numbers (4 and 5
# are missing), and a voucher whose last account is not in the chart.
set -euo pipefail
day=20261130

# A text padded with spaces (or cut) to a width.
pad() { printf '%-*.*s' "$2" "$2" "$1"; }
hex() { od -An -tx1 -v | tr -d ' \n'; }

# movement CURRENCY CODE OFFICE ORIGIN-1 ORIGIN-2 TYPE NUMBER ACCOUNT SIDE
#          DESCRIPTION CENTS: one 404-byte movement of company 0001 for the
# day, in hexadecimal; the amount is packed S9(13)V99.
movement() {
  local head tail amount
  head="0001$1$2$3$4$5$day$6$(printf '%06d' "$7")$(pad "$8" 30)0000$9$(pad "${10}" 35)"
  amount=$(printf '%015dC' "${11}")
  tail="    000000000000000000000000000$(pad '' 20)0000000000"
  printf '%s' "$head" | hex
  printf '%s' "$amount"
  printf '%s' "000000000000000C"
  printf '%s' "$tail" | hex
  printf '%s' "000000001F"
  printf '%s' "$(pad '' 202)" | hex
  printf '%s' "000000077F"
  printf '%s' "010300000F"
  printf '1' | hex
  printf '%s' "0${day}F"
  echo
}

{
  movement 000 001 001 001 000 D 1 110101 1 "ABONO VESPADRINO AL COLMAR TUSCO" 150000
  movement 000 001 001 001 000 D 1 210105 2 "ABONO VESPADRINO AL COLMAR TUSCO" 150000
  movement 000 001 001 001 000 D 2 110101 1 "INTERESES DEL MES" 2550
  movement 000 001 001 001 000 D 2 210105 2 "INTERESES DEL MES" 2550
  movement 000 001 001 001 000 D 2 210105 3 "LINEA ANULADA" 9900
  movement 000 001 001 001 000 D 3 110101 1 "COBRO COMISION" 1000
  movement 000 001 001 001 000 D 3 410201 2 "COBRO COMISION" 900
  movement 000 001 001 001 000 D 6 110101 1 "TRASPASO" 50000
  movement 000 001 001 001 000 D 6 999999 2 "TRASPASO" 50000
  movement 000 002 002 001 000 D 1 110101 1 "ABONO VESPADRINO AL COLMAR TUSCO" 72500
  movement 000 002 002 001 000 D 1 210105 2 "ABONO VESPADRINO AL COLMAR TUSCO" 72500
  movement 001 001 001 001 000 D 7 110102 1 "CAMBIO DE DIVISAS" 12000
  movement 001 001 001 001 000 D 7 210106 2 "CAMBIO DE DIVISAS" 12000
} | "$OQUZ" load OQUZA09 --hex

# Voucher types: company, office, year, type, the name (18), the last number.
{
  printf '%s%s\n' "00010012026D" "$(pad 'DIARIO' 18)"
  printf '%s%s\n' "00010022026D" "$(pad 'DIARIO' 18)"
} | "$OQUZ" load FDULA06
# Currencies: company, currency, name (20).
printf '%s%s\n' "0001001" "$(pad 'DOLAR' 20)" | "$OQUZ" load FDULA15
# Origins: company, the two origin codes, name (30).
printf '%s%s\n' "0001001000" "$(pad 'INCENTIVO AL AHORRO' 30)" | "$OQUZ" load FDULA17
# Accounts: company, account (30), name (40).
{
  printf '%s%s%s\n' "0001" "$(pad 110101 30)" "$(pad 'CAJA GENERAL' 40)"
  printf '%s%s%s\n' "0001" "$(pad 110102 30)" "$(pad 'CAJA MONEDA EXTRANJERA' 40)"
  printf '%s%s%s\n' "0001" "$(pad 210105 30)" "$(pad 'DEPOSITOS DE AHORRO' 40)"
  printf '%s%s%s\n' "0001" "$(pad 210106 30)" "$(pad 'DEPOSITOS EN DIVISAS' 40)"
  printf '%s%s%s\n' "0001" "$(pad 410201 30)" "$(pad 'COMISIONES COBRADAS' 40)"
} | "$OQUZ" load FDULA01
# Offices (SVEBA05): those the incentive run's step loaded, 001 and 002,
# are the offices of the day's movements too.
"$OQUZ" dump SVEBA05 | cut -c1-32
# The movements as the listing reads them (their text part).
"$OQUZ" dump OQUZA09 | cut -c1-104
