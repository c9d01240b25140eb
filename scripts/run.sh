#!/usr/bin/env bash
# Builds Варнела (Release, in build/) and starts it in the working folder ~/varnela.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNELA_TESTS=OFF -DVARNELA_BENCH=OFF >/dev/null
cmake --build "$top/build" --target varnela

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "Немає дисплея (no display: DISPLAY is not set), Варнела needs a graphical session." >&2
  exit 1
fi

cmake --build "$top/build" --target varnela-cli >/dev/null
workdir="$HOME/varnela"
mkdir -p "$workdir"
cd "$workdir"
# On the first start the folder is empty: offer the demonstration data (fictional samples).
if [[ ! -e smeta.sqlite ]]; then
  read -r -p "Створити демонстраційну робочу папку зі зразковими даними? [т/Н] " answer || answer=""
  if [[ "$answer" =~ ^[ТтYy] ]]; then
    "$top/build/app/varnela-cli" demo
  fi
fi
exec "$top/build/app/varnela"
