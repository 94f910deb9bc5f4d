#!/bin/sh
# Writes the match pictures into OUTDIR: match-hud.png (the HUD with the
# minimap on "World_01"), match-zone.png (the survival zone on "World_03")
# and match-result.png (the result screen of a 30 s match). Each comes from a
# room of three game processes: the master (blue slot 0) renders offscreen and
# keeps its last frame, two guests run headless. Not a test: run it by hand.
# usage: shot_match.sh ROOMD GAME DATADIR OUTDIR
set -u
ROOMD=$1 GAME=$2 DATA=$3 OUT=$4
HERE=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
server=""
trap 'kill $server 2>/dev/null; rm -rf "$dir"' EXIT
game() { # name script seed frames [options]
  name=$1 script=$2 seed=$3 frames=$4; shift 4
  MURKVALE_DATA_DIR="$dir/$name" exec timeout 200 "$GAME" --realtime --data "$DATA" --scene NetworkLobby \
    --server "127.0.0.1:$port" --frames "$frames" --seed "$seed" --input-script "$HERE/$script" "$@" >"$dir/$name.log" 2>&1
}
# One room, rendered by its master, whose seed picks the map (12345
# "World_01", 1 "World_03") and whose own clock runs the match: the picture is
# written after FRAMES of the master's own time however slowly it renders.
# The red and blue guests run headless until the picture is written.
room() { # tag seed frames picture
  # A room server of its own, so that no player of an earlier room is left in it.
  "$ROOMD" --bind 127.0.0.1 --port 0 --data "$DATA" >"$dir/roomd$1.out" 2>&1 &
  server=$!
  sleep 0.5
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/roomd$1.out")
  SDL_VIDEODRIVER=offscreen game "host$1" create.json "$2" "$3" --screenshot "$OUT/$4" &
  h=$!
  sleep 1
  game "red$1" join.json 7 100000 --headless &
  r=$!
  sleep 1
  game "blue$1" join.json 8 100000 --headless &
  b=$!
  wait $h
  kill $r $b 2>/dev/null
  wait $r $b 2>/dev/null
  kill $server
  wait $server 2>/dev/null
  grep -h "SetRespawnByIndex User\|LevelManager::initialize = DARK\|OnResult =\|murkvale: wrote" "$dir/host$1.log"
}
room hud 12345 1500 match-hud.png
# The zone: 50 s in, the survival zone has just been set: its banner, both
# circles in the radar view and the force field around the map.
room zone 1 3060 match-zone.png
# The result: a 30 s match, its result screen 2 s later (the guests, on the
# wall clock, leave 20 s after theirs).
export MURKVALE_PLAY_TIME=30
room result 12345 2250 match-result.png
