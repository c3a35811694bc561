#!/usr/bin/env bash
# Builds the Debian package with CPack and checks it as an administrator would meet it: lintian
# finds no errors, the AppStream metainfo validates, the manual pages render without warnings, the
# package carries no bundled Qt, its dependencies are met, and the programs run from a throw-away
# root that the package was unpacked into (dpkg -x); the bash completion and the Wireshark
# dissector from the package work.
#
# Usage: deb_package_test.sh BUILD_DIR
# Skipped (exit 77) when dpkg-deb, lintian, appstreamcli, pandoc-made man pages or man are missing,
# unless QRX_REQUIRE_PACKAGE=1.
set -uo pipefail

BUILD=$1
SKIP=77

skip() {
    if [ "${QRX_REQUIRE_PACKAGE:-0}" = 1 ]; then
        echo "FAIL: $* (QRX_REQUIRE_PACKAGE=1)"
        exit 1
    fi
    echo "SKIP: $*"
    exit $SKIP
}
for tool in cpack dpkg-deb dpkg-shlibdeps lintian appstreamcli man; do
    command -v $tool > /dev/null || skip "$tool is not installed"
done
[ -f "$BUILD/man/qrxctl.1.gz" ] || skip "the manual pages were not built (pandoc)"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

failures=0
passes=0
fail() {
    failures=$((failures + 1))
    echo "FAIL: $*"
}
pass() { passes=$((passes + 1)); }
expect() { # expect NAME COMMAND...: the command succeeds
    local name=$1
    shift
    if "$@" > "$WORK/out" 2>&1; then pass; else
        fail "$name"
        head -20 "$WORK/out"
    fi
}

if ! cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/pkg" > "$WORK/cpack.log" 2>&1; then
    cat "$WORK/cpack.log"
    echo "FAIL: cpack"
    exit 1
fi
DEB=$(ls "$WORK"/pkg/qrx-setup_*.deb 2> /dev/null | head -1)
[ -n "$DEB" ] || { echo "FAIL: no package made"; ls -R "$WORK/pkg"; exit 1; }

# --- contents ---
dpkg-deb -c "$DEB" | awk '{ print $6 }' | sed 's|^\./|/|' > "$WORK/files"
for file in /usr/bin/qrxctl /usr/bin/qrx-apsim /usr/bin/qrx-setup \
    /usr/share/applications/io.qrx512.QrxSetup.desktop /usr/share/metainfo/io.qrx512.QrxSetup.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/qrx-setup.svg /usr/share/man/man1/qrxctl.1.gz \
    /usr/share/man/man1/qrx-apsim.1.gz /usr/share/man/man1/qrx-setup.1.gz \
    /usr/share/bash-completion/completions/qrxctl /usr/share/doc/qrx-setup/copyright; do
    grep -qx "$file" "$WORK/files" && pass || fail "the package lacks $file"
done
grep -q "/wireshark/plugins/qrx.lua$" "$WORK/files" && pass || fail "the package lacks the dissector"
if grep -Eq 'libQt6|qt\.conf|/plugins/platforms/' "$WORK/files"; then
    fail "the package carries bundled Qt: $(grep -E 'libQt6|qt\.conf|/platforms/' "$WORK/files" | head -3)"
else
    pass
fi
depends=$(dpkg-deb -f "$DEB" Depends)
grep -q "libqt6widgets6" <<< "$depends" && grep -q "libc6" <<< "$depends" && pass ||
    fail "dependencies not computed from the programs: $depends"

# --- lintian: no errors ---
lintian --no-tag-display-limit "$DEB" > "$WORK/lintian.txt" 2>&1
if grep -q '^E:' "$WORK/lintian.txt"; then
    fail "lintian errors"
    grep '^E:' "$WORK/lintian.txt"
else
    pass
fi

# --- a throw-away root ---
ROOT=$WORK/root
dpkg -x "$DEB" "$ROOT"
# Every dependency is installed on this machine (dpkg -x does not check them).
missing=""
for dep in $(sed 's/([^)]*)//g; s/|[^,]*//g; s/,/ /g' <<< "$depends"); do
    dpkg-query -W -f='${Status}' "$dep" 2> /dev/null | grep -q "install ok installed" || missing+=" $dep"
