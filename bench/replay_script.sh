#!/usr/bin/env bash
# Prints a headless script of N steps for the editor opened with /t: colour picks with both
# buttons, drags across the grid with each button, and presses on the scroll and colour tools,
# over and over.
# Usage: bench/replay_script.sh N
set -euo pipefail
awk -v n="${1:?number of steps}" '
function out(s) { if (steps < n) { print s; steps++ } }
function swatch(c, button) {
  out("move " 2 * (267 + 5 * (c % 8)) " " (27 + 5 * int(c / 8)))
  out("down " button); out("up " button)
}
function drag(row, button,   i, y) {
  y = 5 * row + 24
  out("move 32 " y); out("down " button)
  for (i = 1; i <= 16; i++) out("move " 2 * (5 * i + 12) " " y)
  out("up " button)
}
BEGIN {
  # Scroll left, right, up, down and shift the colours up: cells (3..5, 1) and (3..4, 2).
  tx[0] = 35; ty[0] = 173; tx[1] = 45; ty[1] = 173; tx[2] = 55; ty[2] = 173
  tx[3] = 35; ty[3] = 183; tx[4] = 45; ty[4] = 183
  for (cycle = 0; steps < n; cycle++) {
    swatch((cycle * 37) % 256, "left")
    swatch((cycle * 11 + 3) % 256, "right")
    drag(1 + cycle % 16, "left")
    drag(1 + (cycle + 7) % 16, "right")
    t = cycle % 5
    out("move " 2 * tx[t] " " ty[t]); out("down left"); out("up left")
  }
}'
