#!/usr/bin/env bash
# Builds Варнела with AddressSanitizer and UndefinedBehaviorSanitizer (in build-test/) and
# runs every test through CTest; then the Windows build and its tests under Wine.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$top/scripts/deps.sh"
"$top/scripts/check_includes.sh"
"$top/scripts/check_format.sh"
cmake -S "$top" -B "$top/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNELA_SANITIZE=ON >/dev/null
cmake --build "$top/build-test"

# The printing test prints to a real CUPS queue and the server store's test talks to a real
# PostgreSQL cluster; whatever is started for them is stopped again,
# also when a test fails or the run is interrupted.
source "$top/scripts/print_queue.sh"
source "$top/scripts/pg_cluster.sh"
trap 'stop_print_queue; stop_pg_cluster' EXIT
start_print_queue
start_pg_cluster

export QT_QPA_PLATFORM=offscreen
cd "$top/build-test"
ctest --output-on-failure -j "$(nproc)"

# The Windows build, its installer and its tests under Wine, with the dependencies' cache;
# VARNELA_WINDOWS=0 leaves it out.
if [[ "${VARNELA_WINDOWS:-1}" != 0 ]]; then
  unset QT_QPA_PLATFORM
  status=0
  "$top/scripts/windows.sh" --test || status=$?
  if ((status == 3)); then
    echo "Збирання для Windows пропущено: джерел немає (див. вище). / Windows build skipped: no sources (see above)."
  elif ((status != 0)); then
    exit "$status"
  fi
fi
