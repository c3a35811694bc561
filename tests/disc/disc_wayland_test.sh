#!/bin/bash
# The disc folder under a native Wayland compositor (weston), with every system file of Qt, ICU and
# libjpeg hidden as in the X11 test, in private mount and network namespaces (loopback only):
#  - weston's headless back end: qrx-setup with QT_QPA_PLATFORM=wayland maps its launcher and
#    commits its first painted frame (the Wayland protocol log shows the xdg toplevel and the
#    buffer attached and committed; the program reports the paint), loading only the folder's Qt;
#  - weston's X11 back end in Xvfb, whose input reaches the compositor's seat: a drag on the
#    launcher's background asks the compositor to move the window (xdg_toplevel.move) and the
#    window moves by the drag, and X input walks the wizard to the device list, which finds the
#    emulated device.
# Needs root for the namespaces; skips otherwise (QRX_REQUIRE_NETNS=1 turns the skip into a
# failure). Environment: as the X11 test.
. "$(dirname "$0")/disc_lib.sh"

if [ "${1:-}" != --inside ]; then
  enter_namespaces "$0" weston Xvfb xdotool xwd xdpyinfo ss
fi

ip link set lo up || fail "loopback did not come up"
cleanup() {
  kill $(jobs -p) 2>/dev/null
  wait 2>/dev/null
  rm -rf "$QRX_TEST_RUNTIME"
}
trap cleanup EXIT
[ -n "${QRX_DISC_KEEP:-}" ] && trap 'cleanup; cp -r "$WORK" "$QRX_DISC_KEEP"' EXIT

cp -a "$DISC" "$WORK/disc"
DISC=$WORK/disc
: >"$DISC/qrx-setup.Log"
export XDG_RUNTIME_DIR=$WORK/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QRX_ADAPTERS=lo QT_QPA_PLATFORM=wayland

start_apsim
start_xvfb 1280x1024x24

# A desktop of one colour without panel or animations: the only things on the screen are the
# window and weston's pointer, and a painted desktop shows that weston has drawn a frame.
desktop=402010
cat >"$WORK/weston.ini" <<INI
[core]
idle-time=0
[shell]
background-color=0xff$desktop
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
INI

# Weston's X11 back end takes the pointer's place from the X server only when the pointer enters
# its window; every later X motion reaches the compositor as a motion by so much, clamped to its
# output. An entry that weston handles before it has drawn its first frame puts its pointer at 0,0
# wherever the X pointer is, and from then on the two pointers differ (by what the clamping ate).
# So the X pointer waits outside weston's window (1024 x 768 at the top left of the screen) until
# the desktop is painted, and only then enters it.
xdotool mousemove 1279 1023
weston --backend=headless-backend.so --use-pixman --socket=qrx-headless --config="$WORK/weston.ini" \
  --width=1024 --height=768 >"$WORK/weston-headless.log" 2>&1 &
weston --backend=x11-backend.so --use-pixman --socket=qrx-x11 --config="$WORK/weston.ini" \
  --width=1024 --height=768 >"$WORK/weston-x11.log" 2>&1 &

# The compositors are up, and the X11 one shows its desktop (its shell client is running).
ready=0
for _ in $(seq 150); do
  if [ -S "$XDG_RUNTIME_DIR/qrx-headless" ] && [ -S "$XDG_RUNTIME_DIR/qrx-x11" ]; then
    xwd -silent -root >"$WORK/desktop.xwd"
    read -r _ _ _ background _ < <(xwd_box "$WORK/desktop.xwd" 1024 768)
    if [ "$background" = $desktop ]; then
      ready=1
      break
    fi
  fi
  sleep 0.1
done
[ $ready = 1 ] || fail "weston did not start: $(cat "$WORK"/weston-*.log)"

# The pointer enters at 500,400, and weston draws its own pointer there (a small box on the desktop
# that holds that point). The pointer rests there whenever a picture of a window is taken: every
# place the shell may give a 600 x 450 window covers that point, so the pointer never widens the
# window's box on the screen.
xdotool mousemove 500 400
entered=0
for _ in $(seq 100); do
  xwd -silent -root >"$WORK/desktop.xwd"
  read -r _ _ _ _ _ px py pw ph < <(xwd_box "$WORK/desktop.xwd" 1024 768)
  if [ "$pw" -gt 0 ] && [ "$pw" -lt 64 ] && [ "$ph" -lt 64 ] && [ "$px" -le 500 ] && [ "$py" -le 400 ] &&
    [ $((px + pw)) -gt 500 ] && [ $((py + ph)) -gt 400 ]; then
    entered=1
    break
  fi
  sleep 0.1
done
[ $entered = 1 ] || fail "weston's pointer is not at the X pointer's 500,400 (box $px $py $pw $ph)"

hide_system_qt

# 1. The headless back end: the launcher's toplevel is configured and a painted buffer is attached
# and committed to its surface.
WAYLAND_DISPLAY=qrx-headless WAYLAND_DEBUG=1 LD_DEBUG=files LD_DEBUG_OUTPUT="$WORK/ld" \
  "$DISC/qrx-setup" >"$WORK/headless.log" 2>&1 &
headless=$!
mapped=0
for _ in $(seq 150); do
  if grep -q 'xdg_toplevel@[0-9]*\.configure(' "$WORK/headless.log" &&
    grep -A3 'wl_surface@[0-9]*\.attach(wl_buffer@' "$WORK/headless.log" | grep -q 'wl_surface@[0-9]*\.commit()'; then
    mapped=1
    break
  fi
  sleep 0.1
