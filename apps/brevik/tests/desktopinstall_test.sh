#!/usr/bin/env bash
# Installs the program under a temporary prefix and checks what a Linux desktop needs of it: the
# menu entry, the icon in the hicolor theme at the usual sizes and as SVG, and the software
# centres' metadata, each validated by the desktop's own checkers; then the installed program's
# command line answers --help, --version and an unknown option without a display.
#   desktopinstall_test.sh BUILD_DIR
set -euo pipefail
build_dir=$1
app_id=example.corvalen.Brevik

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log"

fail() { echo "$*"; exit 1; }

desktop="$prefix/share/applications/$app_id.desktop"
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry at share/applications/$app_id.desktop"
[ -f "$metainfo" ] || fail "no metainfo at share/metainfo/$app_id.metainfo.xml"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$metainfo" || fail "the metainfo does not validate"

grep -qx "Exec=brevik" "$desktop" || fail "the desktop entry does not start brevik"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry does not name the icon $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch the desktop entry"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'; }
for size in 16 22 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(png_size "$icon")"
done
svg="$prefix/share/icons/hicolor/scalable/apps/$app_id.svg"
[ -f "$svg" ] || fail "no scalable icon"
grep -q "<svg" "$svg" || fail "the scalable icon is no SVG"

program="$prefix/bin/brevik"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help) || fail "--help exited with $?"
grep -q -- "-nocalcpids" <<<"$out" || fail "--help does not name -nocalcpids"
grep -q -- "-enable7Ex_22_FCxxpids" <<<"$out" || fail "--help does not name -enable7Ex_22_FCxxpids"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" -h) || fail "-h exited with $?"
grep -q "^Usage: brevik" <<<"$out" || fail "-h prints no usage"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version) || fail "--version exited with $?"
grep -q "^Brevik Professional v[0-9]" <<<"$out" || fail "--version printed: $out"
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --no-such-option >"$work/out" 2>"$work/err" || rc=$?
[ "$rc" -eq 2 ] || fail "an unknown option exited with $rc"
[ ! -s "$work/out" ] || fail "an unknown option printed on standard output"
grep -q "^Usage: brevik" "$work/err" || fail "an unknown option did not print the usage to standard error"
echo "desktop files, icons and command line as installed: fine"
