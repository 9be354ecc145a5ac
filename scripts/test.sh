#!/usr/bin/env bash
# Installs the build's packages when missing, builds oquz in its two
# configurations (normal, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite in each; in
# both, a compiler warning stops the build.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=$(nproc)
for config in normal asan; do
  dir=build/$config
  flags=(-DOQUZ_WERROR=ON)
  [ "$config" = asan ] && flags+=(-DOQUZ_SANITIZE=ON -DOQUZ_BENCH=OFF)
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 600)
done
