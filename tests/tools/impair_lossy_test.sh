#!/usr/bin/env bash
# qrxctl against the emulator through a lossy network: three network namespaces this test makes
# (the client's, the relay's and the device's) joined by two veth pairs, with qrx-impair
# forwarding between the pairs and losing a share of the device's replies. Nothing leaves the
# namespaces: the addresses exist only inside them and the relay's adapters have none.
#
# The kernel's network emulator (tc netem) is not used: the relay impairs the traffic itself, with
# a fixed seed so every run replays the same decisions. With 20 % of the replies lost, qrxctl's
# retries must bring at least 9 of 10 set-wireless runs to success, each checked in the
# emulator's state file.
#
# Usage: impair_lossy_test.sh QRXCTL QRX_APSIM QRX_IMPAIR [RUNS]
# For measuring by hand: QRX_IMPAIR_SEED (default 1616), QRX_IMPAIR_ARGS (the relay's impairment
# options, default "--b-to-a loss=20") and QRX_CTL_RETRIES (qrxctl's --retries, default its own).
# Needs root and "ip netns"; skipped (exit 77) otherwise, unless QRX_REQUIRE_NETNS=1.
set -uo pipefail

QRXCTL=$1
APSIM=$2
IMPAIR=$3
RUNS=${4:-10}
SEED=${QRX_IMPAIR_SEED:-1616}
read -r -a IMPAIR_ARGS <<< "${QRX_IMPAIR_ARGS:---b-to-a loss=20}"
RETRIES=()
[ -n "${QRX_CTL_RETRIES:-}" ] && RETRIES=(--retries "$QRX_CTL_RETRIES")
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
command -v ip > /dev/null || skip "ip is not installed"

WORK=$(mktemp -d)
C="qrxlc$$" # client
M="qrxlm$$" # relay
D="qrxld$$" # device
NET="10.97.$(($$ % 250 + 1))"
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2> /dev/null
    done
    for pid in "${PIDS[@]}"; do
        wait "$pid" 2> /dev/null
    done
    [ -s "$WORK/impair.out" ] && grep '^IMPAIR' "$WORK/impair.out"
    for ns in "$C" "$M" "$D"; do
        ip netns del "$ns" 2> /dev/null
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

why=$(ip netns add "$C" 2>&1) || skip "ip netns is not permitted here: $why"
ip netns add "$M" || skip "cannot make a second namespace"
ip netns add "$D" || skip "cannot make a third namespace"
set -e
ip -n "$C" link add qc0 type veth peer name qm0 netns "$M"
ip -n "$D" link add qd0 type veth peer name qm1 netns "$M"
ip -n "$C" addr add "$NET.2/24" dev qc0
ip -n "$D" addr add "$NET.1/24" dev qd0
ip -n "$D" addr add "$NET.11/24" dev qd0
for pair in "$C qc0" "$M qm0" "$M qm1" "$D qd0" "$C lo" "$M lo" "$D lo"; do
    set -- $pair
    ip -n "$1" link set "$2" up
done
set +e
# Which impairment this run uses: the relay always (its seed replays every decision); the kernel's
# emulator is only probed, inside the relay's namespace, and named.
if ! command -v tc > /dev/null; then
    netem="tc is not installed"
elif why=$(ip netns exec "$M" tc qdisc add dev lo root netem loss 0% 2>&1); then
    netem="present (not used: the relay is seeded)"
else
    netem="unavailable (${why%%$'\n'*})"
fi
echo "network: qrx-impair relay, seed $SEED, ${IMPAIR_ARGS[*]}; kernel netem $netem"

wait_for() { # wait_for FILE TEXT: up to 20 s for a process to say it is ready
    for _ in $(seq 200); do
        grep -q "$2" "$1" 2> /dev/null && return 0
        sleep 0.1
    done
    echo "FAIL: no \"$2\" in $1"
    cat "$1"
    exit 1
}

ip netns exec "$M" "$IMPAIR" --a qm0 --b qm1 --seed "$SEED" "${IMPAIR_ARGS[@]}" --time-limit 900 \
    > "$WORK/impair.out" 2>&1 &
PIDS+=($!)
wait_for "$WORK/impair.out" "IMPAIR b-to-a"
ip netns exec "$D" "$APSIM" --address-base "$NET.11" --time-scale 0.05 --allow-broadcast \
    --state "$WORK/state.json" > "$WORK/apsim.out" 2>&1 &
PIDS+=($!)
wait_for "$WORK/apsim.out" "READY"

# qrxctl finds the namespace's adapter itself (a real broadcast on the client's veth).
ctl() {
    ip netns exec "$C" env -u QRX_ADAPTERS -u QRX_PASSWORD QRX_TIME_SCALE=0.05 \
        timeout 120 "$QRXCTL" --wait 600 "${RETRIES[@]}" "$@"
}

failures=0
if ! ctl --json show > "$WORK/show.json" 2> "$WORK/show.err"; then
    echo "FAIL: show through the lossy relay"
    cat "$WORK/show.err"
    failures=$((failures + 1))
fi

ok=0
for k in $(seq "$RUNS"); do
    ssid="lossy-$k"
    if ctl set-wireless --ssid "$ssid" --security wpa-psk --key "passphrase $k" > "$WORK/set.out" 2>&1 \
        && grep -q "\"ssid\": *\"$ssid\"" "$WORK/state.json"; then
        ok=$((ok + 1))
    else
        echo "run $k failed:"
        sed 's/^/  /' "$WORK/set.out"
    fi
done
echo "set-wireless: $ok of $RUNS runs succeeded and were verified"
[ $((ok * 10)) -ge $((RUNS * 9)) ] || failures=$((failures + 1))
[ "$failures" -eq 0 ] && echo "PASS" || echo "FAIL"
exit $((failures > 0))
