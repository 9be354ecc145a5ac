#!/usr/bin/env bash
# Installs the build's packages when missing, builds oquz, makes a fresh
# sample installation with the default settings that the program carries,
# and runs the day's work on it: each step of scripts/sample/ in the order
# of its name (the step scripts see OQUZ, the built binary, and OQUZ_HOME,
# the installation).
# Usage: scripts/run.sh [INSTALLATION-DIR]   (default: build/installation)
# INSTALLATION-DIR is removed first, but only when it is an installation
# (oquz.toml and store.db inside) or an empty folder; anything else is
# refused and left as it is.
set -euo pipefail
home=${1:-}
# A folder given is taken from where the script was called.
[ -n "$home" ] && [ "${home#/}" = "$home" ] && home="$PWD/$home"
cd "$(dirname "$0")/.."
home=${home:-build/installation}
if [ -e "$home" ] || [ -L "$home" ]; then
  if [ -L "$home" ] || [ ! -d "$home" ]; then
    echo "run.sh: $home is not a folder; nothing was removed" >&2
    exit 2
  fi
  if ! { [ -f "$home/oquz.toml" ] && [ -f "$home/store.db" ]; } && [ -n "$(ls -A "$home")" ]; then
    echo "run.sh: $home is neither an oquz installation nor empty; nothing was removed" >&2
    exit 2
  fi
fi
# Two runs side by side (into two folders) build one after the other.
mkdir -p build
exec 9>build/.run.lock
flock 9
./scripts/setup.sh
cmake -S . -B build/normal -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/normal -j"$(nproc)" --target oquz >/dev/null
flock -u 9
export OQUZ="$PWD/build/normal/oquz"
rm -rf "$home"
"$OQUZ" init "$home"
export OQUZ_HOME
OQUZ_HOME="$(cd "$home" && pwd)"
for step in scripts/sample/*.sh; do
  echo "== $(basename "$step" .sh)"
  bash "$step"
done
