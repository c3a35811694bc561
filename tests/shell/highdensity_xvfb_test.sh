#!/usr/bin/env bash
# The shell's high-density checks on a 192-dpi X screen: Xvfb at 192 dpi publishing Xft.dpi 192,
# as a desktop scaled to 200 % does, and the xcb platform, from which Qt takes a device pixel ratio
# of 2. The checks must run there, not skip.
#   highdensity_xvfb_test.sh <qrx_tests_shell>
set -euo pipefail
TESTS=$1
if ! command -v Xvfb >/dev/null || ! command -v xprop >/dev/null; then
  echo "SKIP: Xvfb or xprop is missing (scripts/bootstrap installs them)"
  exit 77
fi
WORK=$(mktemp -d)
XVFB=""
cleanup() {
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# -noreset: the resource property set below outlives the client that sets it.
Xvfb -displayfd 3 -dpi 192 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$WORK/display" \
  >"$WORK/xvfb.log" 2>&1 &
XVFB=$!
for _ in $(seq 100); do
  [ -s "$WORK/display" ] && break
  sleep 0.1
done
[ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
export DISPLAY=:$(head -1 "$WORK/display")
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')" \
  || fail "cannot publish Xft.dpi on $DISPLAY"

unset QT_SCALE_FACTOR
QT_QPA_PLATFORM=xcb "$TESTS" --gtest_filter='*HighDensity*' >"$WORK/out" 2>&1 || {
  cat "$WORK/out"
  fail "the high-density checks failed on the 192-dpi screen"
}
cat "$WORK/out"
if grep -q 'SKIPPED \].*\(KeepsItsLogicalLayout\|TwiceFinerPictures\)' "$WORK/out"; then
  fail "the 192-dpi screen did not give a device pixel ratio of 2"
fi
echo "high-density checks passed on a 192-dpi X screen"
