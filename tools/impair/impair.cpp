// qrx-impair: joins two adapters like a switch with a bad day. Every frame that arrives on one
// adapter leaves on the other; the IPv4 UDP datagrams among them meet the impairments of their
// direction, drawn from a seeded generator (so a run can be replayed): loss, duplicates, delay
// with jitter, reordering (a share of the datagrams skips the delay, overtaking the ones before
// it) and damage (one bit of the UDP payload flipped). Everything else (ARP above all) passes
// untouched and at once. Meant to run in a network namespace of its own between two veth pairs;
// the adapters need no address. Prints its seed and settings at start and its counts at the end
// (SIGINT/SIGTERM), and with --time-limit ends by itself.
#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/ip.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const USAGE = R"(Usage: qrx-impair --a IFACE --b IFACE [OPTIONS]
Forwards every frame between the adapters A and B; impairs the UDP datagrams.

  --seed N              seed of the generator (default: from the clock; printed either way)
  --both SPEC           impairments in both directions
  --a-to-b SPEC         impairments of the datagrams from A to B
  --b-to-a SPEC         impairments of the datagrams from B to A
  --time-limit S        end after S seconds (default 600)
  --verbose             print one line per impaired datagram

SPEC: comma-separated NAME=VALUE, percentages and milliseconds:
  loss=P  duplicate=P  corrupt=P  delay=MS  jitter=MS  reorder=P (of the delayed datagrams,
  P percent leave at once)
)";

// The settings of one direction. Loss, Duplicate, Corrupt and Reorder are percentages compared
// against a uniform draw in [0, 100), so 0 never fires and 100 always does. The delay and jitter
// are whole milliseconds. With every field at zero, the direction relays its datagrams unchanged.
struct Impairment
{
    double Loss = 0, Duplicate = 0, Corrupt = 0, Reorder = 0;
    int DelayMs = 0, JitterMs = 0;
};

// One per direction, indexed by the receiving adapter. Frames counts every relayed frame,
// Datagrams only the IPv4 UDP ones. Reordered and Delayed count copies, so a duplicated datagram
// can add two to either.
struct Counts
{
    long Frames = 0, Datagrams = 0, Lost = 0, Duplicated = 0, Corrupted = 0, Reordered = 0, Delayed = 0;
};

// Written only by the signal handler and read by the main loop. The 200 ms cap on each poll bounds
// how long the loop takes to notice it.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

// Walks the comma-separated items and writes only the fields named, so a later spec on the same
// direction overrides just what it names. For example, "loss=5,delay=40" sets Loss to 5 and
// DelayMs to 40 and leaves the rest. A missing '=', an unknown name, trailing characters after the
// number, a negative value, or a value over 100 for a percentage (over 60000 for delay and jitter)
// returns false.
bool ParseSpec(const std::string& text, Impairment& out)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(',', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string item = text.substr(at, end - at);
        at = end + 1;
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) {
            return false;
        }
        const std::string name = item.substr(0, eq);
        char* stop = nullptr;
        const double v = std::strtod(item.c_str() + eq + 1, &stop);
        if (!stop || *stop || v < 0 || (name != "delay" && name != "jitter" && v > 100) || v > 60000) {
            return false;
        }
        if (name == "loss") {
            out.Loss = v;
        } else if (name == "duplicate") {
            out.Duplicate = v;
        } else if (name == "corrupt") {
            out.Corrupt = v;
        } else if (name == "reorder") {
            out.Reorder = v;
        } else if (name == "delay") {
            // The cast truncates a fraction, so "delay=2.7" becomes 2 ms.
            out.DelayMs = static_cast<int>(v);
        } else if (name == "jitter") {
            out.JitterMs = static_cast<int>(v);
        } else {
            return false;
        }
    }
    return true;
}

std::string SpecText(const Impairment& i)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "loss=%g duplicate=%g corrupt=%g reorder=%g delay=%d jitter=%d", i.Loss,
        i.Duplicate, i.Corrupt, i.Reorder, i.DelayMs, i.JitterMs);
    return buf;
}

