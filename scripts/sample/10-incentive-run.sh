#!/usr/bin/env bash
# The incentive run of 30 November 2026 on a small sample installation: two
# offices, a national product (101) and a dollar product (201, with the
# day's rates), a product without incentive parameters (301), and eight
# participating accounts with a year of savings movements. Posting is on.
# The records are loaded with `oquz load` (packed fields as hexadecimal with
# --hex); the run credits, posts and prints; then the text report and the
# records it wrote are shown.
set -euo pipefail

# Text as hexadecimal; text padded to a width; packed amounts (cents, 15
# digits and sign C) and packed 9(8) values, already hexadecimal.
hx() { printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n'; }
pad() { printf "%-${2}s" "$1"; }
pk8() { printf '%015dC' "$1"; }
pk5() { printf '%09dF' "$1"; }
spaces() { hx "$(pad '' "$1")"; }

# The posting parameters of the entry legs (without them nothing is posted).
cat >>"$OQUZ_HOME/oquz.toml" <<'EOF'

[posting]
code = "0007"
entry_type = "I"
origin_1 = "AHO"
origin_2 = "INC"
extra_code = "X01"
extra_number_1 = "12"
extra_number_2 = "34567"
text = "INCENTIVO NOVIEMBRE"
EOF

key() { printf '0001%s%s%s%s' "$1" "$2" "$3" "$4"; }
S1=$(key 001 101 000 00001001)  # opened in September: opening and balance credit
S2=$(key 001 101 000 00001002)  # balance credit
S3=$(key 001 101 000 00001003)  # its average fell: no credit
S4=$(key 002 101 000 00001004)  # the same average: a zero credit
S5=$(key 002 201 840 00001005)  # dollar account: balance credit
S6=$(key 002 201 840 00001006)  # excluded
S7=$(key 002 301 000 00001007)  # product without incentive parameters
S8=$(key 002 201 840 00001008)  # dollar account: balance credit of another kind

# The participating accounts (OQUZA05).
printf '%s\n' "$S1" "$S2" "$S3" "$S4" "$S5" "$S6" "$S7" "$S8" | "$OQUZ" load OQUZA05

# Savings accounts (OBRUA02): key, holder, opening date, balances, exclusion
# date, line mark, kind.
account() {  # key name opening balance-cents exclusion kind
  echo "$(hx "$1$(pad "$2" 40)$(pad '' 61)$3")$(spaces 119)$(pk8 0)$(spaces 8)$(pk8 "$4")$(pk8 100)$(hx "$5")$(pk8 0)$(spaces 47)$(hx ' ')$(spaces 9)$(hx "$6")$(spaces 79)"
}
{
  account "$S1" "MARIA LOPEZ" 20260920 100000 00000000 1
  account "$S2" "PEDRO SANZ" 20180301 152000 00000000 0
  account "$S3" "ROSA VIDAL" 20190615 75000 00000000 0
  account "$S4" "JORGE MORA" 20200110 60000 00000000 3
  account "$S5" "ELENA RAMOS" 20210505 207000 00000000 0
  account "$S6" "TOMAS GIL" 20220202 50000 99999999 0
  account "$S7" "IRENE CANO" 20230303 40000 00000000 0
  account "$S8" "LUCIA PRIETO" 20240404 30000 00000000 2
} | "$OQUZ" load OBRUA02 --hex

# Incentive parameters (OQUZA04): programme start, opening marker, opening
# percentage, increase percentage (also the bound of an incentive), term in
# months, incentive account.
parameters() {  # key start opening-% increase-% term account
  echo "$(hx "$1$2 APERTUR")$(pk8 "$3")$(spaces 42)$(pk8 "$4")$(hx "$5$(pad "$6" 30)")$(spaces 88)"
}
{
  parameters 0001101000 20260101 200 1000 0012 0001IN000000000000000000005101
  parameters 0001201840 20260101 150 800 0006 0001IN000000000000000000005201
} | "$OQUZ" load OQUZA04 --hex

# Savings products (OBRUA01): the accounts of the entry legs and the
# new-balance-line class ("S" and "F" take new-balance lines).
product() {  # key account-A account-B account-C class
  printf '%s%s%s%s%s%s%s%s\n' "$1" "$(pad '' 1813)" "$2" "$(pad '' 30)" "$3" "$4" "$(pad '' 52)" "$5"
}
{
  product 0001101000 0001AH00000000000000000000101A 0001AH00000000000000000000101B 0001AH00000000000000000000101C S
  product 0001201840 0001AH00000000000000000000201A 0001AH00000000000000000000201B 0001AH00000000000000000000201C F
  product 0001301000 0001AH00000000000000000000301A 0001AH00000000000000000000301B 0001AH00000000000000000000301C S
} | "$OQUZ" load OBRUA01

# The day's dollar rates in the accounting and the foreign-currency module.
echo "00018402026113000000100000" | "$OQUZ" load FDULA16
echo "00018402026113000000100000" | "$OQUZ" load OWIBA01

# The offices (SVEBA05) and the office code their entries carry.
{
  echo "0001001OFICINA CENTRAL$(pad '' 50)C01"
  echo "0001002OFICINA NORTE$(pad '' 52)N02"
} | "$OQUZ" load SVEBA05

# Where each account stands (OQUZA06): next month to average, balance at the
# end of the last averaged month and its average.
balance() {  # key next-period-start period-end-balance last-average
  echo "$(hx "$1$2"00000000APERTUR)$(pk8 0)$(pk8 0)$(pk8 "$3")$(pk8 "$4")$(pk8 0)$(pk8 0)$(pk5 0)$(pk5 0)$(pk5 0)$(hx 1)$(pk5 0)"
}
{
  balance "$S2" 20261001 150000 148000
  balance "$S3" 20261001 80000 82000
  balance "$S4" 20261001 60000 60000
  balance "$S5" 20261001 200000 199000
  balance "$S8" 20261001 30000 29500
} | "$OQUZ" load OQUZA06 --hex

# A year of savings movements (OBRUA04), December 2025 to November 2026:
# code 01, 05, 06, 18, 21, 22, 25 and 27 are credits, the others debits.
movement() {  # key date sequence code amount-cents
  echo "$(hx "$1$2$3000$4")$(spaces 63)$(pk8 "$5")$(spaces 58)"
}
months="202512 202601 202602 202603 202604 202605 202606 202607 202608 202609 202610 202611"
{
  movement "$S1" 20260920 90000001 05 100000
  movement "$S1" 20261010 90000002 01 3100
  for m in $months; do
    movement "$S2" "${m}05" 90000001 01 5000
    movement "$S2" "${m}20" 90000002 02 2000
    movement "$S3" "${m}05" 90000001 02 6000
    movement "$S3" "${m}20" 90000002 01 1000
    movement "$S5" "${m}01" 90000001 01 6200
    movement "$S5" "${m}25" 90000002 02 6200
    if [ "$m" != 202610 ]; then
      movement "$S4" "${m}10" 90000001 18 2500
      movement "$S4" "${m}25" 90000002 02 2500
      movement "$S8" "${m}08" 90000001 01 500
      movement "$S8" "${m}28" 90000002 02 500
    fi
  done
} | "$OQUZ" load OBRUA04 --hex

echo "-- the run of 30 November 2026"
"$OQUZ" run OQUZT06A --ca CA-PROCESS-DATE=20261130

echo "-- the crediting report"
cat "$OQUZ_HOME"/drives/C/TARQ/TEXTOS/00000001/*
echo "-- incentive records (OQUZA06)"
"$OQUZ" dump OQUZA06
echo "-- incentive history (OQUZA07)"
"$OQUZ" dump OQUZA07
echo "-- the incentive movements inserted (OBRUA04)"
"$OQUZ" dump OBRUA04 | grep VESPADRINO
echo "-- savings accounts (OBRUA02)"
"$OQUZ" dump OBRUA02
echo "-- the entry legs handed to the poster (FDULX04)"
"$OQUZ" dump FDULX04
