# shellcheck shell=bash
# The installed folder's contents, staged: the programs, every DLL they load (found by walking
# their imports), Qt's plugins and Ukrainian translation, the data files. Sourced by
# scripts/windows.sh, which sets top, build, prefix and host.

# The DLLs a file imports, by name.
imports_of() { "$host-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'; }

# Where a DLL of ours or of the toolchain lies; nothing for the system's own. Windows' names
# know no letter case (libpq is imported as LIBPQ.dll).
dll_path() {
  find "$prefix/bin" "$prefix/lib" "/usr/lib/gcc/$host/12-posix" "/usr/$host/lib" -maxdepth 1 -iname "$1" \
    -print -quit 2>/dev/null
}

deploy() {
  local stage=$1 bin=$1/bin
  rm -rf "$stage"
  mkdir -p "$bin" "$stage/share/varnela" "$stage/translations"
  cp "$build/varnela.exe" "$build/varnela-cli.exe" "$bin/"
  local kind
  for kind in platforms styles imageformats iconengines; do
    mkdir -p "$bin/$kind"
    cp "$prefix/plugins/$kind/"*.dll "$bin/$kind/"
  done
  rm -f "$bin/platforms/qdirect2d.dll"
  # Each file's imports, and theirs, until nothing new comes.
  local queue=("$bin"/*.exe "$bin"/*/*.dll) seen=" " file name path
  while ((${#queue[@]} > 0)); do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r name; do
      [[ "$seen" == *" ${name,,} "* ]] && continue
      seen+="${name,,} "
      path=$(dll_path "$name")
      [[ -n "$path" ]] || continue
      cp "$path" "$bin/"
      queue+=("$bin/$(basename "$path")")
    done < <(imports_of "$file")
  done
  "$host-strip" --strip-unneeded "$bin"/*.exe "$bin"/*.dll "$bin"/*/*.dll
  # Qt finds its plugins and translations beside the program, not where it was built.
  printf '[Paths]\nPrefix = ..\nPlugins = bin\nTranslations = translations\n' >"$bin/qt.conf"
  cp /usr/share/qt6/translations/qtbase_uk.qm "$stage/translations/"
  cp "$top/resources/Смета.fr3" "$top/resources/smeta.hlp" "$top/resources/demo.sql" "$stage/share/varnela/"
}
