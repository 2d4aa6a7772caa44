#!/usr/bin/env bash
# Fails on every include of the application that runs up: a file may include its own layer and
# the layers below it, never one above. The layers are read from apps/brevik/layers.txt, one
# line per layer from the bottom up, folders of one layer joined by commas; files directly in
# apps/brevik form the top layer. A folder the file does not name fails too, so that a new one
# gets its place. Only the application's own includes are read, in either form ("brevik/..." and
# <brevik/...>: apps is a public include folder, so both compile), in every kind of C++ file; the
# tests' folders are not layered.
#   layering_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/includehit.sh"
app="$1/apps/brevik"
layers="$app/layers.txt"

declare -A level
count=0
while IFS= read -r line; do
    line=${line%%#*}
    line=${line//[[:space:]]/}
    [ -n "$line" ] || continue
    IFS=',' read -ra folders <<<"$line"
    for folder in "${folders[@]}"; do
        level[$folder]=$count
    done
    count=$((count + 1))
done <"$layers"
top=$count
if [ "$top" -eq 0 ]; then
    echo "$layers names no layer"
    exit 1
fi

failures=0
for dir in "$app"/*/; do
    folder=$(basename "$dir")
    [ "$folder" = tests ] && continue
    if [ -z "${level[$folder]+set}" ]; then
        echo "apps/brevik/$folder: in no layer of layers.txt"
        failures=$((failures + 1))
    fi
done

# The layer of a path below apps/brevik: its folder's, the top for a file directly there, -1 for
# a folder that layers.txt does not name. The answer is left in $found.
layer_of() {
    if [[ $1 != */* ]]; then
        found=$top
    elif [ -n "${level[${1%%/*}]+set}" ]; then
        found=${level[${1%%/*}]}
    else
        found=-1
    fi
}

while IFS= read -r hit; do
    read_include_hit "$hit" || continue
    relative=${file#"$app"/}
    layer_of "$relative"
    own=$found
    [ "$own" -ge 0 ] || continue
    layer_of "$included"
    if [ "$found" -gt "$own" ]; then
        echo "apps/brevik/$relative:$number: includes brevik/$included, a higher layer"
        failures=$((failures + 1))
    fi
done < <(grep -rnE "${cxx_files[@]}" --exclude-dir=tests "$include_pattern" "$app" || true)

echo "$failures includes or folders out of their layers"
[ "$failures" -eq 0 ]
