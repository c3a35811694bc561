#!/usr/bin/env bash
# Captures a real exchange of qrxctl with the emulator (every qrxctl command) and decodes it with the Wireshark dissector.
#
# Everything runs inside a network namespace this test makes (loopback only), so no datagram can
# leave the machine: qrx-apsim, qrxctl -i lo and tcpdump -i lo all run in it. The capture is then
# decoded by tshark with tools/wireshark/qrx.lua, with and without the administrator password, and
# the decoded fields are compared with what qrxctl sent and printed. Crafted malformed datagrams
# must be flagged, never break the dissector.
#
# Usage: wireshark_capture_test.sh QRXCTL QRX_APSIM DISSECTOR
# Needs root, "ip netns", tcpdump and tshark; skipped (exit 77) otherwise, unless
# QRX_REQUIRE_NETNS=1: then a missing piece is a failure.
set -uo pipefail

QRXCTL=$1
APSIM=$2
LUA=$3
PASSWORD='s3cret pw'
SKIP=77

skip() {
    if [ "${QRX_REQUIRE_NETNS:-0}" = 1 ]; then
        echo "FAIL: $* (QRX_REQUIRE_NETNS=1)"
        exit 1
    fi
    echo "SKIP: $*"
    exit $SKIP
}

[ "$(id -u)" -eq 0 ] || skip "needs root for ip netns"
for tool in ip tcpdump tshark; do
    command -v $tool > /dev/null || skip "$tool is not installed"
done

WORK=$(mktemp -d)
NS="qrxws$$"
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2> /dev/null
    done
    for pid in "${PIDS[@]}"; do
        wait "$pid" 2> /dev/null
    done
    ip netns del "$NS" 2> /dev/null
    [ -n "${QRX_KEEP_CAPTURE:-}" ] && cp "$WORK/cap.pcap" "$QRX_KEEP_CAPTURE"
    rm -rf "$WORK"
}
trap cleanup EXIT

why=$(ip netns add "$NS" 2>&1) || skip "ip netns is not permitted here: $why"
ip -n "$NS" link set lo up || skip "cannot bring up loopback in the namespace"

in_ns() { ip netns exec "$NS" "$@"; }

failures=0
passes=0
check() { # check NAME EXPECTED ACTUAL
    if [ "$2" = "$3" ]; then
        passes=$((passes + 1))
    else
        failures=$((failures + 1))
        printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
    fi
}

wait_for() { # wait_for FILE TEXT: up to 20 s for a process to say it is ready
    for _ in $(seq 200); do
        grep -q "$2" "$1" 2> /dev/null && return 0
        sleep 0.1
    done
    echo "FAIL: no \"$2\" in $1"
    cat "$1"
    exit 1
}

# -Z root: the capture file stays in this test's private folder.
ip netns exec "$NS" tcpdump -i lo -U -Z root -w "$WORK/cap.pcap" udp > "$WORK/tcpdump.out" 2>&1 &
TCPDUMP=$!
PIDS+=($TCPDUMP)
wait_for "$WORK/tcpdump.out" "listening on"
ip netns exec "$NS" "$APSIM" --password "$PASSWORD" --time-scale 0.01 > "$WORK/apsim.out" 2>&1 &
PIDS+=($!)
wait_for "$WORK/apsim.out" "READY"

ctl() { in_ns env QRX_TIME_SCALE=0.05 QRX_PASSWORD="$PASSWORD" "$QRXCTL" -i lo --wait 800 "$@"; }
set -e
ctl discover > "$WORK/discover.txt"
ctl show > "$WORK/show.txt"
ctl set-wireless --ssid office --security wpa-psk --key "correct horse" --wpa-mode wpa2 > /dev/null
ctl wps pbc > "$WORK/wps.txt"
ctl survey > "$WORK/survey.txt"
ctl wps pin 12345670 > "$WORK/wps-pin.txt"
ctl set-ip dhcp > /dev/null
ctl set-mode bridge > /dev/null
ctl station-pin > "$WORK/pin.txt"
ctl wps pin --ssid HomeNet > "$WORK/wps-bridge.txt"
# Malformed datagrams to the device port: too short, wrong magic, a length that disagrees with the
# datagram, a discovery reply whose item runs past the payload, and noise after a good header.
# One write per datagram: printf may write a format in pieces.
crafted() { printf "$1" > "$WORK/datagram" && cat "$WORK/datagram" > /dev/udp/127.0.0.1/5432; }
export WORK
export -f crafted
in_ns bash -c '
    crafted "SWP12345\x02\x02\x51\x52\x00\x00"
    crafted "SWQ12345\x02\x02\x51\x52\x00\x00\x01\x00\x00\x00"
    crafted "SWP12345\x02\x02\x51\x52\x00\x00\x01\x00\x00\x0a\x01"
    crafted "SWP12345\x02\x02\x51\x52\x00\x00\x01\x00\x00\x05\x01\xc8AAA"
    crafted "SWP12345\x02\x02\x51\x52\x00\x00\x01\x03\x00\x08\xff\xfe\x00\x91\x05\x07\x01\x02"
    crafted "SWP12345\x02\x02\x51\x52\x00\x00\x01\x07\x00\x34$(head -c 52 /dev/zero | tr "\0" "\377")"
