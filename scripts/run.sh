#!/usr/bin/env bash
# Installs the build's packages when missing, builds oquz, makes a fresh installation with the default settings that the
# program carries, and runs the module's job as far as it is built: an
# incentive-account record inserted through its file program (which creates
# the file on first use), read back read-only, and the file listed.
# Usage: scripts/run.sh [INSTALLATION-DIR]   (default: build/installation)
set -euo pipefail
cd "$(dirname "$0")/.."
home=${1:-build/installation}
./scripts/setup.sh
cmake -S . -B build/normal -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/normal -j"$(nproc)" --target oquz >/dev/null
oquz=build/normal/oquz
rm -rf "$home"
"$oquz" init "$home"
account=000100100100000012345
"$oquz" -C "$home" call OQUZA05 00002 "$account" 0000000 0000 000
"$oquz" -C "$home" call OQUZA05 00005 "$account" 0000000 0000 00r
"$oquz" -C "$home" dump OQUZA05
