# The Windows build's tests under Wine. Sourced by scripts/windows.sh, which sets top, build,
# prefix, host and jobs.

# The folders whose DLLs the programs load, as Wine names them.
wine_dll_path() {
  local dirs=("$prefix/bin" "/usr/lib/gcc/$host/12-posix" "/usr/$host/lib") joined="" d
  for d in "${dirs[@]}"; do joined+="$(winepath -w "$d" 2>/dev/null);"; done
  echo "${joined%;}"
}

# A Wine prefix of the run's own, with fonts, the Ukrainian regional format and one wineserver
# that lives for the whole run (a server that is ending makes the next program fail to start).
wine_setup() {
  export WINEPREFIX="${1:-$build/wine}" WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineserver -p
  wineboot -i >/dev/null 2>&1
  # Wine links the user's Documents and Desktop to the Linux home: they become folders of the
  # prefix, so that nothing is written outside it.
  local user_dir
  for user_dir in "$WINEPREFIX"/drive_c/users/*/{Desktop,Documents,Downloads,Music,Pictures,Videos}; do
    if [[ -L "$user_dir" ]]; then rm "$user_dir" && mkdir "$user_dir"; fi
  done
  cp /usr/share/fonts/truetype/liberation2/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  # Wine passes no QT_ variables from Linux on: the prefix's own environment holds them.
  wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d offscreen /f >/dev/null 2>&1
  wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d 'C:\windows\Fonts' /f >/dev/null 2>&1
  # Numbers and dates as a Ukrainian Windows writes them: Wine takes its regional format from
  # the Linux locale.
  mkdir -p "$build/locale"
  [[ -d "$build/locale/uk_UA.UTF-8" ]] || localedef -i uk_UA -f UTF-8 "$build/locale/uk_UA.UTF-8"
  export LOCPATH="$build/locale" LANG=uk_UA.UTF-8 LC_ALL=uk_UA.UTF-8
  WINEPATH="$(wine_dll_path)"
  export WINEPATH
}

wine_teardown() { wineserver -k 2>/dev/null || true; }

# The demonstration data calculated and printed by both builds' varnela-cli: the PDFs' texts
# must be equal line for line.
compare_worked_example() {
  local linux_cli=$1 here_dir
  here_dir=$(mktemp -d)
  mkdir -p "$here_dir/linux" "$here_dir/windows"
  (cd "$here_dir/linux" && "$linux_cli" demo >/dev/null && "$linux_cli" calc --all >/dev/null &&
    "$linux_cli" print --estimate 1/2026 --pdf example.pdf >/dev/null)
  (cd "$here_dir/windows" && wine "$build/varnela-cli.exe" demo >/dev/null &&
    wine "$build/varnela-cli.exe" calc --all >/dev/null &&
    wine "$build/varnela-cli.exe" print --estimate 1/2026 --pdf example.pdf >/dev/null)
  pdftotext -layout "$here_dir/linux/example.pdf" "$here_dir/linux.txt"
  pdftotext -layout "$here_dir/windows/example.pdf" "$here_dir/windows.txt"
  if ! diff -u "$here_dir/linux.txt" "$here_dir/windows.txt"; then
    echo "The Windows build prints the example otherwise than the Linux build." >&2
    return 1
  fi
  grep -E 'Всього з ПДВ, грн' "$here_dir/windows.txt"
  rm -rf "$here_dir"
}

run_tests_under_wine() {
  wine_setup
  trap wine_teardown RETURN
  local status=0
  (cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 600) || status=1
  compare_worked_example "$1" || status=1
  return $status
}