// Resolves the name to an index (0 means no such adapter) and opens a non-blocking packet socket
// for every protocol. It binds the socket to that one adapter so it reads only that adapter's
// frames. Non-blocking lets the burst loop drain until recvfrom fails. Returns -1 after printing
// the cause.
int OpenPort(const char* name, int& ifIndex)
{
    ifIndex = static_cast<int>(if_nametoindex(name));
    if (ifIndex == 0) {
        std::fprintf(stderr, "qrx-impair: no adapter %s\n", name);
        return -1;
    }
    const int fd = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, htons(ETH_P_ALL));
    if (fd < 0) {
        std::perror("qrx-impair: packet socket");
        return -1;
    }
    sockaddr_ll addr {};
    addr.sll_family = AF_PACKET;
    addr.sll_protocol = htons(ETH_P_ALL);
    addr.sll_ifindex = ifIndex;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        std::perror("qrx-impair: bind");
        ::close(fd);
        return -1;
    }
    return fd;
}

// A steady clock, so due times and the time limit are not moved by changes to the wall clock.
std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The UDP payload of an IPv4 frame: offset and length, or false for any other frame.
bool UdpPayload(std::vector<std::uint8_t>& frame, std::size_t& offset, std::size_t& length)
{
    // Needs an Ethernet header plus a minimal IPv4 header, and the EtherType 0x0800 in bytes 12
    // and 13. Any other EtherType, a VLAN tag among them, is relayed untouched.
    if (frame.size() < ETH_HLEN + 20 || frame[12] != 0x08 || frame[13] != 0x00) {
        return false;
    }
    const std::uint8_t* ip = frame.data() + ETH_HLEN;
    // The header length is the low nibble counted in 32-bit words: 5 gives 20 bytes. The frame
    // must also hold the 8-byte UDP header after it.
    const std::size_t ihl = static_cast<std::size_t>(ip[0] & 0x0F) * 4;
    if ((ip[0] >> 4) != 4 || ip[9] != IPPROTO_UDP || ihl < 20 || frame.size() < ETH_HLEN + ihl + 8) {
        return false;
    }
    // Fragments other than the first carry no UDP header.
    if (((ip[6] & 0x1F) | ip[7]) != 0) {
        // The low 5 bits of byte 6 plus byte 7 form the 13-bit fragment offset. A first fragment
        // (offset 0) still counts, and its length then covers only that fragment.
        return false;
    }
    const std::size_t udp = ETH_HLEN + ihl;
    // The checksum is left to the sender's adapter on veth pairs; a relayed datagram goes without
    // one (allowed for UDP over IPv4), so damage below reaches the receiver's own checks.
    frame[udp + 6] = 0;
    frame[udp + 7] = 0;
    offset = udp + 8;
    // The length runs to the end of the frame, not to the IP total length, so it includes any
    // Ethernet padding after a short datagram.
    length = frame.size() - offset;
    return true;
}

} // namespace

