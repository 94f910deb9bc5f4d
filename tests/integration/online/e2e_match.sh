#!/bin/sh
# End to end: a room server and two headless game processes on loopback play
# one short match. The first creates a room from the networking lobby screen,
# the second joins it; both pass the room scene and play "World_01" with their
# own soldier and the other's copy at their spawn slots. With the debug keys
# on, the guest's key "1" kills its own soldier by a head shot; both kill
# feeds show it, the 40 s match ends on both result screens, and 20 s later
# both leave the room for "Lobby".
# usage: e2e_match.sh ROOMD GAME DATADIR SCRIPTDIR
set -u
ROOMD=$1 GAME=$2 DATA=$3 HERE=$4
dir=$(mktemp -d)
trap 'kill $server 2>/dev/null; rm -rf "$dir"' EXIT

"$ROOMD" --bind 127.0.0.1 --port 0 --data "$DATA" >"$dir/roomd.out" 2>"$dir/roomd.err" &
server=$!
port=""
i=0
while [ -z "$port" ] && [ $i -lt 100 ]; do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/roomd.out")
  [ -z "$port" ] && sleep 0.05
  i=$((i + 1))
done
[ -n "$port" ] || { echo "roomd did not start"; cat "$dir/roomd.err"; exit 1; }
echo "roomd on port $port"

# 5400 frames at 60 a second: 90 s of game time each. The seed makes the
# master pick map 0. Each reports where the soldiers stand while both still
# play: the host at 25 s, the guest (one second behind) at 23 s; the guest's
# kill comes at 27 s.
run() { # name script seed report-frame
  MURKVALE_DATA_DIR="$dir/$1" MURKVALE_DEBUG_KEYS=1 MURKVALE_PLAY_TIME=40 timeout 200 "$GAME" --headless --realtime \
    --data "$DATA" --scene NetworkLobby --server "127.0.0.1:$port" --frames 5400 --seed "$3" \
    --input-script "$HERE/$2" --report soldier_1 --report-frame "$4" >"$dir/$1.log" 2>&1
}
run host create.json 12345 1500 &
host=$!
sleep 1
run guest join_kill.json 7 1380 &
guest=$!
wait $host; rh=$?
wait $guest; rg=$?
kill -TERM $server
wait $server

fail=0
check() { # name pattern what
  if ! grep -q "$2" "$dir/$1.log"; then echo "FAIL $1: $3"; fail=1; fi
}
# The lines of one log in this order.
ordered() { # name what pattern...
  name=$1 what=$2; shift 2
  k=0
  for p in "$@"; do
    line=$(grep -n -m1 -F "$p" "$dir/$name.log" | cut -d: -f1)
    if [ -z "$line" ] || [ "$line" -le "$k" ]; then echo "FAIL $name: $what (\"$p\")"; fail=1; return; fi
    k=$line
  done
}
check host "OnCreatedRoom" "created the room"
check guest "OnJoinedRoom" "joined the room"
for who in host guest; do
  ordered $who "room scene, World_01, the kill, the result, the lobby" \
    "LevelManager::initialize = ICE_01" "LevelManager::initialize = DARK_02" "AddKilledText = HEADSHOT" \
    "OnResult = " "OnLeftRoom (local)" "GetGameState = "
  check $who "murkvale: ran 5400 frames" "ran to the end"
done
check host "SetRespawnByIndex User = 2" "the master's soldier took blue slot 0"
check guest "SetRespawnByIndex User = 1" "the guest's soldier took red slot 1"

# Both soldiers on both devices: one at blue slot 0 (52, -16), one at red slot 1 (-59, 20).
near() { # name x z
  awk -v x="$2" -v z="$3" '/murkvale: object soldier_1 at/ {
      dx = $(NF-2) - x; dz = $NF - z; if (dx * dx + dz * dz < 4) found = 1 }
    END { exit found ? 0 : 1 }' "$dir/$1.log"
}
for who in host guest; do
  near $who 52 -16 || { echo "FAIL $who: no soldier at blue slot 0"; fail=1; }
  near $who -59 20 || { echo "FAIL $who: no soldier at red slot 1"; fail=1; }
done

if [ $fail -ne 0 ] || [ $rh -ne 0 ] || [ $rg -ne 0 ]; then
  echo "host=$rh guest=$rg"
  for who in host guest; do echo "---- $who"; grep -v "^$\|^(.*)/[A-Z_]*$" "$dir/$who.log" | tail -80; done
  exit 1
fi
grep -h "murkvale: object soldier_1\|AddKilledText\|OnResult = \|OnLeftRoom" "$dir/host.log" "$dir/guest.log"
echo "ok"