done
[ -z "$missing" ] && pass || fail "dependencies not installed:$missing"
for program in qrxctl qrx-apsim qrx-setup; do
    ldd "$ROOT/usr/bin/$program" | grep -q "not found" && fail "$program misses libraries" || pass
done
expect "qrxctl --version from the package" "$ROOT/usr/bin/qrxctl" --version
grep -q "[0-9]\.[0-9]" "$WORK/out" && pass || fail "qrxctl --version printed no version: $(cat "$WORK/out")"
expect "qrx-apsim --help from the package" "$ROOT/usr/bin/qrx-apsim" --help
grep -q "Usage: qrx-apsim" "$WORK/out" && pass || fail "qrx-apsim --help: $(head -2 "$WORK/out")"

# --- metainfo, desktop entry, manual pages ---
expect "appstreamcli validate" appstreamcli validate --no-net \
    "$ROOT/usr/share/metainfo/io.qrx512.QrxSetup.metainfo.xml"
if command -v desktop-file-validate > /dev/null; then
    expect "desktop-file-validate" desktop-file-validate "$ROOT/usr/share/applications/io.qrx512.QrxSetup.desktop"
fi
for page in qrxctl qrx-apsim qrx-setup; do
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$ROOT/usr/share/man/man1/$page.1.gz" 2>&1 > "$WORK/$page.txt")
    [ -z "$out" ] && pass || fail "man -l $page: $out"
    grep -q "^NAME" "$WORK/$page.txt" && grep -q "^SYNOPSIS" "$WORK/$page.txt" && pass ||
        fail "$page(1) lacks NAME or SYNOPSIS"
done
grep -q "station-pin" "$WORK/qrxctl.txt" && grep -q -- "--version" "$WORK/qrxctl.txt" && pass ||
    fail "qrxctl(1) does not list every command and option"

# --- bash completion from the package ---
if [ -f /usr/share/bash-completion/bash_completion ]; then
    cat > "$WORK/complete.sh" <<'EOS'
source /usr/share/bash-completion/bash_completion
source "$1"
complete_line() {
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<< "$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _qrxctl
    echo "${COMPREPLY[*]}"
}
complete_line "qrxctl s"
complete_line "qrxctl -i "
complete_line "qrxctl -i lo set-wireless --security "
complete_line "qrxctl --pass"
complete_line "qrxctl wps "
EOS
    bash "$WORK/complete.sh" "$ROOT/usr/share/bash-completion/completions/qrxctl" > "$WORK/completions" 2>&1
    expected="show set-ip set-mode set-wireless survey station-pin
$(ls /sys/class/net | sort | tr '\n' ' ' | sed 's/ $//')
none wep wpa-psk
--password --password-file
pbc pin"
    actual=$(sed -n 2p "$WORK/completions" | tr ' ' '\n' | sort | tr '\n' ' ' | sed 's/ $//')
    actual="$(sed -n 1p "$WORK/completions")
$actual
$(sed -n '3,5p' "$WORK/completions")"
    [ "$expected" = "$actual" ] && pass || { fail "completion"; diff <(echo "$expected") <(echo "$actual"); }
fi

# --- the dissector from the package loads ---
if command -v tshark > /dev/null; then
    lua=$(grep "/wireshark/plugins/qrx.lua$" "$WORK/files")
    tshark -G protocols -X "lua_script:$ROOT$lua" 2> "$WORK/tshark.err" | grep -q "^QRX-512 Setup Protocol" && pass ||
        fail "tshark does not load the packaged dissector: $(head -3 "$WORK/tshark.err")"
fi

rm -rf "$ROOT"
[ -e "$ROOT" ] && fail "the throw-away root was not removed" || pass

echo "lintian: $(grep -c '^W:' "$WORK/lintian.txt") warnings, $(grep -c '^E:' "$WORK/lintian.txt") errors"
grep '^[EW]:' "$WORK/lintian.txt"
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
