#!/usr/bin/env bash
# How much of one processor an idle client uses, at the main menu and standing in the demo world
# in the rain (the test shard's demo scenario rains on arrival): once with the real SDL window on
# a virtual X server (Xvfb), driven with xdotool, and once headless, driven by a script. Each
# figure is the client's processor time (all its threads) over a stretch of wall time, taken
# from /proc after the screen has settled. The goal is at most 3% with the window and less
# headless. Not a timed test: a busy machine raises every figure, so read it on a quiet one.
#
#   scripts/idle-cpu.sh              # both runs, 20 seconds a measurement
#   IDLE_SECONDS=60 scripts/idle-cpu.sh
#   IDLE_ONLY=sdl|headless scripts/idle-cpu.sh
#   IDLE_DISPLAY=:65 scripts/idle-cpu.sh   # a fixed display number for Xvfb (else a free one)
#
# It uses the optimised build in build/ (built here if a target is missing), writes the data
# kit's installation and the user folders under a scratch folder, and leaves a screenshot of
# each window measurement beside them (its path is printed) to check what was on screen.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=${IDLE_SECONDS:-20}
ONLY=${IDLE_ONLY:-}
SCRATCH=${IDLE_DIR:-$(mktemp -d /tmp/vt-idle.XXXXXX)}
LOGIN_PORT=${VT_DEMO_LOGIN_PORT:-2693}
GAME_PORT=${VT_DEMO_GAME_PORT:-2694}
MESSENGER_PORT=${VT_DEMO_MESSENGER_PORT:-2695}

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "idle-cpu: $tool is missing (apt-get install xvfb xdotool)" >&2
    exit 2
  fi
done
JOBS=$(nproc)
[ "$JOBS" -gt 4 ] && JOBS=4
if [ ! -x build/client/vtclient ] || [ ! -x build/tools/datakit/datakit ] || [ ! -x build/tools/testshard/vttestshard ]; then
  CC=clang CXX=clang++ cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$JOBS" --target vtclient datakit vttestshard_program
fi

export VT_INSTALL_DIR="$SCRATCH/install"
if [ ! -d "$VT_INSTALL_DIR" ]; then
  build/tools/datakit/datakit "$VT_INSTALL_DIR" >/dev/null
  build/tools/testshard/vttestshard --starter-layout "$VT_INSTALL_DIR/desktop.nwb" >/dev/null
fi

PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT

# The processor time of a process in clock ticks: user and system, all its threads.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# Percent of one processor that process $1 uses over $SECONDS_EACH seconds.
measure() {
  local pid=$1 before after hz
  hz=$(getconf CLK_TCK)
  before=$(cpu_ticks "$pid")
  sleep "$SECONDS_EACH"
  after=$(cpu_ticks "$pid")
  awk -v t=$((after - before)) -v hz="$hz" -v s="$SECONDS_EACH" 'BEGIN { printf "%.1f", 100 * t / (hz * s) }'
}

start_shard() {
  local out=$1
  build/tools/testshard/vttestshard --login-port "$LOGIN_PORT" --game-port "$GAME_PORT" \
    --messenger-port "$MESSENGER_PORT" --scenario demo --account demo --password demo >"$out" &
  SHARD=$!
  PIDS+=("$SHARD")
  for _ in $(seq 200); do
    grep -q '^vttestshard: login' "$out" && return 0
    kill -0 "$SHARD" 2>/dev/null || break
    sleep 0.05
  done
  echo "idle-cpu: the test shard did not listen on ports $LOGIN_PORT and $GAME_PORT" >&2
  exit 1
}

stop() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

user_folder() {
  local home=$1
  rm -rf "$home"
  mkdir -p "$home"
  echo "LoginServer=127.0.0.1,$LOGIN_PORT" >"$home/login.cfg"
  cp "$VT_INSTALL_DIR/vt.cfg" "$home/vt.cfg" 2>/dev/null || touch "$home/vt.cfg"
}

# Waits until the client's log has a line matching $2 (at most $3 seconds).
await_log() {
  local log=$1 pattern=$2 limit=$3
  for _ in $(seq $((limit * 10))); do
    grep -q "$pattern" "$log" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "idle-cpu: no '$pattern' in $log after ${limit}s" >&2
  return 1
}

