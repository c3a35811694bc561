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

# A black desktop without panel or animations, so that the only thing on the screen is the window.
cat >"$WORK/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
background-color=0xff000000
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
INI
weston --backend=headless-backend.so --use-pixman --socket=qrx-headless --config="$WORK/weston.ini" \
  --width=1024 --height=768 >"$WORK/weston-headless.log" 2>&1 &
weston --backend=x11-backend.so --use-pixman --socket=qrx-x11 --config="$WORK/weston.ini" \
  --width=1024 --height=768 >"$WORK/weston-x11.log" 2>&1 &

# The compositors are up, and the X11 one shows its black desktop (its shell client is running) in
# its 1024 x 768 window at the top left of the X screen, black but for the pointer. The pointer
# rests at 500,400 whenever a picture is taken: every place the shell may give a 600 x 450 window
# covers that point, so the pointer never widens the window's box on the screen.
ready=0
for _ in $(seq 150); do
  if [ -S "$XDG_RUNTIME_DIR/qrx-headless" ] && [ -S "$XDG_RUNTIME_DIR/qrx-x11" ]; then
    xdotool mousemove 500 400
    xwd -silent -root >"$WORK/desktop.xwd"
    read -r _ _ _ _ _ w h < <(xwd_box "$WORK/desktop.xwd" 1024 768)
    if [ "${w:-999}" -lt 64 ] && [ "${h:-999}" -lt 64 ]; then
      ready=1
      break
    fi
  fi
  sleep 0.1
done
[ $ready = 1 ] || fail "weston did not start: $(cat "$WORK"/weston-*.log)"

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

# The box of the window (600 x 450) on the screen once it is painted and still, and other than
# the box given: "X Y W H".
window_box() {
  local last="" now box
  for _ in $(seq 150); do
    kill -0 $qrx 2>/dev/null || fail "qrx-setup ended: $(tail -20 "$WORK/qrx.log")"
    xwd -silent -root >"$WORK/now.xwd"
    now=$(xwd_box "$WORK/now.xwd" 1024 768)
    box=${now#* box }
    if [ "$now" = "$last" ] && [ "${box#* * }" = "600 450" ] && [ "$box" != "${1:-}" ]; then
      echo "$box"
      return
    fi
    last=$now
    sleep 0.1
  done
  fail "no still window on the screen (last: $last)"
}

read -r x y w h < <(window_box) || exit 1
[ "$w $h" = "600 450" ] || fail "the launcher is $w x $h on the screen"
cp "$WORK/now.xwd" "$WORK/wayland-launcher.xwd"
not_blank "$WORK/wayland-launcher.xwd" || fail "the launcher is blank"
echo "x11 back end: launcher at $x,$y"

# Drag by the background (left of the picture's menu), 100 to the right and 60 down.
xdotool mousemove $((x + 40)) $((y + 40)) mousedown 1
for i in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove $((x + 40 + i * 10)) $((y + 40 + i * 6))
  sleep 0.02
done
xdotool mouseup 1
read -r x2 y2 w2 h2 < <(window_box "$x $y $w $h") || exit 1
[ "$x2 $y2" = "$((x + 100)) $((y + 60))" ] || fail "the drag moved the launcher to $x2,$y2, not $((x + 100)),$((y + 60))"
grep -q 'xdg_toplevel@[0-9]*\.move(wl_seat@' "$WORK/qrx.log" || fail "the program did not ask the compositor to move the window"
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
