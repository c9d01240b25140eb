#!/usr/bin/env bash
# Builds Варнела with AddressSanitizer and UndefinedBehaviorSanitizer (in build-test/) and
# runs every test through CTest.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNELA_SANITIZE=ON >/dev/null
cmake --build "$top/build-test"

export QT_QPA_PLATFORM=offscreen
cd "$top/build-test"
exec ctest --output-on-failure -j "$(nproc)"
