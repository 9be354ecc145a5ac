#!/usr/bin/env bash
# Installs the build's packages when missing, builds oquz, makes a fresh
# sample installation with the default settings that the program carries,
# and runs the day's work on it: each step of scripts/sample/ in the order
# of its name (the step scripts see OQUZ, the built binary, and OQUZ_HOME,
# the installation).
# Usage: scripts/run.sh [INSTALLATION-DIR]   (default: build/installation)
set -euo pipefail
cd "$(dirname "$0")/.."
home=${1:-build/installation}
./scripts/setup.sh
cmake -S . -B build/normal -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/normal -j"$(nproc)" --target oquz >/dev/null
export OQUZ="$PWD/build/normal/oquz"
rm -rf "$home"
"$OQUZ" init "$home"
export OQUZ_HOME
OQUZ_HOME="$(cd "$home" && pwd)"
for step in scripts/sample/*.sh; do
  echo "== $(basename "$step" .sh)"
  bash "$step"
done
