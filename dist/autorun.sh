#!/bin/sh
# Started by the desktop when this disc is inserted (after the user agrees): runs the setup
# program from the disc's own folder, so that the documents named in qrx-setup.ini are found.
cd "$(dirname "$0")" || exit 1
if [ -x ./qrx-setup ]; then
    exec ./qrx-setup "$@"
fi
# A medium mounted without program bits (a FAT stick, a noexec mount): run a copy of the whole
# folder from a private temporary place, so that the settings file and the documents stay beside
# the program.
base="${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}"
copy="$(mktemp -d "$base/qrx-setup.XXXXXX")" || exit 1
cp -R . "$copy/" || { rm -rf "$copy"; exit 1; }
chmod +x "$copy/qrx-setup" "$copy"/*.sh 2>/dev/null
"$copy/qrx-setup" "$@"
status=$?
rm -rf "$copy"
exit $status
