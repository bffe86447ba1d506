#!/usr/bin/env bash
# A headless run stopped by SIGTERM still ends normally: its quit hooks run (the preference file is
# written) and it prints its summary.
set -u
game=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export XDG_STATE_HOME="$dir/state"
"$game" --headless --data-dir "$dir" > "$dir/out.txt" 2>/dev/null &
pid=$!
# Wait (bounded) until the game has started, then stop it.
for _ in $(seq 1 50); do
  [ -f "$XDG_STATE_HOME/korvane/korvane.log" ] && break
  sleep 0.1
done
sleep 0.3
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
grep -q "headless run of" "$dir/out.txt" || { echo "no summary line"; exit 1; }
[ -f "$dir/prefs.json" ] || { echo "preferences were not saved at quit"; exit 1; }
echo "quit on SIGTERM: ok"
