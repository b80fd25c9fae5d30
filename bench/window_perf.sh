#!/usr/bin/env bash
# Figures of the program in its window on a virtual X server (Xvfb), and of a headless replay,
# each beside its floor where it has one:
#   - start to first frame (ms, median of several starts) and resident memory after start, in
#     turn with the floor: a bare SDL2 window of the same size (tesselo-floor-window); run as
#     root, the starts are made both as root and as the user nobody,
#   - resident memory with the editor open,
#   - wake-ups while idle (context switches of all its threads over a quiet spell), the floor's
#     beside them,
#   - CPU idle with the editor open, with the left button held still on a grid cell (the
#     program re-reads the same state) and on ScrollLeft (it repeats ten times a second), while
#     the pointer moves over it, and while painting,
#   - a headless replay of 20,000 steps of painting and tool presses: steps per second, and
#     instructions per step counted by valgrind's callgrind,
#   - with WEB_SITE and BARE_PAGE_DIR: the page's first frame from localhost, for each of its
#     builds and starts, on a first and a repeat visit and offline, beside a bare page's, and
#     the bytes of a first visit (bench/page_perf.mjs).
# Usage: bench/window_perf.sh [BUILD_DIR [WEB_SITE BARE_PAGE_DIR]]   (make perf)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
exe=$build/tesselo
floor=$build/tesselo-floor-window
web_site=${2:-}
bare_page=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
idle_seconds=${IDLE_SECONDS:-20}
move_seconds=${MOVE_SECONDS:-10}
held_seconds=${HELD_SECONDS:-10}
starts=${STARTS:-11}
replay_steps=20000

for tool in Xvfb xdotool valgrind; do
  command -v "$tool" >/dev/null || { echo "window_perf: $tool is missing" >&2; exit 1; }
done
[[ -x $exe ]] || { echo "window_perf: no program at $exe (build first)" >&2; exit 1; }
[[ -x $floor ]] || { echo "window_perf: no floor program at $floor (build first)" >&2; exit 1; }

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
# Every time any thread of the process was put to sleep and woke again, or was switched out.
switches() { cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}'; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
percent() { awk -v t="$1" -v s="$2" -v c="$clock_ticks" 'BEGIN {printf "%.2f", 100 * t / c / s}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", b / a}'; }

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

# 1. Start to first frame and memory after start, Tesselo and the floor in turn: each program
# reports the moment it first shows its picture; the memory is taken half a second later. Run as
# root, the starts are made as a user too (nobody, with a fresh home of its own), since a desktop's
# users are never root and libX11 keeps no Compose cache for root; both figures are given.
start_once() {  # $@: the command; prints tenths of a millisecond to the first frame, and kB resident
  rm -f err
  local t0 t1 pid rss
  t0=$(date +%s%6N)
  TESSELO_TRACE_FIRST_FRAME=1 "$@" 2>err &
  pid=$!
  for _ in $(seq 1000); do grep -q "first frame at" err 2>/dev/null && break; sleep 0.005; done
  t1=$(sed -n 's/.*first frame at \([0-9]*\)\.\([0-9]*\).*/\1\2/p' err | head -1)
  sleep 0.5
  rss=$(rss_kb "$pid")
  stop "$pid"
  [[ -n $t1 ]] && echo "$(((t1 - t0) / 100)) $rss"
}
starts_of() {  # $1: the name of the run; the rest: the command each program is started under
  local run=$1
  shift
  for _ in $(seq "$starts"); do
    start_once "$@" "$floor" >>"$work/floor_starts_$run"
    start_once "$@" "$exe" >>"$work/starts_$run"
  done
}
ms_median() { awk '{print $1}' "$1" | median | awk '{printf "%.1f", $1 / 10}'; }
mb_median() { awk '{print $2}' "$1" | median | awk '{printf "%.1f", $1 / 1024}'; }
user_run=""
if [[ $(id -u) -ne 0 ]]; then
  starts_of user
  user_run=user