'
set +e
# Stop the capture once it holds the six crafted datagrams (up to 10 s).
for _ in $(seq 100); do
    n=$(tcpdump -r "$WORK/cap.pcap" 'udp dst port 5432 and not udp src port 5433' 2> /dev/null | wc -l)
    [ "$n" -ge 6 ] && break
    sleep 0.1
done
kill -INT $TCPDUMP
wait $TCPDUMP
grep -q "packets captured" "$WORK/tcpdump.out" || { echo "FAIL: tcpdump did not finish"; exit 1; }

MAC=02:51:52:00:00:01
REAL='(udp.srcport == 5433 || udp.dstport == 5433)'
# Fields of the frames that match FILTER, one line per frame, fields separated by '|'.
decode() { # decode PREFS FILTER FIELD...
    local prefs=$1 filter=$2
    shift 2
    local args=()
    for field in "$@"; do args+=(-e "$field"); done
    tshark -r "$WORK/cap.pcap" -X "lua_script:$LUA" $prefs -Y "$filter" -T fields -E separator='|' \
        "${args[@]}" 2> "$WORK/tshark.err"
}
WITH=(-o "qrx.password:$PASSWORD")
decode_pw() { local filter=$1; shift; tshark -r "$WORK/cap.pcap" -X "lua_script:$LUA" "${WITH[@]}" \
    -Y "$filter" -T fields -E separator='|' $(printf -- '-e %s ' "$@") 2>> "$WORK/tshark.err"; }

# --- without the password: header decoded, payload flagged as enciphered ---
check "header of a reply" "SWP12345|2|$MAC|1|3" \
    "$(decode "" 'qrx.command == 1 && qrx.direction == "reply"' qrx.magic qrx.version qrx.mac qrx.command qrx.length | head -1)"
check "discovery stays readable" "QRX-512 #1" \
    "$(decode "" "$REAL && qrx.command == 0 && qrx.direction == \"reply\"" qrx.device_name | sort -u)"
undecoded=$(decode "" 'qrx.command != 0 && qrx.length > 0 && qrx.version == 2 && !qrx.enciphered.note && !qrx.malformed' frame.number)
check "every enciphered payload is said to be enciphered" "" "$undecoded"
check "nothing deciphered without the password" "" "$(decode "" 'qrx.result || qrx.ssid' frame.number)"

# --- with the password: every command decoded ---
check "login request" "$MAC|QRX-512 Unit has been verified here; Marked (m) Dareri Group Ltd. No part may be reused ok." \
    "$(decode_pw 'qrx.command == 1 && qrx.direction == "request"' qrx.device_mac qrx.auth_phrase | sort -u)"
check "login replies" "1" "$(decode_pw 'qrx.command == 1 && qrx.direction == "reply"' qrx.result | sort -u)"
check "logout replies" "1" "$(decode_pw 'qrx.command == 2 && qrx.direction == "reply"' qrx.result | sort -u)"
check "get-config request" "0" "$(decode_pw 'qrx.command == 3 && qrx.direction == "request"' qrx.get_all | grep . | sort -u)"

# The first configuration reply against what "show" printed.
first=$(decode_pw 'qrx.command == 3 && qrx.direction == "reply"' qrx.device_mode qrx.ip_mode qrx.lan_ip \
    qrx.lan_netmask qrx.ssid qrx.channels qrx.std_ch qrx.security qrx.wps_pin_number | head -1)
shown() { sed -n "s/^$1: *//p" "$WORK/show.txt"; }
check "configuration reply" \
    "1|0|$(shown 'IP address')|$(shown 'Subnet mask')|$(shown SSID)|$(shown 'Channels offered')|0|0|$(shown 'WPS PIN')" \
    "$first"

