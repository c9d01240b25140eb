#!/usr/bin/env bash
# Cross-builds Варнела for 64-bit Windows on Debian 12 and makes its installer,
# dist/Varnela-<version>-setup.exe. The dependencies are built from Debian's own source packages
# into a cache (~/.cache/varnela-windows), so that a second run only builds the project.
# With --test it then runs the test suites and the worked example under Wine, and installs,
# photographs and uninstalls the program there.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
here="$top/scripts/windows"

testing=false
[[ "${1:-}" == "--test" ]] && testing=true

jobs=$(nproc)
host=x86_64-w64-mingw32
cache="${VARNELA_WINDOWS_CACHE:-$HOME/.cache/varnela-windows}"
src="$cache/src"
toolchain="$here/toolchain.cmake"
build="$top/build-windows"
stage="$build/stage"
version=$(sed -n 's/^project(Varnela VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")

step_started=-1
step() {
  if ((step_started >= 0)); then echo "   $((SECONDS - step_started)) s"; fi
  step_started=$SECONDS
  [[ $# -gt 0 ]] && echo "== $*"
  return 0
}

step "Пакети / packages"
"$top/scripts/deps.sh"
VARNELA_PACKAGES="$here/packages.txt" "$top/scripts/deps.sh"

step "Джерельні пакети Debian / Debian source packages"
source "$here/sources.sh"
fetch_sources

# The cache entry is named after the recipes (their comments aside) and the versions of the
# toolchain and sources, so a change to any of them builds the dependencies again in an entry
# of their own.
key=$( (sed '/^\s*#/d' "$here/dependencies.sh" "$here/toolchain.cmake" "$here/sources.sh"
  dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix qt6-base-dev-tools
  ls "$src") | sha256sum | cut -c1-16)
prefix="$cache/deps-$key"
work="$cache/work"
mkdir -p "$prefix" "$work"
export VARNELA_WINDOWS_PREFIX="$prefix"

source "$here/dependencies.sh"
for dependency in qtbase qtsvg sqlite icu xlsxwriter pxlib libpq gtest; do
  if ! built "$dependency"; then
    step "Збирання / building $dependency"
    if ! "build_$dependency"; then
      echo "Не зібрано / failed: $dependency; see $work/$dependency.log" >&2
      tail -20 "$work/$dependency.log" >&2
      exit 1
    fi
  fi
done
rm -rf "$work"
# Entries of older recipes are of no more use.
find "$cache" -maxdepth 1 -name 'deps-*' ! -name "deps-$key" -exec rm -rf {} +

step "Програма / the program"
# A build made against another cache entry names its folders: it starts again.
if [[ "$(cat "$build/.dependencies" 2>/dev/null)" != "$prefix" ]]; then
  rm -rf "$build"
  mkdir -p "$build"
  echo "$prefix" >"$build/.dependencies"
fi
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DVARNELA_BENCH=OFF -DVARNELA_FUZZ=OFF \
  -DVARNELA_TESTS="$($testing && echo ON || echo OFF)" >/dev/null
cmake --build "$build" -j "$jobs"

step "Розгортання / deploying"
source "$here/deploy.sh"
deploy "$stage"

step "Інсталятор / the installer"
mkdir -p "$top/dist"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUT="$top/dist/Varnela-$version-setup.exe" \
  "$here/installer.nsi"
ls -l "$top/dist/Varnela-$version-setup.exe"

if $testing; then
  # The worked example is compared with the Linux build's own varnela-cli.
  linux_cli="$top/build-test/app/varnela-cli"
  if [[ ! -x "$linux_cli" ]]; then
    step "varnela-cli для Linux / for Linux"
    cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNELA_TESTS=OFF -DVARNELA_BENCH=OFF >/dev/null
    cmake --build "$top/build" --target varnela-cli
    linux_cli="$top/build/app/varnela-cli"
  fi
  step "Тести під Wine / tests under Wine"
  source "$here/wine.sh"
  run_tests_under_wine "$linux_cli" "$top/dist/Varnela-$version-setup.exe"
fi
step
