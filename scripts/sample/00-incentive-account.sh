#!/usr/bin/env bash
# An incentive-account record inserted through its file program OQUZA05
# (which creates the file on its first call), read back read-only, and the
# file listed.
set -euo pipefail
account=000100100100000012345
"$OQUZ" call OQUZA05 00002 "$account" 0000000 0000 000
"$OQUZ" call OQUZA05 00005 "$account" 0000000 0000 00r
"$OQUZ" dump OQUZA05
