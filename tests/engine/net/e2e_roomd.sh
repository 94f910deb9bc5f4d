#!/bin/sh
# End-to-end: a room server process and two client processes on loopback.
# usage: e2e_roomd.sh ROOMD NETCLIENT DATADIR
set -u
ROOMD=$1 CLIENT=$2 DATA=$3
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

timeout 45 "$CLIENT" --server "127.0.0.1:$port" --room e2e --name host --create --calls 20 --timeout 40 &
host=$!
timeout 45 "$CLIENT" --server "127.0.0.1:$port" --room e2e --name guest --calls 20 --timeout 40 &
guest=$!
wait $host; rh=$?
wait $guest; rg=$?

kill -TERM $server
wait $server; rs=$?
cat "$dir/roomd.out"
echo "host=$rh guest=$rg roomd=$rs"
[ $rh -eq 0 ] && [ $rg -eq 0 ] && [ $rs -eq 0 ]