else
  starts_of root
  group=$(id -gn nobody 2>/dev/null || true)
  if [[ -n $group ]] && command -v setpriv >/dev/null; then
    as_nobody=(setpriv --reuid=nobody --regid="$group" --clear-groups)
    mkdir -p "$work/user/home"
    chown -R "nobody:$group" "$work/user"
    chmod 711 "$work"
    if "${as_nobody[@]}" test -x "$exe" -a -x "$floor"; then
      # In a folder the user may read, with nothing of root's cache settings.
      (cd "$work/user" && unset XDG_CACHE_HOME XCOMPOSECACHE && HOME=$work/user/home &&
        starts_of user "${as_nobody[@]}")
      user_run=user
    fi
  fi
  [[ -n $user_run ]] || echo "window_perf: the starts were made as root only (no user nobody to run them)" >&2
fi
# The memory after start is root's where root started them, as the rest of the run is.
memory_run=root
[[ -s $work/starts_root ]] || memory_run=user
rss_start=$(mb_median "$work/starts_$memory_run")
rss_floor=$(mb_median "$work/floor_starts_$memory_run")
start_lines=""
start_rows=""
for run in user root; do
  [[ -s $work/starts_$run ]] || continue
  first=$(ms_median "$work/starts_$run")
  first_floor=$(ms_median "$work/floor_starts_$run")
  who="as a user"
  [[ $run == root ]] && who="as root"
  start_lines+="  start to first frame        ${first} ms ${who}, median of $(wc -l <"$work/starts_$run") (the floor ${first_floor} ms)"$'\n'
  start_rows+="| first frame from exec, ${who} | ${first_floor} ms | ${first} ms | $(ratio "$first_floor" "$first") |"$'\n'
done

# 2. Memory with the editor open.
"$exe" /t 2>/dev/null &
pid=$!
pids+=("$pid")
window=$(window_of)
sleep 1
rss_editor=$(rss_kb "$pid")

# 3. Idle with the editor open; the pointer rests on the background. The floor idles beside it,
# its window shown and nothing happening.
xdotool mousemove --window "$window" 480 600
"$floor" 2>/dev/null &
floor_pid=$!
pids+=("$floor_pid")
sleep 1
a=$(cpu_ticks "$pid")
w=$(switches "$pid")
fw=$(switches "$floor_pid")
sleep "$idle_seconds"
b=$(cpu_ticks "$pid")
wakes=$(awk -v n=$(($(switches "$pid") - w)) -v s="$idle_seconds" 'BEGIN {printf "%.2f", n / s}')
floor_wakes=$(awk -v n=$(($(switches "$floor_pid") - fw)) -v s="$idle_seconds" \
  'BEGIN {printf "%.2f", n / s}')
stop "$floor_pid"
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

# 6. The page, beside the bare page, when the browser version was built: each build, each start,
# first visit, repeat visit and offline, and the bytes of a first visit (bench/page_perf.mjs).
page_rows=""
if [[ -n $web_site && -n $bare_page ]]; then
  page_rows=$(TESSELO_WEB_SITE=$web_site node "$here/page_perf.mjs" "$bare_page" "$starts" | grep '^|')
fi

cat <<EOF
Tesselo in its window on Xvfb ($DISPLAY), $(nproc) cores
${start_lines}  resident memory             ${rss_start} MB after start (the floor ${rss_floor} MB), $((rss_editor / 1024)) MB with the editor open, $((rss_after / 1024)) MB after the runs below
  CPU, editor idle            ${idle} % of a core over ${idle_seconds} s, ${wakes} wake-ups a second (the floor ${floor_wakes})
  CPU, button held on a cell  ${held_cell} % of a core over ${held_seconds} s (the pointer still)
  CPU, button held on scroll  ${held_scroll} % of a core over ${held_seconds} s (ten scrolls a second)
  CPU, pointer moving         ${moving} % of a core (${move_rate} moves a second for ${move_seconds} s)
  CPU, painting by dragging   ${painting} % of a core (${paint_rate} moves a second for ${move_seconds} s)
Headless replay of ${replay_steps} steps (painting, colour picks, tool presses)
  speed                       ${steps_per_second} steps a second (best of 5)
  work                        ${per_step} instructions a step (callgrind, start-up taken off)

| figure | floor | Tesselo | ratio |
|---|---|---|---|
${start_rows}| resident memory after start | ${rss_floor} MB | ${rss_start} MB | $(ratio "$rss_floor" "$rss_start") |
| wake-ups a second while idle | ${floor_wakes} | ${wakes} | - |
| headless replay, instructions a step | - | ${per_step} | - |
${page_rows}
EOF
