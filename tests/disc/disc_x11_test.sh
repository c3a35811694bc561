#!/bin/bash
# The disc folder on a computer without Qt, ICU and libjpeg: in a private mount namespace every
# system file of Qt (libraries and plugins), ICU and libjpeg is hidden (bind mounts over the files,
# an empty file system over Qt's folder), and in a private network namespace with only loopback the
# disc's qrx-setup runs under Xvfb: the launcher is painted, and the wizard, driven by X input
# events, walks to the device list, which finds the emulated device (qrx-apsim). Needs root for the
# namespaces; skips otherwise (QRX_REQUIRE_NETNS=1 turns the skip into a failure).
# Environment: QRX_DISC_DIR, QRX_SOURCE_DIR, QRX_APSIM_EXE, QRX_XWDBOX_EXE; QRX_DISC_SHOTS keeps
# the screenshots (PNG).
. "$(dirname "$0")/disc_lib.sh"

if [ "${1:-}" != --inside ]; then
  enter_namespaces "$0" Xvfb xdotool xwd xdpyinfo
fi

ip link set lo up || fail "loopback did not come up"
cleanup() {
  kill $(jobs -p) 2>/dev/null
  wait 2>/dev/null
  rm -rf "$QRX_TEST_RUNTIME"
}
trap cleanup EXIT

# A copy of the folder, with the diagnostic log switched on (the file exists).
cp -a "$DISC" "$WORK/disc"
DISC=$WORK/disc
: >"$DISC/qrx-setup.Log"

# The emulator is a program of the build (system Qt): it starts before the hiding.
start_apsim
start_xvfb 1024x768x24

hide_system_qt


QRX_ADAPTERS=lo QT_QPA_PLATFORM=xcb LD_DEBUG=files LD_DEBUG_OUTPUT="$WORK/ld" \
  "$DISC/qrx-setup" >"$WORK/qrx.log" 2>&1 &
qrx=$!

# The visible window of the program (the launcher, later the wizard), once it is there.
visible_window() {
  local id
  for _ in $(seq 150); do
    kill -0 $qrx 2>/dev/null || fail "qrx-setup ended: $(cat "$WORK/qrx.log")"
    id=$(xdotool search --onlyvisible --classname qrx-setup 2>/dev/null | tail -1)
    if [ -n "$id" ] && [ "$id" != "${1:-}" ]; then
      echo "$id"
      return
    fi
    sleep 0.1
  done
  fail "no window of qrx-setup appeared: $(cat "$WORK/qrx.log")"
}

# A dump of the window once its content has changed from the dump named in $3 (when given) and
# then stopped changing: the click before it has been handled and the page painted.
shot() {
  local id=$1 name=$2 before="" last="" now
  [ -n "${3:-}" ] && before=$(md5sum <"$WORK/$3.xwd")
  for _ in $(seq 100); do
    now=$(xwd -silent -id "$id" | md5sum)
    if [ "$now" != "$before" ] && [ "$now" = "$last" ]; then
      break
    fi
    last=$now
    sleep 0.1
  done
  [ "$now" != "$before" ] || fail "$name: the window did not change"
  xwd -silent -id "$id" >"$WORK/$name.xwd"
}

click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

launcher=$(visible_window) || exit 1
shot "$launcher" launcher
not_blank "$WORK/launcher.xwd" || fail "the launcher is blank"
xwd -silent -root >"$WORK/screen.xwd"
not_blank "$WORK/screen.xwd" || fail "the X screen is blank"
echo "launcher painted"
check_loaded_objects "$WORK/ld.$qrx"

# Setup Wizard -> licence (accept, Next) -> two tutorial pages (Next, Next) -> device list.
click "$launcher" 454 166
wizard=$(visible_window "$launcher") || exit 1
shot "$wizard" licence
click "$wizard" 31 369
click "$wizard" 544 407
shot "$wizard" tutorial1 licence
click "$wizard" 544 407
shot "$wizard" tutorial2 tutorial1
click "$wizard" 544 407
for _ in $(seq 200); do
  grep -q 'cmd=' "$WORK/apsim.log" && break
  sleep 0.1
done
grep -q 'cmd=' "$WORK/apsim.log" || fail "the device list did not search (apsim saw no request)"
wait_device_listed "$DISC/qrx-setup.Log"
shot "$wizard" devicelist tutorial2
not_blank "$WORK/devicelist.xwd" || fail "the device list is blank"
echo "device list reached"
