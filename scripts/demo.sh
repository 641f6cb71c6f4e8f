#!/usr/bin/env bash
# Builds the client and the test shard, writes the data kit's demo installation into demo-install/,
# starts the test shard on 127.0.0.1 (account "demo", password "demo") with its demo world
# (VT_DEMO_SCENARIO names another of its scenarios) and its messenger peer, and runs the real
# start-up against both. With a display it opens the client window and the player types the
# account in; without one it runs headless: scripts/demo-tour.txt types the account, takes the
# shard, plays the first character and tours the world, and the presented frames go as PNG files
# into demo-frames/. Quitting (closing the
# window) runs the shutdown in reverse order and stops the shard; the log is
# demo-home/VTReport0.log (demo-home-headless/ for the headless run). VT_DEMO_LOGIN_PORT,
# VT_DEMO_GAME_PORT and VT_DEMO_MESSENGER_PORT move the shard's ports.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
JOBS=$(nproc)
[ "$JOBS" -gt 4 ] && JOBS=4
cmake --build build -j "$JOBS" --target vtclient datakit vttestshard_program

# A game installation named by the caller is only ever read; the synthetic one is written only
# into the demo's own folder.
DEMO_KIT=
if [ -z "${VT_INSTALL_DIR:-}" ]; then
  DEMO_KIT=1
  export VT_INSTALL_DIR="$PWD/demo-install"
  build/tools/datakit/datakit "$VT_INSTALL_DIR"
  # Its starter window layout, which a character without a saved layout of its own opens with,
  # keeps the chat window below the game view.
  build/tools/testshard/vttestshard --starter-layout "$VT_INSTALL_DIR/desktop.nwb"
fi

HEADLESS=
[ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && HEADLESS=1
# The headless script ends the start-up movies by clicking, one click each, and a first launch
# has one movie more than the next; so the headless run starts each time from a first launch in
# a user folder of its own, which the player's demo-home/ never shares.
if [ -n "$HEADLESS" ] && [ -z "${VT_HOME:-}" ]; then
  export VT_HOME="$PWD/demo-home-headless"
  rm -rf "$VT_HOME"
fi
export VT_HOME="${VT_HOME:-$PWD/demo-home}"
mkdir -p "$VT_HOME"

# The client finds its login server through "login.cfg", as it would any other server, and the
# messenger peer (chat and mail) through the messenger lines of its configuration.
LOGIN_PORT=${VT_DEMO_LOGIN_PORT:-2593}
GAME_PORT=${VT_DEMO_GAME_PORT:-2594}
MESSENGER_PORT=${VT_DEMO_MESSENGER_PORT:-2595}
SCENARIO=${VT_DEMO_SCENARIO:-demo}
echo "LoginServer=127.0.0.1,$LOGIN_PORT" >"$VT_HOME/login.cfg"
# The demo installation is its own installation medium too, as a game installed from a disc names
# its disc: without one the client logs an error that it has no medium to look in.
if [ -n "$DEMO_KIT" ]; then echo "InstCDPath=$VT_INSTALL_DIR/" >"$VT_HOME/install.cfg"; fi
CFG="$VT_HOME/vt.cfg"
# A first run starts from the installation's configuration, as the client itself would, and with
# the demo account's name stored as a returning player's is: the login screen opens with it filled
# in and the caret in the password field, so the player types only the password.
if [ ! -f "$CFG" ]; then
  cp "$VT_INSTALL_DIR/vt.cfg" "$CFG" 2>/dev/null || touch "$CFG"
  echo "AcctID=demo" >>"$CFG"
fi
sed -i '/^MessengerHost=/d; /^MessengerPort=/d' "$CFG"
printf 'MessengerHost=127.0.0.1\nMessengerPort=%s\n' "$MESSENGER_PORT" >>"$CFG"
# The client is started only once the shard listens: it prints its ports after both listen. A shard
# that ends first (a port taken by another run) ends the demo, rather than leaving the client to
# knock at whatever holds the port.
SHARD_OUT=$(mktemp)
# The shard keeps the characters made and deleted beside the client's own settings, which
# remember the last one played: the two start afresh together when demo-home/ is removed.
build/tools/testshard/vttestshard --login-port "$LOGIN_PORT" --game-port "$GAME_PORT" \
  --messenger-port "$MESSENGER_PORT" --scenario "$SCENARIO" --account demo --password demo \
  --characters-file "$VT_HOME/demo-characters.txt" >"$SHARD_OUT" &
SHARD=$!
trap 'kill "$SHARD" 2>/dev/null; wait "$SHARD" 2>/dev/null || true; rm -f "$SHARD_OUT"' EXIT
until grep -q '^vttestshard: login' "$SHARD_OUT"; do
  if ! kill -0 "$SHARD" 2>/dev/null; then
    echo "The test shard ended before it listened on ports $LOGIN_PORT and $GAME_PORT." >&2
    exit 1
  fi
  sleep 0.05
done
cat "$SHARD_OUT"
if [ -n "$HEADLESS" ]; then
  export VT_PLATFORM=headless
  # The script types the demo account, walks into the world and tours it; the run ends after it.
  export VT_HEADLESS_SCRIPT="${VT_HEADLESS_SCRIPT:-$PWD/scripts/demo-tour.txt}"
  # It waits for each screen, so the tick count only bounds a run that hangs: a minute.
  export VT_HEADLESS_TICKS="${VT_HEADLESS_TICKS:-1200}"
  export VT_HEADLESS_FRAMES="${VT_HEADLESS_FRAMES:-$PWD/demo-frames}"
  mkdir -p "$VT_HEADLESS_FRAMES"
  rm -f "$VT_HEADLESS_FRAMES"/frame*.png
  echo "No display: running headless, frames go to $VT_HEADLESS_FRAMES"
fi
build/client/vtclient
