#!/usr/bin/env bash
# Figures of the program in its window on a virtual X server (Xvfb), and of a headless replay:
#   - start to first frame (ms, median and best of several starts),
#   - resident memory after start and with the editor open,
#   - CPU idle with the editor open, with the left button held still on a grid cell (the
#     program re-reads the same state) and on ScrollLeft (it repeats ten times a second), while
#     the pointer moves over it, and while painting,
#   - a headless replay of 100,000 steps of painting and tool presses: steps per second, and
#     instructions per step counted by valgrind's callgrind.
# Usage: bench/window_perf.sh [BUILD_DIR]   (make perf)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
exe=$build/tesselo
here=$(cd "$(dirname "$0")" && pwd)
idle_seconds=${IDLE_SECONDS:-20}
move_seconds=${MOVE_SECONDS:-10}
held_seconds=${HELD_SECONDS:-10}
starts=${STARTS:-15}
replay_steps=100000

for tool in Xvfb xdotool valgrind; do
  command -v "$tool" >/dev/null || { echo "window_perf: $tool is missing" >&2; exit 1; }
done
[[ -x $exe ]] || { echo "window_perf: no program at $exe (build first)" >&2; exit 1; }

work=$(mktemp -d)
xvfb=""
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

# A display of our own; Xvfb writes its number to descriptor 3 once it takes clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
  >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 500); do [[ -s $work/display ]] && break; sleep 0.01; done
