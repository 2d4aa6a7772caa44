#!/usr/bin/env bash
# Reads the command table of the README and checks each script it names: the file is there and
# executable, it parses, every script it calls is there too, and each build configuration it asks
# scripts/configure for configures in a folder of its own (configure only: the builds themselves
# are the rest of the suite, and scripts/test compiles a part of each).
#   readmecommands_test.sh SOURCE_DIR WORK_DIR
set -uo pipefail
source_dir=$1
work_dir=$2
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

table=$(sed -n '/^## Commands/,/^## [^C]/p' "$source_dir/README.md" | grep '^| `')
named=$(printf '%s\n' "$table" | sed -n 's/^| `\(scripts\/[A-Za-z0-9_-]*\).*/\1/p' | sort -u)
if [ -z "$named" ]; then
  fail "the README's command table names no script"
  exit 1
fi

configurations=()
checked=()
for script in $named; do
  # The scripts a named script calls (scripts/setup, scripts/configure) are checked the same way.
  calls=$(grep -o 'scripts/[A-Za-z0-9_-]*' "$source_dir/$script" 2>/dev/null | sort -u)
  for s in $script $calls; do
    case " ${checked[*]-} " in *" $s "*) continue ;; esac
    checked+=("$s")
    if [ ! -f "$source_dir/$s" ] || [ ! -x "$source_dir/$s" ]; then
      fail "$s (named by the README or a script it names) is not an executable file"
      continue
    fi
    bash -n "$source_dir/$s" || fail "$s does not parse"
  done
  for c in $(grep -o 'scripts/configure [a-z]*' "$source_dir/$script" 2>/dev/null | awk '{print $2}'); do
    case " ${configurations[*]-} " in *" $c "*) ;; *) configurations+=("$c") ;; esac
  done
done
echo "scripts checked: ${checked[*]}"

rm -rf "$work_dir"
mkdir -p "$work_dir"
configured=()
for c in "${configurations[@]}"; do
  if ! "$source_dir/scripts/configure" --target "$c" >/dev/null; then
    fail "configuration $c names no target"
    continue
  fi
  # Configurations with the same options are one build (the screenshots' is the tests').
  options=$("$source_dir/scripts/configure" --options "$c")
  case " ${configured[*]-} " in *" [$options] "*) echo "configuration $c: as configured above"; continue ;; esac
  configured+=("[$options]")
  if "$source_dir/scripts/configure" "$c" "$work_dir/$c" >"$work_dir/$c.log" 2>&1; then
    echo "configuration $c configures"
  else
    cat "$work_dir/$c.log" >&2
    fail "configuration $c does not configure"
  fi
done
[ ${#configurations[@]} -gt 0 ] || fail "no script of the README configures a build"
# The configured trees are large and only their configuring mattered.
rm -rf "$work_dir"
exit $((failures > 0))
