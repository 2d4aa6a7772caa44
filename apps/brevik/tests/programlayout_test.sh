#!/usr/bin/env bash
# Runs the real program as a user would, once from the build tree and once installed under a
# prefix, each from an empty current folder with a home of its own, and checks that it finds its
# shipped data: the reference databases at start-up and the calculated-parameter archive when it
# selects the placeholder vehicle. The program is the windowed one: without a display the script
# runs itself again under a private virtual one.
#   programlayout_test.sh BUILD_DIR
set -euo pipefail
build_dir=$1

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Starts the program, waits until the placeholder vehicle's calculated parameters have loaded (or
# failed to), asks it to stop as Ctrl-C does and checks its console.
check_program() {
    local name=$1 program=$2
    local home="$work/$name-home" cwd="$work/$name-cwd" out="$work/$name.out"
    mkdir -p "$home" "$cwd"
    (cd "$cwd" && BREVIK_CONSOLE_ECHO=1 HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        exec "$program" >"$out" 2>&1) &
    local pid=$!
    local waited=0
    until grep -q "PID scripts" "$out" 2>/dev/null; do
        if ! kill -0 "$pid" 2>/dev/null || [ "$waited" -ge 600 ]; then
            echo "$name: the program did not start"; cat "$out"; kill "$pid" 2>/dev/null || true
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    kill -INT "$pid"
    local rc=0
    wait "$pid" || rc=$?
    if [ "$rc" -ne 0 ]; then
        echo "$name: the program ended with $rc"; cat "$out"; return 1
    fi
    for failure in "Failed to load OBD-II database" "Failed to load CALC PIDs" \
                   "Failed to select vehicle"; do
        if grep -q "$failure" "$out"; then
            echo "$name: $failure"; cat "$out"; return 1
        fi
    done
    if [ -n "$(ls -A "$cwd")" ]; then
        echo "$name: the program wrote into the current folder"; ls -la "$cwd"; return 1
    fi
    echo "$name: shipped data found"
}

check_program build-tree "$build_dir/brevik"

prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log"
for file in pobdii.001 pobdii.002 pobdii.003 pobdii.005 calcpids.zip help/en/virurara.zip \
            help/en/scriptapi.zip; do
    if [ ! -f "$prefix/share/brevik/$file" ]; then
        echo "installed: $file is missing from share/brevik"; return 1 2>/dev/null || exit 1
    fi
done
check_program installed "$prefix/bin/brevik"
