#!/bin/sh
# End to end: a room server and two headless game processes on loopback. The
# first creates a room from the networking lobby screen, the second joins it;
# both pass the room scene and play "World_01" with their own soldier and the
# other's copy at their spawn slots.
# usage: e2e_world01.sh ROOMD GAME DATADIR SCRIPTDIR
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

# 1500 frames at 60 a second: 25 s each. The seed makes the master pick map 0.
# Each reports where the soldiers stand while the other is still in the room:
# the host at its end, the guest (one second behind) two seconds earlier.
run() { # name script seed report-frame
  MURKVALE_DATA_DIR="$dir/$1" timeout 80 "$GAME" --headless --realtime --data "$DATA" --scene NetworkLobby \
    --server "127.0.0.1:$port" --frames 1500 --seed "$3" --input-script "$HERE/$2" --report soldier_1 \
    --report-frame "$4" >"$dir/$1.log" 2>&1
}
run host create.json 12345 1500 &
host=$!
sleep 1
run guest join.json 7 1380 &
guest=$!
wait $host; rh=$?
wait $guest; rg=$?
kill -TERM $server
wait $server

fail=0
check() { # name pattern what
  if ! grep -q "$2" "$dir/$1.log"; then echo "FAIL $1: $3"; fail=1; fi
}
check host "OnCreatedRoom" "created the room"
check guest "OnJoinedRoom" "joined the room"
for who in host guest; do
  check $who "LevelManager::initialize = ICE_01" "entered the room scene"
  check $who "LevelManager::initialize = DARK_02" "handed over to World_01"
  check $who "murkvale: ran 1500 frames" "ran to the end"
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
  for who in host guest; do echo "---- $who"; grep -v "^$" "$dir/$who.log" | tail -60; done
  exit 1
fi
grep "murkvale: object soldier_1" "$dir/host.log" "$dir/guest.log"
echo "ok"
