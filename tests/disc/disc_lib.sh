# Shared by the disc tests (sourced): the disc folder, the list of libraries left to the computer,
# skipping, and the checks on what a running program has loaded.
# Environment: QRX_DISC_DIR (the installed folder), QRX_SOURCE_DIR, QRX_XWDBOX_EXE.
set -u
DISC=${QRX_DISC_DIR:?}
SYSTEM_LIST="$QRX_SOURCE_DIR/cmake/disc-system-libraries.txt"
SKIP=77

# A runtime folder of this test's own: the program's single-instance marker lies there, so a copy
# started by another test at the same moment is not taken for this one.
QRX_TEST_RUNTIME=$(mktemp -d)
chmod 700 "$QRX_TEST_RUNTIME"
export XDG_RUNTIME_DIR=$QRX_TEST_RUNTIME

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Skips, or fails under QRX_REQUIRE_NETNS=1 (CI, where namespaces must work).
skip() {
  if [ "${QRX_REQUIRE_NETNS:-0}" = 1 ]; then
    fail "cannot run here (QRX_REQUIRE_NETNS=1): $*"
  fi
  echo "SKIP: $*"
  exit $SKIP
}

# The expected-system patterns without comments, for grep -E -f.
system_patterns() {
  local f
  f=$(mktemp)
  grep -v '^#' "$SYSTEM_LIST" | grep -v '^$' >"$f"
  echo "$f"
}

# No object in LD_DEBUG=files logs is a Qt, ICU or libjpeg library or a Qt plugin from outside the
# folder (the system's GL driver and what it uses may load: they belong to the computer), and the
# folder's Qt Core is the one loaded.
check_loaded_objects() {
  local bad
  bad=$(cat "$@" | grep 'calling init:' | awk '{print $NF}' | sort -u | grep -v "^$DISC/" |
    grep -E '/(libQt6[^/]*|libicu[^/]*|libjpeg[^/]*)$|/qt6/|/plugins/')
  [ -z "$bad" ] || fail "loaded from outside the disc folder: $bad"
  cat "$@" | grep 'calling init:' | grep -q "$DISC/lib/libQt6Core.so.6" || fail "the folder's Qt Core was not loaded"
}

# Runs the command in a network namespace of its own when that is permitted (only loopback there,
# and no other copy of qrx-setup to meet), otherwise as it is.
private_net() {
  if unshare --net true 2>/dev/null; then
    unshare --net "$@"
  else
    "$@"
  fi
}

# "colours N background RRGGBB box X Y W H" of an X window dump (qrx_xwdbox), within the top-left
# W x H when given.
xwd_box() {
  "$QRX_XWDBOX_EXE" "$@"
}

# A window dump is not blank: it has more than a handful of colours.
not_blank() {
  local colours
  colours=$(xwd_box "$1" | awk '{ print $2 }')
  [ "${colours:-0}" -gt 8 ]
}

# The window dumps of a test as PNG pictures in QRX_DISC_SHOTS, when that is set (ImageMagick).
keep_pictures() {
  local dump
  [ -n "${QRX_DISC_SHOTS:-}" ] && command -v convert >/dev/null || return 0
  mkdir -p "$QRX_DISC_SHOTS"
  for dump in "$@"; do
    [ -e "$dump" ] && convert "xwd:$dump" "$QRX_DISC_SHOTS/$(basename "$dump" .xwd).png"
  done
  return 0
}

# Runs the test script again inside private mount and network namespaces (--inside), with WORK a
# private folder, bounded in time; afterwards the window dumps become pictures (QRX_DISC_SHOTS).
# Skips when not root, when a tool the test uses is missing, or when namespaces cannot be made.
enter_namespaces() {
  local script=$1 tool rc
  shift
  [ "$(id -u)" = 0 ] || skip "needs root for the mount and network namespaces"
  for tool in "$@" unshare ip mount; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/bootstrap)"
  done
  unshare --mount --net true 2>/dev/null || skip "mount and network namespaces cannot be made here"
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
  export WORK
  # The namespaces end with the last process in them, and with them every mount made there.
  timeout -k 5 150 unshare --mount --net --propagation private "$script" --inside
  rc=$?
  keep_pictures "$WORK"/*.xwd
  exit $rc
}

# Inside the mount namespace: every system file of Qt (libraries, plugins), ICU and libjpeg becomes
# unreadable (an empty file bound over each library file, an empty file system over Qt's folders).
hide_system_qt() {
  local f d hidden=0
  : >"$WORK/empty"
  for f in /usr/lib/x86_64-linux-gnu/libQt6* /usr/lib/x86_64-linux-gnu/libicu* /usr/lib/x86_64-linux-gnu/libjpeg*; do
    if [ -f "$f" ] && [ ! -L "$f" ]; then
      mount --bind "$WORK/empty" "$f" || fail "could not hide $f"
      hidden=$((hidden + 1))
    fi
  done
  for d in /usr/lib/x86_64-linux-gnu/qt6 /usr/lib/qt6; do
    if [ -d "$d" ]; then
      mount -t tmpfs tmpfs "$d" || fail "could not hide $d"
    fi
  done
  [ ! -s /usr/lib/x86_64-linux-gnu/libQt6Core.so.6 ] || fail "the system's Qt Core is still readable"
  [ ! -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms ] || fail "the system's Qt plugins are still there"
  echo "hidden: $hidden library files of Qt, ICU and libjpeg, and Qt's plugin folders"
}

# The device emulator of the build (it uses the system's Qt, so it starts before the hiding), once
# it listens on the device port.
start_apsim() {
  QRX_ADAPTERS=lo "$QRX_APSIM_EXE" --devices 1 >"$WORK/apsim.log" 2>&1 &
  for _ in $(seq 100); do
    ss -Hlun 'sport = :5432' | grep -q . && return
    sleep 0.1
  done
  fail "qrx-apsim did not start: $(cat "$WORK/apsim.log")"
}

# Waits until qrx-setup's diagnostic log shows the search's answer from the emulated device and
# the end of the search (the list is filled then).
wait_device_listed() {
  local log=$1
  for _ in $(seq 300); do
    if grep -aq 'DevName=QRX-512 #1' "$log" && grep -aq 'TimerWaitTimer' "$log"; then
      return
    fi
    sleep 0.1
  done
  fail "the device list did not list the emulated device"
}

# Xvfb on a free display number (its lock file lies in the shared /tmp), with the X sockets in a
# private folder; sets DISPLAY once the server answers. -noreset: a server that resets whenever its
# last client leaves would put the pointer back in the middle of the screen between two commands.
start_xvfb() {
  mkdir -p /tmp/.X11-unix && mount -t tmpfs tmpfs /tmp/.X11-unix || fail "no private X socket folder"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.1
  done
  [ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=:$(head -1 "$WORK/display")
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && return
    sleep 0.1
  done
  fail "Xvfb does not answer on $DISPLAY"
}
