// Fuzz target: the emulator's receive path, from a datagram to the device's state change. The
// emulator runs offline (no socket, nothing sent) with two devices; the input is a series of
// datagrams, each "flags, length (2 bytes, big-endian), bytes". Flags pick the destination
// (broadcast, device 1, device 2, another address), the port it came in on (device port or the
// login port of the configuration), the sender's port, and whether the harness enciphers the
// bytes with the device password first (so the fuzzer can work on plain requests after a login).
#include "protocol/codec/packet.h"
#include "simulator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kDevice1 = 0x7F000101; // 127.0.1.1
constexpr std::uint16_t kLoginPort = 6000;

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The request log goes to stdout: keep it out of the fuzzer's output.
    if (!std::freopen("/dev/null", "w", stdout)) {
        return 0;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    apsim::Options opt;
    opt.Devices = 2;
    opt.Offline = true;
    apsim::Simulator sim(opt);
    std::string error;
    Require(sim.Setup(error));
    Require(sim.Open(error));

    std::size_t at = 0;
    int datagrams = 0;
    while (at + 3 <= size && datagrams < 64) {
        const std::uint8_t flags = data[at];
        std::size_t len = (std::size_t(data[at + 1]) << 8) | data[at + 2];
        at += 3;
        len = std::min(len, size - at);
        std::vector<std::uint8_t> bytes(data + at, data + at + len);
        at += len;
        ++datagrams;

        static const std::uint32_t destinations[4] = { 0xFFFFFFFF, kDevice1, kDevice1 + 1, 0x0A000001 };
        const std::uint32_t dest = destinations[flags & 3];
        const std::uint16_t localPort = (flags & 4) ? kLoginPort : DEVICE_PORT;
        const std::uint16_t fromPort = (flags & 8) ? 40001 : LOCAL_PORT;
        if ((flags & 16) && bytes.size() > PACKET_HEADER_SIZE) {
            CipherPayload(bytes.data(), bytes.size(), "");
        }
        sim.Inject(bytes.data(), bytes.size(), 0x7F000001, fromPort, dest, localPort, 256);
    }
    // Whatever came in, every device still holds settings its replies can carry.
    for (const apsim::Device& d : sim.Devices()) {
        Require(d.Ap.Ssid.size() <= 32 && d.Station.Ssid.size() <= 32);
    }
    return 0;
}
