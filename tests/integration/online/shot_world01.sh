#!/bin/sh
# Writes docs/screens/online-world01.png: three game processes in one room on
# "World_01"; the third (blue slot 2, beside the master's blue slot 0) steps
# left once it plays (shot_blue.json), renders offscreen and keeps its last
# frame. Not a test: run it by hand.
# usage: shot_world01.sh ROOMD GAME DATADIR OUT.png
set -u
ROOMD=$1 GAME=$2 DATA=$3 OUT=$4
HERE=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'kill $server 2>/dev/null; rm -rf "$dir"' EXIT
"$ROOMD" --bind 127.0.0.1 --port 0 --data "$DATA" >"$dir/roomd.out" 2>&1 &
server=$!
sleep 0.5
port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/roomd.out")
game() { # name script seed frames [options]
  name=$1 script=$2 seed=$3 frames=$4; shift 4
  MURKVALE_DATA_DIR="$dir/$name" timeout 150 "$GAME" --realtime --data "$DATA" --scene NetworkLobby \
    --server "127.0.0.1:$port" --frames "$frames" --seed "$seed" --input-script "$HERE/$script" "$@" >"$dir/$name.log" 2>&1
}
game host create.json 12345 4000 --headless &
sleep 1
game red join.json 7 4000 --headless &
sleep 1
export SDL_VIDEODRIVER=offscreen
game blue shot_blue.json 8 1200 --screenshot "$OUT"
grep -h "SetRespawnByIndex User\|murkvale: wrote" "$dir"/*.log
