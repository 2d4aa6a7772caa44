#!/usr/bin/env bash
# The main window makes its pages only through the page registry and reaches them only through the
# page base: no file of apps/brevik/mainframe constructs a page class of a window folder (new,
# MakePage<>, a factory template), includes its header or names the class in its code (a cast, a
# type, a call of its statics; comments aside). What the main window asks of a page it did not
# make (the worker's results, the workspace's part, print options, the start prompt) goes through
# the page base's hooks. A page class is any class of a window folder's header derived, directly
# or not, from TorvaneChildFrame.
#   pagecreation_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/includehit.sh"
app="$1/apps/brevik"
windowFolders=(statusdialog vehicles diagnostics logs dataviews dashboards gauges tools dashboardviewer)

headers=()
for folder in "${windowFolders[@]}"; do
    [ -d "$app/$folder" ] && headers+=("$app/$folder"/*.h)
done

# The page classes and their headers, to a fixed point over the derivations.
declare -A pageHeader
bases='TorvaneChildFrame'
while :; do
    grown=0
    while IFS= read -r hit; do
        file=${hit%%:*}
        text=${hit#*:}
        [[ $text =~ class[[:space:]]+([A-Za-z_][A-Za-z0-9_]*)[^:]*:[[:space:]]*public[[:space:]]+([A-Za-z_][A-Za-z0-9_]*) ]] || continue
        name=${BASH_REMATCH[1]}
        base=${BASH_REMATCH[2]}
        [[ "|$bases|" == *"|$base|"* ]] || continue
        [ -z "${pageHeader[$name]+set}" ] || continue
        pageHeader[$name]=${file#"$app"/}
        bases="$bases|$name"
        grown=1
    done < <(grep -HE '^[[:space:]]*class[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[^;]*:[[:space:]]*public' "${headers[@]}" || true)
    [ "$grown" -eq 1 ] || break
done
if [ "${#pageHeader[@]}" -eq 0 ]; then
    echo "no page class found in the window folders"
    exit 1
fi

failures=0
for name in "${!pageHeader[@]}"; do
    while IFS= read -r hit; do
        where=${hit#"$app"/mainframe/}
        where=${where%%:*}:$(cut -d: -f2 <<<"${hit#"$app"/mainframe/}")
        echo "apps/brevik/mainframe/$where: makes the page class $name itself"
        failures=$((failures + 1))
    done < <(grep -rnE "${cxx_files[@]}" \
                 "(new[[:space:]]+$name\b|MakePage<[[:space:]]*$name[[:space:]]*>|Make<[[:space:]]*$name[[:space:]]*>)" \
                 "$app/mainframe" || true)
done

# A page class named in code: the lines of mainframe's files with the name as a whole word, once
# the line's "//" comment is cut off (a line inside a /* */ block starts with "*").
for name in "${!pageHeader[@]}"; do
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        number=${rest%%:*}
        text=${rest#*:}
        code=${text%%//*}
        [[ $code =~ ^[[:space:]]*\* ]] && continue
        [[ $code =~ (^|[^A-Za-z0-9_])$name([^A-Za-z0-9_]|$) ]] || continue
        echo "apps/brevik/mainframe/${file#"$app"/mainframe/}:$number: names the page class $name"
        failures=$((failures + 1))
    done < <(grep -rnwE "${cxx_files[@]}" "$name" "$app/mainframe" || true)
done

declare -A pageHeaders
for name in "${!pageHeader[@]}"; do
    pageHeaders[${pageHeader[$name]}]=1
done
while IFS= read -r hit; do
    read_include_hit "$hit" || continue
    [ -n "${pageHeaders[$included]+set}" ] || continue
    echo "apps/brevik/mainframe/${file#"$app"/mainframe/}:$number: includes the page header brevik/$included"
    failures=$((failures + 1))
done < <(grep -rnE "${cxx_files[@]}" "$include_pattern" "$app/mainframe" || true)

echo "${#pageHeader[@]} page classes in the window folders; $failures page makings, namings or includes in the main window"
[ "$failures" -eq 0 ]
