# shellcheck shell=bash
# Debian's source packages of the Windows build's dependencies, into $src. Sourced by
# scripts/windows.sh, which sets cache and src.

# The packages whose sources are built, as Debian names them.
windows_source_packages=(qt6-base qt6-svg sqlite3 icu libxlsxwriter pxlib postgresql-15)

# apt reads the deb-src entry from a folder of the cache's own, so that the system's sources stay
# as they are.
apt_sources() {
  local dir=$cache/apt
  mkdir -p "$dir/sources" "$dir/lists/partial"
  cat >"$dir/sources/debian-src.sources" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  echo -o "Dir::Etc::SourceParts=$dir/sources" -o Dir::Etc::SourceList=/dev/null -o "Dir::State::Lists=$dir/lists"
}

# Sources that cannot be had here (no network to Debian's archive, no Qt SVG tarball) end the
# run with status 3, which the test command takes for a Windows build this machine cannot make.
fetch_sources() {
  mkdir -p "$src"
  local missing=()
  for p in "${windows_source_packages[@]}"; do
    compgen -G "$src/${p}_*.dsc" >/dev/null || missing+=("$p")
  done
  if ((${#missing[@]} > 0)); then
    local options
    read -r -a options <<<"$(apt_sources)"
    apt-get "${options[@]}" update -qq || exit 3
    for p in "${missing[@]}"; do
      # qt6-svg's files are missing from the archive: its listing comes, its tarball may not.
      (cd "$src" && apt-get "${options[@]}" source --download-only -qq "$p") || [[ "$p" == qt6-svg ]] || exit 3
    done
  fi
  if ! compgen -G "$src/qt6-svg_*.orig.tar.*" >/dev/null; then
    cat >&2 <<MESSAGE
Debian's archive lacks the source tarball of qt6-svg. Put Qt SVG 6.4.2's sources there by hand,
as Debian names them: $src/qt6-svg_6.4.2.orig.tar.xz (the qtsvg-everywhere-src-6.4.2 tarball
Qt publishes, or the qt/qtsvg repository at tag v6.4.2 made into one with git archive).
MESSAGE
    exit 3
  fi
}