done
kill $headless 2>/dev/null
wait $headless 2>/dev/null
[ $mapped = 1 ] || fail "the launcher was not mapped on the headless compositor: $(tail -20 "$WORK/headless.log")"
grep -q 'xdg_toplevel@[0-9]*\.set_title("QRX-512 Setup Wizard")' "$WORK/headless.log" || fail "no launcher toplevel"
check_loaded_objects "$WORK"/ld.*
grep -h 'calling init:' "$WORK"/ld.* | grep -q "$DISC/lib/plugins/platforms/libqwayland-generic.so" ||
  fail "the folder's Wayland platform plugin was not used"
echo "headless: launcher mapped and painted"

# 2. The X11 back end: the window on the screen, where the compositor put it.
WAYLAND_DISPLAY=qrx-x11 WAYLAND_DEBUG=1 "$DISC/qrx-setup" >"$WORK/qrx.log" 2>&1 &
qrx=$!

# The box "X Y W H" of the program's window on the screen: once it is the box $2 when that is
# given, otherwise once a 600 x 450 box other than $1 is the same in two pictures in a row.
window_box() {
  local last="" now box
  for _ in $(seq 150); do
    kill -0 $qrx 2>/dev/null || fail "qrx-setup ended: $(tail -20 "$WORK/qrx.log")"
    xwd -silent -root >"$WORK/now.xwd"
    now=$(xwd_box "$WORK/now.xwd" 1024 768)
    box=${now#* box }
    if { [ -n "${2:-}" ] && [ "$box" = "$2" ]; } ||
      { [ -z "${2:-}" ] && [ "$now" = "$last" ] && [ "${box#* * }" = "600 450" ] && [ "$box" != "${1:-}" ]; }; then
      echo "$box"
      return
    fi
    last=$now
    sleep 0.1
  done
  fail "no window at ${2:-a place of its own} on the screen (last: $last)"
}

# The program's protocol log: its length, and the wait until a line after its first $1 lines
# matches the pattern $2 (the compositor has answered an input), or the failure $3.
log_lines() {
  wc -l <"$WORK/qrx.log"
}
wait_log() {
  for _ in $(seq 100); do
    tail -n +$(($1 + 1)) "$WORK/qrx.log" | grep -Eq "$2" && return
    sleep 0.1
  done
  fail "$3 (last events: $(grep -E 'wl_pointer@|xdg_toplevel@' "$WORK/qrx.log" | tail -5))"
}

read -r x y w h < <(window_box) || exit 1
[ "$w $h" = "600 450" ] || fail "the launcher is $w x $h on the screen"
cp "$WORK/now.xwd" "$WORK/wayland-launcher.xwd"
not_blank "$WORK/wayland-launcher.xwd" || fail "the launcher is blank"
echo "x11 back end: launcher at $x,$y"

# Drag by the background (left of the picture's menu), 100 to the right and 60 down. Each step
# waits for what the program hears from the compositor: the pointer at 40,40 on its window, the
# press, and, after the first motion, its request to move the window and the compositor's taking
# of the pointer for the move; only then do the other motions and the release follow, so that the
# compositor moves the window by the whole drag.
at=$(log_lines)
xdotool mousemove $((x + 40)) $((y + 40))
wait_log "$at" 'wl_pointer@[0-9]+\.(enter|motion)\(.*, 40\.0+, 40\.0+\)' "the pointer did not reach the launcher at 40,40"
at=$(log_lines)
xdotool mousedown 1
wait_log "$at" 'wl_pointer@[0-9]+\.button\(.*, 272, 1\)' "the press did not reach the launcher"
at=$(log_lines)
xdotool mousemove $((x + 50)) $((y + 46))
wait_log "$at" 'xdg_toplevel@[0-9]+\.move\(wl_seat@' "the program did not ask the compositor to move the window"
wait_log "$at" 'wl_pointer@[0-9]+\.leave\(' "the compositor did not take the pointer for the move"
for i in 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove $((x + 40 + i * 10)) $((y + 40 + i * 6))
done
xdotool mouseup 1
read -r x2 y2 w2 h2 < <(window_box "" "$((x + 100)) $((y + 60)) 600 450") || exit 1
cp "$WORK/now.xwd" "$WORK/wayland-moved.xwd"
echo "launcher moved by the compositor to $x2,$y2"

# A click at X Y on the screen, then the wait until the screen has changed and is still again.
click_and_wait() {
  local before last="" now
  before=$(xwd -silent -root | md5sum)
  xdotool mousemove "$1" "$2" click 1
  for _ in $(seq 100); do
    now=$(xwd -silent -root | md5sum)
    if [ "$now" != "$before" ] && [ "$now" = "$last" ]; then
      return
    fi
    last=$now
    sleep 0.1
  done
  fail "nothing changed on the screen after the click at $1,$2"
}

# Setup Wizard -> licence (accept, Next) -> two tutorial pages (Next, Next) -> device list. The
# launcher hides and the wizard window appears where the compositor puts it.
click_and_wait $((x2 + 454)) $((y2 + 166))
xdotool mousemove 500 400
read -r x y w h < <(window_box "$x2 $y2 $w2 $h2") || exit 1
[ "$w $h" = "600 450" ] || fail "the wizard is $w x $h on the screen"
cp "$WORK/now.xwd" "$WORK/wayland-licence.xwd"
click_and_wait $((x + 31)) $((y + 369))
for page in licence tutorial1 tutorial2; do
  click_and_wait $((x + 544)) $((y + 407)) || fail "no page after $page"
done
wait_device_listed "$DISC/qrx-setup.Log"
xdotool mousemove 500 400
read -r x y w h < <(window_box) || exit 1
cp "$WORK/now.xwd" "$WORK/wayland-devicelist.xwd"
echo "device list reached"