run_sdl() {
  local display=${IDLE_DISPLAY:-":$((90 + RANDOM % 100))"}
  if [ -z "${IDLE_DISPLAY:-}" ]; then
    while [ -e "/tmp/.X11-unix/X${display#:}" ]; do display=":$((90 + RANDOM % 100))"; done
  elif [ -e "/tmp/.X11-unix/X${display#:}" ]; then
    echo "idle-cpu: display $display is taken" >&2
    exit 1
  fi
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  PIDS+=("$xvfb")
  sleep 1
  export DISPLAY=$display
  local home="$SCRATCH/home-sdl"
  user_folder "$home"
  start_shard "$SCRATCH/shard-sdl.txt"
  VT_HOME="$home" VT_PLATFORM=sdl build/client/vtclient >"$SCRATCH/client-sdl.txt" 2>&1 &
  local client=$!
  PIDS+=("$client")
  local window=""
  for _ in $(seq 100); do
    window=$(xdotool search --sync --onlyvisible --pid "$client" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "idle-cpu: the client opened no window" >&2
    exit 1
  fi
  # The start-up movies end with a right click each.
  for _ in 1 2 3 4; do
    sleep 1.5
    xdotool mousemove --window "$window" 4 4 click 3
  done
  sleep 3
  import -window root "$SCRATCH/menu-sdl.png" 2>/dev/null || true
  MENU_SDL=$(measure "$client")
  # The account, the shard and the first character, as the player would type them.
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --window "$window" Tab
  xdotool type --window "$window" demo
  xdotool key --window "$window" Tab
  xdotool type --window "$window" demo
  xdotool key --window "$window" Return
  sleep 4
  xdotool key --window "$window" Return
  sleep 4
  xdotool key --window "$window" Return
  sleep 8
  import -window root "$SCRATCH/world-sdl.png" 2>/dev/null || true
  WORLD_SDL=$(measure "$client")
  stop "$client"
  stop "$SHARD"
  stop "$xvfb"
  unset DISPLAY
}

run_headless() {
  local home="$SCRATCH/home-headless"
  user_folder "$home"
  start_shard "$SCRATCH/shard-headless.txt"
  local script="$SCRATCH/idle-script.txt"
  # The login road of scripts/demo-tour.txt, then standing still. Each stay outlasts its
  # measurement by a margin: the login that ends the menu's stay loads the world, and a
  # measurement that reached into it would count that work as the menu's idle. The menu's wait
  # counts from the moment the menu shows, which the log tells, so the measurement starts there.
  local settle=3 margin=10
  local menu_ticks=$(((settle + SECONDS_EACH + margin) * 20))
  local world_ticks=$(((8 + SECONDS_EACH + margin) * 20))
  {
    printf 'await movie\nbutton right down 4 4\nbutton right up 4 4\n'
    printf 'await movie\nbutton right down 4 4\nbutton right up 4 4\n'
    printf 'await movie\nbutton right down 4 4\nbutton right up 4 4\n'
    printf 'await menu\nwait %d\n' "$menu_ticks"
    printf 'char U+0009\nchar demo\nchar U+0009\nchar demo\nchar U+000D\n'
    printf 'await servers\nwait 2\nchar U+000D\nawait selection\nwait 2\nchar U+000D\nawait world\n'
    printf 'wait %d\n' "$world_ticks"
  } >"$script"
  # Start-up, the movies and the login road take well under a minute each.
  VT_HOME="$home" VT_PLATFORM=headless VT_HEADLESS_SCRIPT="$script" \
    VT_HEADLESS_TICKS=$((menu_ticks + world_ticks + 2400)) \
    build/client/vtclient >"$SCRATCH/client-headless.txt" 2>&1 &
  local client=$!
  PIDS+=("$client")
  await_log "$home/VTReport0.log" "'menu' holds" 60
  sleep "$settle"
  MENU_HEADLESS=$(measure "$client")
  await_log "$home/VTReport0.log" "'world' holds" $((margin + 60))
  sleep 8
  WORLD_HEADLESS=$(measure "$client")
  stop "$client"
  stop "$SHARD"
}

MENU_SDL=- WORLD_SDL=- MENU_HEADLESS=- WORLD_HEADLESS=-
[ "$ONLY" != headless ] && run_sdl
[ "$ONLY" != sdl ] && run_headless

printf '%-28s %8s %8s\n' "idle client, % of one cpu" menu world
printf '%-28s %8s %8s\n' "SDL window (Xvfb)" "$MENU_SDL" "$WORLD_SDL"
printf '%-28s %8s %8s\n' "headless" "$MENU_HEADLESS" "$WORLD_HEADLESS"
echo "screenshots and logs: $SCRATCH"