check "set-wireless request" "office|0|9|2|1|1|correct horse" \
    "$(decode_pw 'qrx.command == 4 && qrx.direction == "request" && qrx.ssid' qrx.ssid qrx.std_ch qrx.wl_mode \
        qrx.security qrx.wpa_mode qrx.wpa_cipher qrx.wpa_psk)"
check "wps request" "1" "$(decode_pw 'qrx.command == 4 && qrx.direction == "request" && qrx.wps_pbc' frame.number | wc -l)"
check "wps PIN requests" "12345670 HomeNet" \
    "$(decode_pw 'qrx.command == 4 && qrx.direction == "request" && qrx.wps_pin' qrx.wps_pin | tr '\n' ' ' | sed 's/ $//')"
check "set-ip request" "1" "$(decode_pw 'qrx.command == 4 && qrx.direction == "request" && qrx.ip_mode' qrx.ip_mode)"
check "set-mode request" "2" "$(decode_pw 'qrx.command == 4 && qrx.direction == "request" && qrx.device_mode' qrx.device_mode)"
check "set-config replies" "1" "$(decode_pw 'qrx.command == 4 && qrx.direction == "reply"' qrx.result | sort -u)"

# WPS events of the three runs: the codes and texts qrxctl printed, in order.
expected_wps=$(cat "$WORK/wps.txt" "$WORK/wps-pin.txt" "$WORK/wps-bridge.txt" |
    sed -n 's/^WPS status \([0-9]*\): \(.*\)$/Event, WPS \1 \2/p')
check "wps events" "$expected_wps" "$(decode_pw 'qrx.command == 6' _ws.col.Info)"

# Survey: SSID, channel and signal of each access point qrxctl listed.
expected_survey=$(awk 'NR > 1 { sub("%", "", $3); print $1 " " $2 " " $3 }' "$WORK/survey.txt" | sort)
actual_survey=$(decode_pw "$REAL && qrx.command == 7 && qrx.direction == \"reply\"" qrx.survey.ssid qrx.survey.channel \
    qrx.survey.signal | awk -F'|' '{ n = split($1, s, ","); split($2, c, ","); split($3, g, ",");
        for (i = 1; i <= n; i++) print s[i] " " c[i] " " g[i] }' | sort)
check "survey entries" "$expected_survey" "$actual_survey"
check "survey security of HomeNet" "3|3|1" \
    "$(decode_pw 'qrx.command == 7 && qrx.direction == "reply"' qrx.survey.ssid qrx.survey.encryption \
        qrx.survey.authentication qrx.survey.wps | awk -F'|' '{ n = split($1, s, ","); split($2, e, ",");
            split($3, a, ","); split($4, w, ","); for (i = 1; i <= n; i++) if (s[i] == "HomeNet")
            print e[i] "|" a[i] "|" w[i] }')"
check "station PIN" "$(cat "$WORK/pin.txt")" \
    "$(decode_pw 'qrx.command == 8 && qrx.direction == "reply"' qrx.wps_pin | sort -u)"

# --- malformed datagrams: flagged, decoding goes on, no Lua error ---
CRAFTED='udp.dstport == 5432 && udp.srcport != 5433'
check "crafted datagrams reach the dissector" "6" "$(decode_pw "$CRAFTED && qrx" frame.number | wc -l)"
check "malformed datagrams flagged" "5" \
    "$(decode_pw "$CRAFTED && (qrx.malformed || qrx.wrong_key)" frame.number | wc -l)"
check "item past the payload" "not enough bytes in buffer" \
    "$(decode_pw "$CRAFTED && qrx.command == 0" _ws.expert.message | grep -o 'not enough bytes in buffer')"
all=$(tshark -r "$WORK/cap.pcap" -X "lua_script:$LUA" "${WITH[@]}" -V 2>&1)
if grep -qi "lua error\|dissector bug" <<< "$all"; then
    failures=$((failures + 1))
    echo "FAIL: the dissector raised an error:"
    grep -i -m5 "lua error\|dissector bug" <<< "$all"
else
    passes=$((passes + 1))
fi
if [ -s "$WORK/tshark.err" ] && grep -v "Running as user" "$WORK/tshark.err" | grep -q .; then
    failures=$((failures + 1))
    echo "FAIL: tshark complained:"
    grep -v "Running as user" "$WORK/tshark.err" | head -5
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
