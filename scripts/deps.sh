#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing. Used by run.sh, test.sh
# and windows.sh.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Another list can be given (the Windows build's) in VARNELA_PACKAGES.
mapfile -t wanted < <(grep -v '^\s*#' "${VARNELA_PACKAGES:-$here/packages.txt}" | grep -v '^\s*$')
missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "Потрібно встановити пакети (Packages needed): ${missing[*]}; run as root or install sudo." >&2
  exit 1
fi
# Another apt-get or the system's own updater may hold the package lock: wait for it rather than
# fail, as long as a slow installation may take.
lock=(-o DPkg::Lock::Timeout=600)
echo "Встановлюю пакети Debian, потрібні Варнелі: ${missing[*]}"
echo "Installing the Debian packages Varnela needs: ${missing[*]}"
echo "Якщо пакети вже встановлює інша програма, чекаю до 10 хвилин (if another apt-get holds the lock, waiting up to 10 minutes)."
if ! "${sudo[@]}" apt-get "${lock[@]}" update -qq ||
  ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "Не вдалося встановити пакети: ${missing[*]} (apt-get failed; see its message above)." >&2
  exit 1
fi
