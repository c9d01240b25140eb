# shellcheck shell=bash
# Recipes for the Windows build's dependencies, each cross-built from Debian's own source
# package into $prefix once; a finished one leaves a stamp and is not built again.
# Sourced by scripts/windows.sh, which sets: src (the source packages), work (scratch),
# prefix, toolchain (the CMake toolchain file), jobs, host (the mingw triplet).

# The one source package's tarball of that kind: "orig" or "debian".
tarball() { compgen -G "$src/${1}_*.${2}.tar.*" | head -1; }

# A fresh copy of a package's sources in $work/<name>, with Debian's packaging beside it.
unpack() {
  local package=$1 dir=$work/$2
  rm -rf "$dir" && mkdir -p "$dir"
  tar -xf "$(tarball "$package" orig)" -C "$dir" --strip-components=1
  if [[ -n "$(tarball "$package" debian)" ]]; then
    tar -xf "$(tarball "$package" debian)" -C "$dir"
  fi
  echo "$dir"
}

built() { [[ -e "$prefix/.built-$1" ]]; }
mark_built() { touch "$prefix/.built-$1"; }

# Builds and installs a configured CMake package, into its log, and marks it built.
cmake_build_install() {
  cmake --build "$2" -j "$jobs" >>"$work/$1.log" 2>&1
  cmake --install "$2" >>"$work/$1.log" 2>&1
  mark_built "$1"
}

cmake_cross() { cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@"; }

build_qtbase() {
  built qtbase && return 0
  local dir
  dir=$(unpack qt6-base qtbase)
  # Debian's security and upstream fixes; its own packaging patches are for Linux.
  grep -E '^(cve|upstream)' "$dir/debian/patches/series" | while read -r p; do
    patch -s -d "$dir" -p1 <"$dir/debian/patches/$p"
  done
  # Debian's cleaned tarball has no wintab (tablet events); without OpenGL, dynamic GL goes too.
  cmake_cross -S "$dir" -B "$dir/build" -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_sql=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_system_zlib=OFF -DFEATURE_pkg_config=OFF \
    -DFEATURE_androiddeployqt=OFF -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$work/qtbase.log" 2>&1
  cmake_build_install qtbase "$dir/build"
}

build_qtsvg() {
  built qtsvg && return 0
  local dir
  dir=$(unpack qt6-svg qtsvg)
  cmake_cross -S "$dir" -B "$dir/build" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$work/qtsvg.log" 2>&1
  cmake_build_install qtsvg "$dir/build"
}

# The compilers autotools and plain makes are given: the posix-thread variants, as for Qt.
cross_env=(CC="$host-gcc-posix" CXX="$host-g++-posix" AR="$host-ar" RANLIB="$host-ranlib"
  STRIP="$host-strip" WINDRES="$host-windres" RC="$host-windres")

build_sqlite() {
  built sqlite && return 0
  local dir
  dir=$(unpack sqlite3 sqlite)
  # The amalgamation is made on the host (it needs tclsh), then compiled as a DLL with the
  # options Debian builds its own library with.
  (cd "$dir" && ./configure --disable-tcl >"$work/sqlite.log" 2>&1 && make sqlite3.c >>"$work/sqlite.log" 2>&1)
  local defines
  defines=$(sed -n '/^export CFLAGS += -O2/,/^$/p' "$dir/debian/rules" | grep -o -- '-DSQLITE_[A-Z0-9_]*\(=[0-9]*\)\?' | tr '\n' ' ')
  mkdir -p "$prefix/bin" "$prefix/lib" "$prefix/include"
  # shellcheck disable=SC2086
  "$host-gcc-posix" -O2 -fno-strict-aliasing $defines -DSQLITE_API='__declspec(dllexport)' -shared \
    "$dir/sqlite3.c" -o "$prefix/bin/sqlite3.dll" -Wl,--out-implib,"$prefix/lib/libsqlite3.dll.a"
  cp "$dir/sqlite3.h" "$dir/sqlite3ext.h" "$prefix/include/"
  mark_built sqlite
}

build_xlsxwriter() {
  built xlsxwriter && return 0
  local dir
  dir=$(unpack libxlsxwriter xlsxwriter)
  cmake_cross -S "$dir" -B "$dir/build" -DBUILD_SHARED_LIBS=ON -DUSE_DTOA_LIBRARY=ON \
    -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF >"$work/xlsxwriter.log" 2>&1
  cmake_build_install xlsxwriter "$dir/build"
}

build_pxlib() {
  built pxlib && return 0
  local dir
  dir=$(unpack pxlib pxlib)
  # The tarball carries headers generated for another system; configure makes them again.
  rm -f "$dir/include/paradox.h" "$dir/include/paradox-gsf.h" "$dir/include/pxversion.h"
  (cd "$dir" && env "${cross_env[@]}" ./configure --host="$host" --prefix="$prefix" \
    --without-gsf --disable-nls --enable-shared --disable-static >"$work/pxlib.log" 2>&1)
  # Its configure adds the host's headers, which are not the Windows ones.
  sed -i 's| -I/usr/include | |g; s| -I/usr/include$||' "$dir/src/Makefile"
  # A DLL must name no symbol left to the program: libtool is told so at the link.
  make -C "$dir" -j "$jobs" LDFLAGS=-no-undefined >>"$work/pxlib.log" 2>&1
  make -C "$dir" install >>"$work/pxlib.log" 2>&1
  # Its pkg-config file names no header folder, and the host's library folder.
  sed -i 's|^Cflags:.*|Cflags: -I${includedir}|; s| -L/usr *$||' "$prefix/lib/pkgconfig/pxlib.pc"
  mark_built pxlib
}

build_libpq() {
  built libpq && return 0
  local dir
  dir=$(unpack postgresql-15 postgresql)
  # The client library alone, without TLS: an office that needs TLS needs OpenSSL for mingw too.
  (cd "$dir" && env "${cross_env[@]}" ./configure --host="$host" --prefix="$prefix" --without-readline \
    --without-zlib --without-icu --without-openssl --without-gssapi --without-ldap --disable-nls \
    >"$work/libpq.log" 2>&1)
  for part in src/include src/common src/port src/interfaces/libpq; do
    make -C "$dir/$part" -j "$jobs" >>"$work/libpq.log" 2>&1
  done
  make -C "$dir/src/include" install >>"$work/libpq.log" 2>&1
  make -C "$dir/src/interfaces/libpq" install >>"$work/libpq.log" 2>&1
  mark_built libpq
}

build_icu() {
  built icu && return 0
  local dir
  dir=$(unpack icu icu)
  # Its build tools run on the host: a host build comes first.
  mkdir -p "$dir/host" "$dir/cross"
  (cd "$dir/host" && ../source/configure --disable-tests --disable-samples >"$work/icu.log" 2>&1 &&
    make -j "$jobs" >>"$work/icu.log" 2>&1)
  (cd "$dir/cross" && env "${cross_env[@]}" ../source/configure --host="$host" --prefix="$prefix" \
    --with-cross-build="$dir/host" --with-data-packaging=library --disable-tests --disable-samples \
    --disable-extras --disable-tools >>"$work/icu.log" 2>&1 &&
    make -j "$jobs" >>"$work/icu.log" 2>&1 && make install >>"$work/icu.log" 2>&1)
  mark_built icu
}

build_gtest() {
  built gtest && return 0
  cmake_cross -S /usr/src/googletest -B "$work/googletest" -DBUILD_SHARED_LIBS=OFF \
    -Dgtest_disable_pthreads=OFF >"$work/gtest.log" 2>&1
  cmake_build_install gtest "$work/googletest"
}
