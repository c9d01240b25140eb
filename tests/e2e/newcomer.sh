#!/usr/bin/env bash
# The newcomer's journey in the real program, in a real X server (Xvfb) driven by xdotool:
# a new estimate through "Створити" and its card, a template accepted, two parameters set in
# the parameter editor, the estimate calculated and printed, the preview exported to PDF, and
# the PDF's text checked. A screenshot of each step goes to the output folder.
# Usage: newcomer.sh VARNELA VARNELA_CLI OUTPUT_FOLDER
set -euo pipefail
app=$(realpath "$1") cli=$(realpath "$2") out=$3
mkdir -p "$out"
out=$(realpath "$out")
program=
rm -f "$out"/*.png
work=$(mktemp -d)
home=$(mktemp -d)
export HOME=$home XDG_CONFIG_HOME=$home/.config LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM

step=0
fail() { echo "newcomer: $*" >&2; exit 1; }
# Waits until a window whose title starts with $1 is shown; prints its id.
window() {
  local id
  for _ in $(seq 1 150); do
    id=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  fail "no window «$1» came"
}
gone() {
  for _ in $(seq 1 150); do
    xdotool search --onlyvisible --name "^$1" >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  fail "window «$1» did not close"
}
# A window still being drawn captures as one colour: such a picture is taken again.
shot() {
  local file
  step=$((step + 1))
  file="$out/$(printf '%02d' $step)-$2.png"
  for _ in $(seq 1 20); do
    sleep 0.5
    xwd -id "$(window "$1")" | convert xwd:- png:"$file"
    [ "$(identify -format %k "$file")" -gt 1 ] && return 0
  done
  fail "window «$1» stayed blank"
}
# Clicks at a point of a window, counted from its top left corner.
click() {
  local id x y
  id=$(window "$1")
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click --repeat "${4:-1}" --delay 120 1
  sleep 0.4
}
# Puts text where the focus is through the clipboard: typing letters missing from the keyboard
# map remaps a key for each one, which loses letters on a busy machine.
pasted() {
  printf '%s' "$1" | xclip -selection clipboard
  xdotool key ctrl+v
}

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/.display" 2>/dev/null &
xvfb=$!
for _ in $(seq 1 50); do [ -s "$work/.display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/.display")"
rm "$work/.display"
trap 'kill $program $xvfb 2>/dev/null || true; rm -rf "$work" "$home"' EXIT

cd "$work"
"$cli" demo >/dev/null
"$app" >"$out/program.log" 2>&1 &
program=$!
main="Варнела 1.0"
shot "$main" main

# A new estimate through its card.
click "$main" 144 36
shot "Створення кошторису" card
click "Створення кошторису" 357 43
pasted "Бондар Марія Олексіївна"
click "Створення кошторису" 235 184
xdotool type "1500"
click "Створення кошторису" 235 240
xdotool type "2"
shot "Створення кошторису" card-filled
click "Створення кошторису" 388 474
gone "Створення кошторису"

# The template offered: the second one.
shot "Список шаблонів кошторисів" templates
click "Список шаблонів кошторисів" 200 78 2
gone "Список шаблонів кошторисів"

# Two parameters of the first section: a category from its list and a scale typed.
shot "Параметри кошторису" editor
click "Параметри кошторису" 200 28
click "Параметри кошторису" 400 263
xdotool key alt+Down; sleep 0.5; xdotool key Down Return
click "Параметри кошторису" 400 293
xdotool key ctrl+a; xdotool type "1:500"; xdotool key Return
shot "Параметри кошторису" parameters
xdotool key Escape
gone "Параметри кошторису"

# Calculated on closing, the composition shows the estimate; printed again with "Друк кошторису",
# the preview is exported to PDF.
shot "Попередній перегляд" composed
xdotool key Escape
gone "Попередній перегляд"
click "$main" 409 37
shot "Попередній перегляд" preview
xdotool key ctrl+e
for _ in $(seq 1 50); do [ -s "$work/Кошторис 4-2026.pdf" ] && break; sleep 0.2; done
[ -s "$work/Кошторис 4-2026.pdf" ] || fail "the preview wrote no PDF"
xdotool key Escape
gone "Попередній перегляд"
shot "$main" register

text=$(pdftotext -layout "$work/Кошторис 4-2026.pdf" - | tr -s ' \n' ' ')
sum=$(sqlite3 "$work/smeta.sqlite" "select printf('%.2f', Sum_Full) from Cost where Cust_Name like 'Бондар%'")
[ -n "$sum" ] || fail "the estimate was not saved with its customer"
[ "$sum" != "0.00" ] || fail "the estimate was priced at nothing"
money=$(echo "$sum" | sed -E 's/\./,/; :a; s/^([0-9]+)([0-9]{3})/\1 \2/; ta')
for expected in "КОШТОРИС № 4/2026" "Бондар Марія Олексіївна" "Всього з ПДВ, грн: $money" "гривень"; do
  case "$text" in
    *"$expected"*) ;;
    *) fail "the PDF does not say «$expected»: $text" ;;
  esac
done
cp "$work/Кошторис 4-2026.pdf" "$out/"
echo "newcomer: estimate 4/2026 for Бондар Марія Олексіївна, $money грн with VAT, printed to PDF"
