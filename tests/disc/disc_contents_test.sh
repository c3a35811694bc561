#!/bin/bash
# The disc folder made by `cmake --install`: what it carries, its size, that every ELF file in it
# finds its libraries in the folder or among the ones the folder expects on the computer, that the
# programs load no Qt, ICU or libjpeg file and no Qt plugin from outside even when the environment
# points at the system's (QT_PLUGIN_PATH, QT_QPA_PLATFORM_PLUGIN_PATH, LD_LIBRARY_PATH), and that
# the desktop entry starts the program with and without the %k its desktop may give.
# Environment: QRX_DISC_DIR, QRX_SOURCE_DIR.
. "$(dirname "$0")/disc_lib.sh"

for f in qrx-setup qrxctl qt.conf autorun.sh qrx-setup.desktop lib/libQt6Core.so.6 lib/libicuuc.so.72 \
  lib/libjpeg.so.62 lib/plugins/platforms/libqxcb.so lib/plugins/platforms/libqwayland-generic.so \
  lib/plugins/platforms/libqoffscreen.so lib/plugins/wayland-shell-integration/libxdg-shell.so \
  lib/plugins/imageformats/libqjpeg.so; do
  [ -e "$DISC/$f" ] || fail "the folder lacks $f"
done

size=$(du -sm "$DISC" | cut -f1)
echo "size: $size MB"
[ "$size" -lt 100 ] || fail "the folder takes $size MB (at most 99)"

# Direct needs of every ELF file: carried in lib/ or expected on the computer; and ldd resolves
# everything, the carried names inside the folder.
patterns=$(system_patterns)
trap 'rm -f "$patterns"; rm -rf "$QRX_TEST_RUNTIME"' EXIT
count=0
while read -r elf; do
  count=$((count + 1))
  for need in $(readelf -d "$elf" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    if [ -e "$DISC/lib/$need" ]; then
      continue
    fi
    echo "$need" | grep -qE -f "$patterns" || fail "$elf needs $need, neither carried nor expected"
  done
  out=$(ldd "$elf" 2>&1) || fail "ldd $elf: $out"
  echo "$out" | grep -q 'not found' && fail "ldd $elf: $(echo "$out" | grep 'not found')"
  echo "$out" | awk '$2 == "=>" { print $1, $3 }' | while read -r name path; do
    if [ -e "$DISC/lib/$name" ]; then
      case "$(readlink -f "$path")" in
        "$(readlink -f "$DISC")"/*) ;;
        *) fail "$elf: $name resolves to $path, not to the folder's copy" ;;
      esac
    fi
  done || exit 1
done < <(find "$DISC" -type f \( -name '*.so*' -o -name qrx-setup -o -name qrxctl \))
echo "ELF files checked: $count"

# The programs with the environment pointing at the system's Qt.
QT=$(dirname "$(readlink -f /usr/lib/x86_64-linux-gnu/libQt6Core.so.6 2>/dev/null || echo /usr/lib/x)")
WORK=$(mktemp -d)
trap 'rm -f "$patterns"; rm -rf "$WORK" "$QRX_TEST_RUNTIME"' EXIT
export QT_PLUGIN_PATH=$QT/qt6/plugins QT_QPA_PLATFORM_PLUGIN_PATH=$QT/qt6/plugins/platforms
export LD_LIBRARY_PATH=$QT QT_QPA_PLATFORM=offscreen QRX_ADAPTERS=lo QRX_BENCH_EXIT_ON_SHOWN=1
out=$(LD_DEBUG=files LD_DEBUG_OUTPUT="$WORK/setup" private_net timeout 60 "$DISC/qrx-setup" 2>&1)
echo "$out" | grep -q '^SHOWN$' || fail "qrx-setup did not show its launcher: $out"
check_loaded_objects "$WORK"/setup.*
out=$(LD_DEBUG=files LD_DEBUG_OUTPUT="$WORK/ctl" timeout 60 "$DISC/qrxctl" --version 2>&1)
echo "$out" | grep -q '^qrxctl ' || fail "qrxctl --version: $out"
check_loaded_objects "$WORK"/ctl.*
echo "no system Qt, ICU or libjpeg loaded"
unset LD_LIBRARY_PATH QT_PLUGIN_PATH QT_QPA_PLATFORM_PLUGIN_PATH

# The desktop entry's command, as the desktop runs it: with %k the entry's path (started from
# elsewhere), and with no %k at all (started from the folder, as `gio launch` does).
exec_line=$(sed -n 's/^Exec=//p' "$DISC/qrx-setup.desktop" | sed 's/\\\\/\\/g')
[ -n "$exec_line" ] || fail "the desktop entry has no Exec line"
for k in "'$DISC/qrx-setup.desktop'" ""; do
  dir=/
  [ -z "$k" ] && dir=$DISC
  command=${exec_line//%k/$k}
  out=$(cd "$dir" && private_net timeout 60 sh -c "$command" 2>&1)
  echo "$out" | grep -q '^SHOWN$' || fail "the desktop entry (%k=${k:-none}, from $dir) did not start qrx-setup: $out"
done
echo "desktop entry starts the program with and without %k"
