#!/usr/bin/env bash
# Two headless runs on one data folder: the second reads back what the first saved at quit (the session
# the first run ended), and neither run warns about the configuration or the saved state.
set -u
game=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The session's fields are debug lines.
"$game" --headless --frames 120 --seed 1 --log-level debug --data-dir "$dir" > "$dir/first.txt" 2>&1 || { echo "first run failed"; exit 1; }
"$game" --headless --frames 120 --seed 1 --log-level debug --data-dir "$dir" > "$dir/second.txt" 2>&1 || { echo "second run failed"; exit 1; }
if grep -E "\[(warning|error)\]" "$dir/first.txt" "$dir/second.txt"; then
  echo "a run logged warnings or errors"; exit 1
fi
grep -q "Last session begin: 0001-01-01" "$dir/first.txt" || { echo "first run did not start fresh"; exit 1; }
line=$(grep -m1 "Last session begin:" "$dir/second.txt")
case "$line" in
  ""|*0001-01-01*) echo "second run did not read back the first run's session: '$line'"; exit 1 ;;
esac
echo "saved state round trip: ok"