// Parses the arguments and opens both ports. It then loops: send the queued frames that are due,
// poll until the next due time, and read up to 64 frames per ready port, impairing the UDP ones.
// The loop runs until a signal or the time limit. Frames still queued at that point are never
// sent.
int main(int argc, char** argv)
{
    const char* nameA = nullptr;
    const char* nameB = nullptr;
    // Indexed by the receiving adapter, as are the counts and the ports.
    Impairment dir[2]; // 0: A to B, 1: B to A
    // Printed in the banner so that --seed can repeat a run. One generator serves every decision
    // in arrival order, so the same seed repeats the same choices only for the same sequence of
    // datagrams.
    unsigned long long seed
        = static_cast<unsigned long long>(std::chrono::system_clock::now().time_since_epoch().count());
    long timeLimit = 600;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Takes the next argument as the value whatever it looks like, and exits with 2 when there
        // is none.
        auto need = [&]() {
            if (!value) {
                std::fprintf(stderr, "qrx-impair: %s needs a value\n%s", arg.c_str(), USAGE);
                std::exit(2);
            }
            ++i;
            return value;
        };
        if (arg == "--a") {
            nameA = need();
        } else if (arg == "--b") {
            nameB = need();
        } else if (arg == "--seed") {
            seed = std::strtoull(need(), nullptr, 10);
        } else if (arg == "--time-limit") {
            timeLimit = std::strtol(need(), nullptr, 10);
        } else if (arg == "--both" || arg == "--a-to-b" || arg == "--b-to-a") {
            const std::string spec = need();
            for (int d = 0; d < 2; ++d) {
                // --both applies to both directions. Otherwise (d == 0) == (arg == "--a-to-b")
                // selects d 0 for --a-to-b and d 1 for --b-to-a.
                if ((arg == "--both" || (d == 0) == (arg == "--a-to-b")) && !ParseSpec(spec, dir[d])) {
                    std::fprintf(stderr, "qrx-impair: bad impairment %s\n%s", spec.c_str(), USAGE);
                    return 2;
                }
            }
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "qrx-impair: unknown argument %s\n%s", arg.c_str(), USAGE);
            return 2;
        }
    }
    // A time limit that does not parse reads as 0 and is refused here.
    if (!nameA || !nameB || timeLimit <= 0) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    int index[2] = {};
    const int fd[2] = { OpenPort(nameA, index[0]), OpenPort(nameB, index[1]) };
    if (fd[0] < 0 || fd[1] < 0) {
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("IMPAIR seed=%llu a=%s b=%s\nIMPAIR a-to-b %s\nIMPAIR b-to-a %s\n", seed, nameA, nameB,
        SpecText(dir[0]).c_str(), SpecText(dir[1]).c_str());
    std::fflush(stdout);

    std::mt19937_64 random(seed);
    // Draws lie in [0, 100), matching the percentage semantics of Impairment.
    std::uniform_real_distribution<double> percent(0.0, 100.0);
    Counts counts[2];
    // Frames waiting for their time: (due, sequence) -> (outgoing port, frame).
    std::map<std::pair<std::int64_t, long>, std::pair<int, std::vector<std::uint8_t>>> queue;
    // The second half of the queue key. It keeps frames with the same due time distinct in the map
    // and in arrival order; without it, emplace would discard a frame whose due time equals one
    // already queued.
    long sequence = 0;
    const std::int64_t end = NowMs() + timeLimit * 1000;
    std::vector<std::uint8_t> buffer(65536 + 64);

    // Sends the frame whole, Ethernet header included. The link address is copied from the frame's
    // own destination MAC. The result of sendto is not checked, so a refused frame is simply gone.
    auto send = [&](int out, const std::vector<std::uint8_t>& frame) {
        sockaddr_ll to {};
        to.sll_family = AF_PACKET;
        to.sll_ifindex = index[out];
        to.sll_halen = ETH_ALEN;
        std::memcpy(to.sll_addr, frame.data(), ETH_ALEN);
        ::sendto(fd[out], frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    };

    while (!g_stop && NowMs() < end) {
        // The map is ordered by (due, sequence), so begin() is always the earliest frame. The loop
        // stops at the first one not yet due.
        while (!queue.empty() && queue.begin()->first.first <= NowMs()) {
            send(queue.begin()->second.first, queue.begin()->second.second);
            queue.erase(queue.begin());
        }
        // Sleeps until the next due frame, but never longer than 200 ms. For example, a frame due
        // in 35 ms gives a 35 ms poll, and one already overdue gives 0.
        int wait = 200;
        if (!queue.empty()) {
            wait = static_cast<int>(std::max<std::int64_t>(0, queue.begin()->first.first - NowMs()));
            wait = std::min(wait, 200);
        }
        pollfd p[2] = { { fd[0], POLLIN, 0 }, { fd[1], POLLIN, 0 } };
        // Timeouts and interrupted polls go back to the loop top, where the due queue, the stop
        // flag and the time limit are checked.
        if (::poll(p, 2, wait) <= 0) {
            continue;
        }
        for (int in = 0; in < 2; ++in) {
            if (!(p[in].revents & POLLIN)) {
                continue;
            }
            // At most 64 frames per port per wake, so one busy side cannot hold back the other
            // port or the queue.
            for (int burst = 0; burst < 64; ++burst) {
                sockaddr_ll from {};
                socklen_t fromLen = sizeof from;
                const ssize_t n = ::recvfrom(
                    fd[in], buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
                if (n <= 0) {
                    break;
                }
                // The packet socket also sees frames sent out of this adapter, including this
                // tool's own. Relaying them would send each frame back where it came from.
                if (from.sll_pkttype == PACKET_OUTGOING) {
                    continue; // our own frames leaving this adapter
                }
                const int out = 1 - in;
                const Impairment& imp = dir[in];
                Counts& c = counts[in];
                ++c.Frames;
                // A copy, because the buffer is reused on the next read while this frame may wait
                // in the queue.
                std::vector<std::uint8_t> frame(buffer.begin(), buffer.begin() + n);
                std::size_t offset = 0, length = 0;
                if (!UdpPayload(frame, offset, length)) {
                    send(out, frame);
                    continue;
                }
                ++c.Datagrams;
                // The command byte of a setup datagram (it travels in plain), so a reader of the
                // verbose lines can tell which requests the network lost or repeated.
                const int command = length >= 18 && std::memcmp(frame.data() + offset, "SWP12345", 8) == 0
                    ? frame[offset + 15]
                    : -1;
                const char* direction = in == 0 ? "a-to-b" : "b-to-a";
                std::string what;
                // Loss comes first. A lost datagram uses a single draw and is neither duplicated
                // nor damaged.
                if (percent(random) < imp.Loss) {
                    ++c.Lost;
                    if (verbose) {
                        std::printf("IMPAIR %s lost cmd=%d\n", direction, command);
                    }
                    continue;
                }
                // Both copies carry the same damage, flipped once below. Each copy gets its own
                // jitter and reorder draws, so the two can arrive apart or in either order.
                int copies = 1;
                if (percent(random) < imp.Duplicate) {
                    copies = 2;
                    ++c.Duplicated;
                    what += " duplicated";
                }
                // An empty payload has no bit to flip. Example: length 10 draws a bit in 0..79;
                // bit 37 flips mask 1 << 5 in byte 4 of the payload.
                if (length > 0 && percent(random) < imp.Corrupt) {
                    const std::size_t bit
                        = std::uniform_int_distribution<std::size_t>(0, length * 8 - 1)(random);
                    frame[offset + bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
                    ++c.Corrupted;
                    what += " corrupted";
                }
                for (int k = 0; k < copies; ++k) {
                    // Each copy's delay is DelayMs plus a jitter drawn inclusively from -JitterMs
                    // to +JitterMs. For example, delay 50 with jitter 20 gives 30..70 ms. Jitter
                    // larger than the delay can push the total to zero or below, which sends the
                    // copy at once without counting it as reordered.
                    std::int64_t delay = imp.DelayMs;
                    if (imp.JitterMs > 0) {
                        delay += std::uniform_int_distribution<int>(-imp.JitterMs, imp.JitterMs)(random);
                    }
                    // The reorder draw happens only for a positive delay. With delay and jitter
                    // both 0, reorder never fires.
                    if (delay > 0 && percent(random) < imp.Reorder) {
                        delay = 0;
                        ++c.Reordered;
                    }
                    if (delay <= 0) {
                        send(out, frame);
                    } else {
                        ++c.Delayed;
                        // The due time is measured from now, after the frame has been read, and
                        // sequence breaks ties between equal due times.
                        queue.emplace(
                            std::make_pair(NowMs() + delay, sequence++), std::make_pair(out, frame));
                    }
                }
                // Only duplication and damage are printed per datagram; delay and reordering show
                // only in the final counts.
                if (verbose && !what.empty()) {
                    std::printf("IMPAIR %s%s cmd=%d\n", direction, what.c_str(), command);
                }
            }
        }
        // One flush per loop pass, so verbose lines appear promptly even when stdout is a pipe.
        if (verbose) {
            std::fflush(stdout);
        }
    }
    for (int d = 0; d < 2; ++d) {
        const Counts& c = counts[d];
        std::printf("IMPAIR %s frames=%ld datagrams=%ld lost=%ld duplicated=%ld corrupted=%ld reordered=%ld "
                    "delayed=%ld\n",
            d == 0 ? "a-to-b" : "b-to-a", c.Frames, c.Datagrams, c.Lost, c.Duplicated, c.Corrupted,
            c.Reordered, c.Delayed);
    }
    std::fflush(stdout);
    ::close(fd[0]);
    ::close(fd[1]);
    return 0;
}
