#!/usr/bin/env bash
# k318.exe's settings window under Wine on a private X screen, once with a
# square and once with a circle of the same size registered as the selected
# figure: the two windows must differ, and only inside the pattern picture
# below the old controls. The screenshots stay in OUT_DIR for a person to
# look at.
#
#   pane_screenshot_test.sh K318_EXE TOOLS_DIR OUT_DIR
set -euo pipefail
k318="$1" tools="$2" out="$3"
mkdir -p "$out"
work="$(mktemp -d "${TMPDIR:-/tmp}/k318-pane.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The figure list files: extent, scale line, count and the records, CR LF.
figure() { printf '%s\r\n' "-300,-300,300,300" "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1" "$@"; }
# Pattern 1 (current) stamps the selected figure, 600 x 600, 100 apart,
# middle reference, the upper and lower lines over the full length and the
# middle one in the gaps; the window at the screen's top-left corner (a place
# of its own: 0, 0 is no place, and the window would open centred).
settings() {
  local lines=(1 1 "" 0 0 0 0 1 0 600 600 0 100 1 2 1 2)
  for ((i = 2; i <= 12; ++i)); do lines+=(0 10 10 0 0 1 0 0 0); done
  printf '%s\r\n' "${lines[@]}"
}

shoot() {
  local name="$1"
  shift
  mkdir -p "$work/$name"
  cp "$k318" "$work/$name/k318.exe"
  figure "$@" >"$work/$name/sel.txt"
  settings >"$work/$name/k318.dat"
  "$tools/screenshot" --caption "Tarnoq　設定" --delay 3 --crop 880x600+0+0 \
    "$out/pane-$name.png" "$work/$name/k318.exe" >/dev/null
}

shoot square "N,4" "L,0,0,0,2,1,0,0,-300,-300,300,-300" "L,0,0,0,2,1,0,0,300,-300,300,300" \
  "L,0,0,0,2,1,0,0,300,300,-300,300" "L,0,0,0,2,1,0,0,-300,300,-300,-300"
shoot circle "N,1" "E,0,0,0,2,1,0,0,0,0,300,1,0,6.283185307180,0,1"

# Pixels that differ: many in all, none in the old window above the pane
# (the window sits at the screen's top-left corner; its caption and the old
# client area of 354 pixels end above y 370).
differ() {
  compare -metric AE "$@" null: 2>&1 || true
}
all="$(differ "$out/pane-square.png" "$out/pane-circle.png")"
for name in square circle; do
  convert "$out/pane-$name.png" -crop 880x370+0+0 +repage "$work/old-$name.png"
done
above="$(differ "$work/old-square.png" "$work/old-circle.png")"
echo "pixels that differ: $all, above the pane: $above"
[ "${all%%.*}" -gt 200 ] || { echo "the square and the circle look the same" >&2; exit 1; }
[ "${above%%.*}" -eq 0 ] || { echo "the windows differ above the pane" >&2; exit 1; }
# The pane draws the row lines in blue.
blue="$(convert "$out/pane-circle.png" -fill black +opaque "rgb(0,0,230)" -fill white -opaque "rgb(0,0,230)" \
  -format '%[fx:int(mean*w*h)]' info:)"
echo "row line pixels: $blue"
[ "$blue" -gt 100 ] || { echo "no row lines in the pane" >&2; exit 1; }
