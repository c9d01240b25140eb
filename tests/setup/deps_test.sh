#!/usr/bin/env bash
# scripts/deps.sh against a stand-in apt-get: it waits for the package lock in both of its
# apt-get calls, says in Ukrainian and English what it installs, and says so when apt-get fails.
# Usage: deps_test.sh SCRIPTS_FOLDER
set -euo pipefail
scripts=$(realpath "$1")
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
fail() { echo "deps_test: $*" >&2; exit 1; }

# Nothing is installed; apt-get notes its arguments and fails when told to.
cat >"$fake/dpkg-query" <<'END'
#!/bin/sh
exit 1
END
cat >"$fake/apt-get" <<'END'
#!/bin/sh
echo "$*" >>"$APT_LOG"
[ -z "$APT_FAILS" ] || case "$*" in *install*) echo "E: Could not get lock /var/lib/dpkg/lock-frontend" >&2; exit 100 ;; esac
END
printf '#!/bin/sh\nexec "$@"\n' >"$fake/sudo"
chmod +x "$fake"/*
printf '# a list\nqt6-translations-l10n\n' >"$fake/packages.txt"

run() { PATH="$fake:$PATH" APT_LOG="$fake/apt.log" VARNELA_PACKAGES="$fake/packages.txt" "$scripts/deps.sh" 2>&1; }

said=$(APT_FAILS= run) || fail "deps.sh failed: $said"
[ "$(grep -c 'DPkg::Lock::Timeout=' "$fake/apt.log")" = 2 ] || fail "apt-get not told to wait: $(cat "$fake/apt.log")"
grep -q 'install .*qt6-translations-l10n' "$fake/apt.log" || fail "nothing installed: $(cat "$fake/apt.log")"
grep -q 'Встановлюю пакети Debian, потрібні Варнелі: qt6-translations-l10n' <<<"$said" || fail "no Ukrainian: $said"
grep -q 'Installing the Debian packages Varnela needs: qt6-translations-l10n' <<<"$said" || fail "no English: $said"

if said=$(APT_FAILS=1 run); then fail "a failed apt-get passed"; fi
grep -q 'Не вдалося встановити пакети: qt6-translations-l10n (apt-get failed' <<<"$said" || fail "failure not told: $said"
echo "deps.sh: waits for the lock and tells what it installs"
