# shellcheck shell=bash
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
  # Numbers and dates as a Ukrainian Windows writes them: Wine takes its regional format from
  # the Linux locale.
  mkdir -p "$build/locale"
  [[ -d "$build/locale/uk_UA.UTF-8" ]] || localedef -i uk_UA -f UTF-8 "$build/locale/uk_UA.UTF-8"
  # (The shell itself cannot take the locale from that folder, and would say so.)
  { export LOCPATH="$build/locale" LANG=uk_UA.UTF-8 LC_ALL=uk_UA.UTF-8; } 2>/dev/null
  WINEPATH="$(wine_dll_path)"
  export WINEPATH
}

# The tests run without windows. Wine passes no QT_ variables from Linux on: the prefix's own
# environment holds them.
wine_offscreen() {
  wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d offscreen /f >/dev/null 2>&1
  wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d 'C:\windows\Fonts' /f >/dev/null 2>&1
}

# Stops the wineservers of both prefixes of the run; nothing of Wine outlives it.
wine_teardown() {
  local used
  for used in "$build/wine" "$build/wine-install"; do
    if [[ -d "$used" ]]; then WINEPREFIX="$used" wineserver -k 2>/dev/null || true; fi
  done
  return 0
}

# The demonstration data calculated and printed by both builds' varnela-cli: the PDFs' texts
# must be equal line for line.
compare_worked_example() {
  local linux_cli=$1 here_dir
  here_dir=$(mktemp -d)
  mkdir -p "$here_dir/linux" "$here_dir/windows"
  # The Linux build may be the test command's, with the leak checker and its suppressions.
  (cd "$here_dir/linux" && export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0" &&
    "$linux_cli" demo >/dev/null && "$linux_cli" calc --all >/dev/null &&
    "$linux_cli" print --estimate 1/2026 --pdf example.pdf >/dev/null)
  (cd "$here_dir/windows" && wine "$build/varnela-cli.exe" demo >/dev/null &&
    wine "$build/varnela-cli.exe" calc --all >/dev/null &&
    wine "$build/varnela-cli.exe" print --estimate 1/2026 --pdf example.pdf >/dev/null)
  # Line for line; the blanks between the columns vary with the fonts' hinting.
  local side
  for side in linux windows; do
    pdftotext -layout "$here_dir/$side/example.pdf" - | sed 's/  */ /g; s/^ //; s/ $//' >"$here_dir/$side.txt"
  done
  if ! diff -u "$here_dir/linux.txt" "$here_dir/windows.txt"; then
    echo "The Windows build prints the example otherwise than the Linux build." >&2
    return 1
  fi
  grep -E 'Всього з ПДВ, грн' "$here_dir/windows.txt"
  rm -rf "$here_dir"
}

# The installer run silently in a prefix of its own, as a user would: the demonstration data
# made and printed in the user's working folder by the installed programs, the installed
# program started in a real window (Xvfb, Wine's virtual desktop) and photographed into
# $build/windows-main-window.png; then the uninstaller, which must leave the working folder.
install_and_look() {
  local setup=$1 shot="$build/windows-main-window.png"
  # A user whose name is Cyrillic: the program lives in C:\users\Олена\… and works in
  # C:\users\Олена\Documents\Варнела.
  local USER=Олена LOGNAME=Олена
  export USER LOGNAME
  wine_setup "$build/wine-install"
  local home
  home=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)
  local installed="$home/AppData/Local/Programs/Varnela" folder="$home/Documents/Варнела"
  wine "$setup" /S
  if [[ ! -e "$installed/bin/varnela.exe" || ! -d "$folder" ]]; then
    echo "The installer left no program or no working folder." >&2
    return 1
  fi
  (cd "$folder" && wine "$installed/bin/varnela-cli.exe" demo >/dev/null &&
    wine "$installed/bin/varnela-cli.exe" calc --all >/dev/null &&
    wine "$installed/bin/varnela-cli.exe" print --estimate 1/2026 --pdf example.pdf >/dev/null)
  pdftotext -layout "$folder/example.pdf" - | grep -E 'ПДВ.*грн'
  # The window: the program started from where it was installed, in the working folder.
  xvfb-run -a -s "-screen 0 1400x950x24" bash -c "
    cd '$folder' && wine explorer /desktop=Varnela,1380x920 '$installed/bin/varnela.exe' &
    for i in \$(seq 60); do sleep 1; [[ -s '$folder/smeta.log' ]] && grep -q 'Запуск' <(iconv -f cp1251 -t utf-8 '$folder/smeta.log') && break; done
    sleep 5; import -window root '$shot'; wineserver -k" >/dev/null 2>&1 || true
  echo "Знімок вікна / the window: $shot"
  wineserver -p
  wine "$installed/uninstall.exe" /S
  # The uninstaller runs on from a copy of itself.
  local i
  for i in $(seq 30); do [[ -e "$installed/bin" ]] || break; sleep 1; done
  if [[ -e "$installed/bin" || ! -e "$folder/smeta.sqlite" ]]; then
    echo "The uninstaller left the program, or took the working folder." >&2
    return 1
  fi
  echo "Видалено; робоча тека лишилась / uninstalled, the working folder stays"
}

run_tests_under_wine() {
  local linux_cli=$1 setup=$2 status=0
  trap wine_teardown EXIT
  wine_setup
  wine_offscreen
  # The test command's PostgreSQL server listens on a Unix socket only, which libpq for Windows
  # cannot reach, and its print queue is CUPS': those suites skip here as without them. Among
  # hundreds of programs started at once Wine now and then fails to start one, which then ends
  # at once with no word: a test gets a second and a third start.
  (cd "$build" && env -u VARNELA_TEST_PG -u VARNELA_TEST_PRINTER -u VARNELA_TEST_PRINT_DIR \
    ctest --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:3) || status=1
  compare_worked_example "$linux_cli" || status=1
  wine_teardown
  install_and_look "$setup" || status=1
  wine_teardown
  return $status
}