[[ -s $work/display ]] || { echo "window_perf: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
unset TESSELO_HOST TESSELO_SCRIPT TESSELO_SQUARE_PIXELS

clock_ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
percent() { awk -v t="$1" -v s="$2" -v c="$clock_ticks" 'BEGIN {printf "%.2f", 100 * t / c / s}'; }

window_of() {
  local id=""
  for _ in $(seq 500); do
    id=$(xdotool search --name '^Tesselo$' 2>/dev/null | head -1) && [[ -n $id ]] && break
    sleep 0.01
  done
  echo "$id"
}

stop() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# 1. Start to first frame: the host reports the moment it first shows the picture.
frames=()
for _ in $(seq "$starts"); do
  rm -f err
  t0=$(date +%s%6N)
  TESSELO_TRACE_FIRST_FRAME=1 "$exe" 2>err &
  pid=$!
  for _ in $(seq 1000); do grep -q "first frame at" err 2>/dev/null && break; sleep 0.005; done
  t1=$(sed -n 's/.*first frame at \([0-9]*\)\.\([0-9]*\).*/\1\2/p' err | head -1)
  stop "$pid"
  [[ -n $t1 ]] && frames+=($(((t1 - t0) / 100)))  # tenths of a millisecond
done
first_median=$(printf '%s\n' "${frames[@]}" | median | awk '{printf "%.1f", $1 / 10}')
first_best=$(printf '%s\n' "${frames[@]}" | sort -n | head -1 | awk '{printf "%.1f", $1 / 10}')

# 2. Memory after start (the welcome box) and with the editor open.
"$exe" 2>/dev/null &
pid=$!
pids+=("$pid")
window_of >/dev/null
sleep 1
rss_start=$(rss_kb "$pid")
stop "$pid"

"$exe" /t 2>/dev/null &
pid=$!
pids+=("$pid")
window=$(window_of)
sleep 1
rss_editor=$(rss_kb "$pid")

# 3. Idle with the editor open; the pointer rests on the background.
xdotool mousemove --window "$window" 480 600
sleep 1
a=$(cpu_ticks "$pid")
sleep "$idle_seconds"
b=$(cpu_ticks "$pid")
idle=$(percent $((b - a)) "$idle_seconds")

# 3b. The left button held still: on a grid cell (cell (5, 5), window pixel (111, 176) of the
# 960 x 720 window), where each pass paints the cell again with no change, and on ScrollLeft
# (111, 626), which scrolls the tile at its hold pause.
held() {  # $1 $2: window pixel
  xdotool mousemove --window "$window" "$1" "$2" sleep 0.5 mousedown 1 sleep 1
  local a b
  a=$(cpu_ticks "$pid")
  sleep "$held_seconds"
  b=$(cpu_ticks "$pid")
  xdotool mouseup 1 sleep 0.5
  percent $((b - a)) "$held_seconds"
}
held_cell=$(held 111 176)
held_scroll=$(held 111 626)

# 4. The pointer moving on and on over the editor, a step every millisecond (as fast as
# xdotool goes), and then the same while the left button paints.
motion() {  # $1: extra command before the moves, $2: after them
  local args=() n=$((move_seconds * 1000)) i x y
  [[ -n $1 ]] && args+=($1)
  for ((i = 0; i < n; i++)); do
    x=$((40 + (i * 3) % 300))
    y=$((90 + ((i / 100) * 15) % 270))
    args+=(mousemove --window "$window" "$x" "$y" sleep 0.001)
  done
  [[ -n $2 ]] && args+=($2)
  local t0 t1 a b
  a=$(cpu_ticks "$pid")
  t0=$(date +%s%N)
  xdotool "${args[@]}"
  t1=$(date +%s%N)
  b=$(cpu_ticks "$pid")
  local seconds
  seconds=$(awk -v d=$((t1 - t0)) 'BEGIN {printf "%.2f", d / 1e9}')
  echo "$(percent $((b - a)) "$seconds") $(awk -v n="$n" -v s="$seconds" 'BEGIN {printf "%d", n / s}')"
}
read -r moving move_rate < <(motion "" "")
read -r painting paint_rate < <(motion "mousedown 1" "mouseup 1")
rss_after=$(rss_kb "$pid")
stop "$pid"

# 5. The headless replay: painting with both buttons, colour picks and tool presses.
bash "$here/replay_script.sh" "$replay_steps" >replay.txt
bash "$here/replay_script.sh" 0 >empty.txt
best_ns=""
for _ in 1 2 3 4 5; do
  t0=$(date +%s%N)
  TESSELO_HOST=headless TESSELO_SCRIPT=replay.txt "$exe" /t
  t1=$(date +%s%N)
  d=$((t1 - t0))
  [[ -z $best_ns || $d -lt $best_ns ]] && best_ns=$d
done
steps_per_second=$(awk -v n="$replay_steps" -v d="$best_ns" 'BEGIN {printf "%.0f", n / (d / 1e9)}')
instructions() {
  TESSELO_HOST=headless TESSELO_SCRIPT=$1 valgrind --tool=callgrind \
    --callgrind-out-file=/dev/null "$exe" /t 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
i_replay=$(instructions replay.txt)
i_empty=$(instructions empty.txt)
per_step=$(awk -v a="$i_replay" -v b="$i_empty" -v n="$replay_steps" 'BEGIN {printf "%.0f", (a - b) / n}')

cat <<EOF
Tesselo in its window on Xvfb ($DISPLAY), $(nproc) cores
  start to first frame        ${first_median} ms median, ${first_best} ms best of ${#frames[@]}
  resident memory             $((rss_start / 1024)) MB after start, $((rss_editor / 1024)) MB with the editor open, $((rss_after / 1024)) MB after the runs below
  CPU, editor idle            ${idle} % of a core over ${idle_seconds} s
  CPU, button held on a cell  ${held_cell} % of a core over ${held_seconds} s (the pointer still)
  CPU, button held on scroll  ${held_scroll} % of a core over ${held_seconds} s (ten scrolls a second)
  CPU, pointer moving         ${moving} % of a core (${move_rate} moves a second for ${move_seconds} s)
  CPU, painting by dragging   ${painting} % of a core (${paint_rate} moves a second for ${move_seconds} s)
Headless replay of ${replay_steps} steps (painting, colour picks, tool presses)
  speed                       ${steps_per_second} steps a second (best of 5)
  work                        ${per_step} instructions a step (callgrind, start-up taken off)
EOF
