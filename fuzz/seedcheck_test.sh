#!/usr/bin/env bash
# Every fuzz target's replay must reach its reader: each target has seeds of its own, small enough
# to replay at once, and a kept regression input is a new input, never a copy of a seed (a copy
# replays nothing the seeds do not).
#   fuzz/seedcheck_test.sh FUZZ_FOLDER
set -uo pipefail
fuzz=${1:?usage: seedcheck_test.sh FUZZ_FOLDER}
max_bytes=65536
failed=0

for source in "$fuzz"/*_fuzz.cpp; do
  name=$(basename "$source" .cpp)
  seeds=("$fuzz/seeds/$name"/*)
  if [ ! -e "${seeds[0]}" ]; then
    echo "FAIL: $name has no seeds in fuzz/seeds/$name/"
    failed=1
    continue
  fi
  for seed in "${seeds[@]}"; do
    size=$(stat -c %s "$seed")
    if [ "$size" -gt "$max_bytes" ]; then
      echo "FAIL: seed $seed is $size bytes (at most $max_bytes)"
      failed=1
    fi
  done
  for input in "$fuzz/regressions/$name"/*; do
    [ -f "$input" ] || continue
    for seed in "${seeds[@]}"; do
      if cmp -s "$input" "$seed"; then
        echo "FAIL: regression input $input is a copy of seed $seed"
        failed=1
      fi
    done
  done
done

# A regression folder names a target that exists.
for folder in "$fuzz"/regressions/*/; do
  [ -d "$folder" ] || continue
  name=$(basename "$folder")
  if [ ! -f "$fuzz/$name.cpp" ]; then
    echo "FAIL: fuzz/regressions/$name/ names no fuzz target"
    failed=1
  fi
done

[ "$failed" = 0 ] && echo "every fuzz target has seeds; no regression input copies a seed"
exit "$failed"
