# Sourced by test.sh. start_print_queue gives the printing test a real print queue: CUPS with
# its PDF printer, which writes each job into a fresh folder of this run; it exports
# VARNELA_TEST_PRINTER and VARNELA_TEST_PRINT_DIR. stop_print_queue undoes exactly what start
# did: the queue, its settings file, the folder, and the scheduler when it was started here.
# One queue per run, so that two runs, or a run after one that was killed, never share it.
print_queue=VarnelaTestPdf$$
# cups-pdf reads a queue's own settings from cups-pdf-<name>.conf, <name> from its device URI.
print_queue_conf=/etc/cups/cups-pdf-$print_queue.conf
print_queue_dir=""
print_queue_cupsd=""

print_queue_sudo=()
[[ $(id -u) -eq 0 ]] || print_queue_sudo=(sudo -n)
print_queue_root() { "${print_queue_sudo[@]}" "$@"; }

start_print_queue() {
  print_queue_dir=$(mktemp -d /tmp/varnela-print.XXXXXX)
  chmod 0777 "$print_queue_dir"
  printf 'Out %s\nAnonDirName %s\nLog %s\nLabel 1\n' "$print_queue_dir" "$print_queue_dir" "$print_queue_dir" |
    print_queue_root tee "$print_queue_conf" >/dev/null
  if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
    # In the foreground of its own process (sudo passes signals on), so that its id is known.
    "${print_queue_sudo[@]}" cupsd -f &
    print_queue_cupsd=$!
    for _ in $(seq 50); do
      lpstat -r 2>/dev/null | grep -q 'is running' && break
      sleep 0.2
    done
  fi
  print_queue_root lpadmin -p "$print_queue" -E -v "cups-pdf:/$print_queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
    -o pdftops-renderer-default=pdftocairo 2>/dev/null # the renderer that keeps Cyrillic readable
  export VARNELA_TEST_PRINTER=$print_queue VARNELA_TEST_PRINT_DIR=$print_queue_dir
}

stop_print_queue() {
  print_queue_root lpadmin -x "$print_queue" 2>/dev/null || true
  print_queue_root rm -f "$print_queue_conf"
  if [[ -n "$print_queue_cupsd" ]]; then
    print_queue_root kill "$print_queue_cupsd" 2>/dev/null || true
    wait "$print_queue_cupsd" 2>/dev/null || true
  fi
  [[ -n "$print_queue_dir" ]] && rm -rf "$print_queue_dir"
  return 0
}
