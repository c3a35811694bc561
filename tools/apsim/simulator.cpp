/*
 * Runs the emulator's life. Setup builds the devices from factory settings, configuration
 * defaults, per-device entries and the state file, in that order, so each later source overrides
 * the earlier. Open binds the device port and announces READY, and Run polls the sockets and the
 * task queue until stopped. Datagrams from ReadSocket or Inject go to HandleDatagram, whose
 * handlers may schedule tasks in m_tasks and set m_dirty. The loop writes the state file whenever
 * m_dirty is set and once more on leaving; a stop comes from Stop() or from the flag OnStopSignal
 * sets.
 */
#include "simulator.h"
#include "json.h"
#include "simulator_shared.h"

#include "protocol/codec/device_side.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace apsim {

namespace {

Simulator* g_signalTarget = nullptr;
// Set by the handler and read by Run's loop condition; sig_atomic_t is the type a signal handler
// may write.
volatile std::sig_atomic_t g_stopSignal = 0;

// Only sets the flag; Run's loop does the stopping.
void OnStopSignal(int)
{
    g_stopSignal = 1;
}

// The device an entry names: its "index" when that is a whole number, else its position.
// An index no device can have (fractional, negative, huge) gives 0, which names none.
int EntryIndex(const Json& entry, int position)
{
    // Examples: "index": 3 names device 3; "index": 2.5 or "index": -1 gives 0; an entry with no
    // index, or with "index": "3" as a string, takes its position.
    const Json* idx = MemberOf(entry, "index");
    double k = 0;
    if (!idx || !NumberOf(*idx, k)) {
        return position;
    }
    if (!(k >= 1 && k <= 1e6) || k != std::floor(k)) {
        return 0;
    }
    return static_cast<int>(k);
}

} // namespace

namespace detail {

bool IsLoopback(std::uint32_t hostOrder)
{
    return (hostOrder >> 24) == 127;
}

std::string Padded(const std::string& text)
{
    // Pads a text with 'X' to 255 characters and cuts a longer one to 255; an empty text becomes
    // 255 'X's.
    std::string s = text;
    s.resize(255, 'X');
    return s;
}

} // namespace detail

// The emulator's life, its sockets and main loop, and the state file. Requests are handled in
// simulator_requests.cpp, logged in simulator_log.cpp; replies and their faults are in
// simulator_replies.cpp, WPS runs in simulator_wps.cpp.

Simulator::Simulator(Options options)
    : m_opt(std::move(options))
{
}

Simulator::~Simulator()
{
    // Closes every socket OpenSocket recorded, including ports opened after Open.
    for (const Socket& s : m_sockets) {
        ::close(s.Fd);
    }
    // The pointer is cleared only when it still names this simulator, so destroying another
    // instance leaves it set.
    if (g_signalTarget == this) {
        g_signalTarget = nullptr;
    }
}

std::int64_t Simulator::NowMs()
{
    using namespace std::chrono;
    // A steady clock, so task times and idle deadlines do not jump when the wall clock is changed.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t Simulator::Scaled(std::int64_t deviceMs) const
{
    // Zero or negative device intervals mean no wait. Otherwise the result is at least 1 ms: 1500
    // ms at TimeScale 0.01 gives 15, and 10 ms at 0.01 rounds to 0 and is raised to 1, so a scaled
    // timer never becomes immediate.
    if (deviceMs <= 0) {
        return 0;
    }
    return std::max<std::int64_t>(1, std::llround(static_cast<double>(deviceMs) * m_opt.TimeScale));
}

void Simulator::Schedule(std::int64_t delayMs, std::function<void()> task)
{
    // The queue is keyed by due time on the steady clock. Tasks due in the same millisecond run in
    // the order they were scheduled, because a multimap keeps equal keys in insertion order.
    m_tasks.emplace(NowMs() + delayMs, std::move(task));
}

void Simulator::Print(const std::string& line)
{
    // Each line is written and flushed at once, so a process reading stdout sees READY and each
    // log line as soon as it is printed.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------------------------

bool Simulator::Setup(std::string& error)
{
    Json config;
    const Json* defaults = nullptr;
    const Json* entries = nullptr;
    if (!m_opt.ConfigFile.empty()) {
        if (!ReadJsonFile(m_opt.ConfigFile, config, error)) {
            return false;
        }
        if (!config.is_object()) {
            error = m_opt.ConfigFile + ": expected an object";
            return false;
        }
        // Only defaults and devices are allowed at the top level; any other key stops setup with
        // an error naming it.
        for (const auto& [key, v] : config.items()) {
            if (key != "defaults" && key != "devices") {
                error = m_opt.ConfigFile + ": unknown member " + key;
                return false;
            }
        }
        defaults = MemberOf(config, "defaults");
        entries = MemberOf(config, "devices");
        if (entries && !entries->is_array()) {
            error = m_opt.ConfigFile + ": devices: expected an array";
            return false;
        }
    }
    // Example: with Devices 0 and entries at positions 1 and 2 plus one with index 7, count is 7.
    // A derived count is capped at 4096, while an explicit Devices is taken as given.
    int count = m_opt.Devices;
    if (count <= 0) {
        // As many devices as the entries name: by position, or by their index.
        count = 1;
        if (entries) {
            int position = 0;
            for (const Json& e : *entries) {
                ++position;
                const int k = EntryIndex(e, position);
                count = std::max(count, std::min(k, 4096));
            }
        }
    }
    m_devices.clear();
    m_devices.reserve(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) {
        m_devices.push_back(
            FactoryDevice(k, m_opt.AddressBase + static_cast<std::uint32_t>(k - 1), m_opt.Password));
    }
    if (defaults) {
        // Defaults are applied to every device before the entries, so an entry overrides the
        // defaults for its device. The first bad value stops setup, with error set by
        // ApplyDeviceJson.
        for (Device& d : m_devices) {
            if (!ApplyDeviceJson(d, *defaults, error)) {
                return false;
            }
        }
    }
    if (entries) {
        int position = 0;
        for (const Json& e : *entries) {
            ++position;
            const int k = EntryIndex(e, position);
            // An entry outside 1..count is only warned about; the rest of the configuration still
            // applies.
            if (k < 1 || k > count) {
                // The index as written: one no device can have is not reported as device 0.
                const Json* idx = MemberOf(e, "index");
                const std::string named = idx ? idx->dump() : std::to_string(k);
                std::fprintf(stderr,
                    "qrx-apsim: configuration entry %d names device %s, which does not exist\n", position,
                    named.c_str());
                continue;
            }
            if (!ApplyDeviceJson(m_devices[static_cast<std::size_t>(k - 1)], e, error)) {
                return false;
            }
        }
    }
    // The state file keeps the settings of an earlier run.
    if (!m_opt.StateFile.empty()) {
        // A state file that cannot be opened, as on a first run, is skipped. One that opens but
        // does not parse stops setup.
        std::ifstream probe(m_opt.StateFile);
        if (probe) {
            Json state;
            if (!ReadJsonFile(m_opt.StateFile, state, error)) {
                return false;
            }
            const Json* list = MemberOf(state, "devices");
            if (list && list->is_array()) {
                int position = 0;
                for (const Json& e : *list) {
                    ++position;
                    const int k = EntryIndex(e, position);
                    // Unlike configuration entries, state entries for devices outside 1..count are
                    // skipped without a word. A state file without a devices array changes
                    // nothing.
                    if (k >= 1 && k <= count) {
                        if (!ApplyDeviceJson(m_devices[static_cast<std::size_t>(k - 1)], e, error)) {
                            return false;
                        }
                    }
                }
            }
        }
    }
    // Built after every source is applied, from the final addresses; a multimap keeps every device
    // when several share one address.
    m_byAddress.clear();
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        m_byAddress.emplace(m_devices[i].Address, static_cast<int>(i));
    }
    return true;
}

int Simulator::OpenSocket(std::uint16_t port, std::string& error)
{
    // A port already open is reused, so asking twice for one port gives the same descriptor.
    for (const Socket& s : m_sockets) {
        if (s.Port == port) {
            return s.Fd;
        }
    }
    // Offline, the port is recorded with fd -1 and 0 is returned, which callers read as success;
    // poll skips negative descriptors.
    if (m_opt.Offline) {
        m_sockets.push_back({ -1, port });
        return 0;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_UDP);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    // No SO_REUSEADDR: UDP leaves nothing behind to wait for, and with it two emulators would
    // share a port without a word. A port in use fails the bind.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &one, sizeof one);
    // The buffers are 4 MiB. The FORCE options can exceed the system limit but need CAP_NET_ADMIN;
    // when they fail, the plain options are set, which the kernel caps at its limit. IP_PKTINFO
    // above lets ReadSocket learn which address a request was sent to, and lets SendFrom choose
    // the source address.
    const int bufSize = 4 << 20;
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bufSize, sizeof bufSize) != 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufSize, sizeof bufSize);
    }
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDBUFFORCE, &bufSize, sizeof bufSize) != 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bufSize, sizeof bufSize);
    }
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    // The socket is bound to every local address, so this one socket receives requests for all
    // device addresses on the port.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        error = "cannot bind UDP port " + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    m_sockets.push_back({ fd, port });
    return fd;
}

bool Simulator::Open(std::string& error)
{
    if (OpenSocket(m_opt.Port, error) < 0) {
        return false;
    }
    // The state file is written before READY, so it exists once a client sees that line. Setup
    // always leaves at least one device, so front and back are valid.
    WriteState();
    Print("READY port=" + std::to_string(m_opt.Port) + " devices=" + std::to_string(m_devices.size())
        + " first=" + IpText(m_devices.front().Address) + " last=" + IpText(m_devices.back().Address));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Main loop
// ---------------------------------------------------------------------------------------------

void Simulator::Run()
{
    std::vector<pollfd> fds;
    // Each pass runs due tasks, checks idle logins and writes state if needed. It then sleeps in
    // poll until a datagram arrives, the next task is due or the next idle deadline comes,
    // whichever is first.
    while (!m_stop && !g_stopSignal) {
        // Due tasks first: they may be zero-delay replies.
        const std::int64_t now = NowMs();
        while (!m_tasks.empty() && m_tasks.begin()->first <= now) {
            // The task is moved out and erased before it runs, because it may schedule new tasks
            // into the same map.
            auto task = std::move(m_tasks.begin()->second);
            m_tasks.erase(m_tasks.begin());
            task();
        }
        CheckIdle();
        if (m_dirty) {
            WriteState();
        }
        // Example: with a task due in 300 ms and a logged-in device whose scaled idle timeout ends
        // in 120 ms, poll waits 120 ms; a deadline already past gives 0. With nothing pending it
        // waits at most 1 s, so the stop flag is seen within a second.
        std::int64_t wait = 1000;
        if (!m_tasks.empty()) {
            wait = std::clamp<std::int64_t>(m_tasks.begin()->first - NowMs(), 0, wait);
        }
        for (const Device& d : m_devices) {
            if (d.LoggedIn && d.IdleTimeoutMs > 0) {
                wait
                    = std::clamp<std::int64_t>(d.LastActivityMs + Scaled(d.IdleTimeoutMs) - NowMs(), 0, wait);
            }
        }
        fds.clear();
        for (const Socket& s : m_sockets) {
            fds.push_back({ s.Fd, POLLIN, 0 });
        }
        const int n = ::poll(fds.data(), fds.size(), static_cast<int>(wait));
        if (n < 0) {
            // A signal interrupts poll with EINTR; continuing goes back to the loop condition,
            // which sees the stop flag.
            if (errno == EINTR) {
                continue;
            }
            std::perror("qrx-apsim: poll");
            break;
        }
        const std::vector<Socket> sockets = m_sockets; // handlers may open more
        // fds was built from m_sockets before poll, so index i matches this copy even if a handler
        // opens another socket.
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents & POLLIN) {
                ReadSocket(sockets[i]);
            }
        }
    }
    // A last write keeps the final device state after a stop.
    WriteState();
}

void Simulator::Inject(const std::uint8_t* data, std::size_t size, std::uint32_t fromIp,
    std::uint16_t fromPort, std::uint32_t destIp, std::uint16_t localPort, int taskLimit)
{
    // The data is copied because HandleDatagram takes a writable buffer.
    std::vector<std::uint8_t> copy(data, data + size);
    // An injected client has no socket (fd -1) and interface index 1.
    HandleDatagram(copy.data(), copy.size(), Client { fromIp, fromPort, -1, 1 }, destIp, localPort);
    // Tasks run at once regardless of their due time, earliest first, so delayed replies happen
    // within this call. Tasks beyond taskLimit stay queued.
    for (int n = 0; n < taskLimit && !m_tasks.empty(); ++n) {
        auto task = std::move(m_tasks.begin()->second);
        m_tasks.erase(m_tasks.begin());
        task();
    }
    CheckIdle();
}

void Simulator::ReadSocket(const Socket& sock)
{
    // One buffer is shared by all sockets; each datagram is fully handled before the next recvmsg
    // overwrites it.
    static std::vector<std::uint8_t> buffer(RECV_BUFFER_SIZE);
    // At most 256 datagrams are read per wake-up; control then goes back to Run, so due tasks and
    // idle checks are not held up by a busy socket.
    for (int burst = 0; burst < 256; ++burst) {
        sockaddr_in from {};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
        iovec iov { buffer.data(), buffer.size() };
        msghdr msg {};
        msg.msg_name = &from;
        msg.msg_namelen = sizeof from;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(sock.Fd, &msg, 0);
        if (n < 0) {
            return; // EAGAIN: nothing more waiting
        }
        std::uint32_t destIp = 0;
        int ifIndex = 0;
        // The IP_PKTINFO message gives the address the datagram was sent to, which selects the
        // device it addresses, and the interface it came in on. Without that message both stay 0.
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                in_pktinfo info {};
                std::memcpy(&info, CMSG_DATA(c), sizeof info);
                destIp = ntohl(info.ipi_addr.s_addr);
                ifIndex = info.ipi_ifindex;
            }
        }
        const Client client { ntohl(from.sin_addr.s_addr), ntohs(from.sin_port), sock.Fd, ifIndex };
        HandleDatagram(buffer.data(), static_cast<std::size_t>(n), client, destIp, sock.Port);
        // A client that reads the state file after its next answer sees this change.
        if (m_dirty) {
            WriteState();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// State file
// ---------------------------------------------------------------------------------------------

void Simulator::WriteState()
{
    // The flag is cleared even with no state file, so the loop does not try again on each pass.
    m_dirty = false;
    if (m_opt.StateFile.empty()) {
        return;
    }
    Json list = Json::array();
    for (const Device& d : m_devices) {
        list.push_back(DeviceToJson(d));
    }
    Json root = Json::object();
    root["devices"] = std::move(list);
    // Indent 1 pretty-prints the file. A failed write is reported and the flag stays cleared, so
    // the next attempt comes only with the next change or at the end of Run.
    if (!WriteFileAtomic(m_opt.StateFile, DumpJson(root, 1))) {
        std::fprintf(stderr, "qrx-apsim: cannot write %s\n", m_opt.StateFile.c_str());
    }
}

void InstallStopSignals(Simulator* sim)
{
    g_signalTarget = sim;
    struct sigaction sa
    {
    };
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no restart: poll returns and the loop sees the flag
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // Ignoring SIGPIPE keeps a closed stdout reader from killing the process; writes then fail
    // with EPIPE instead.
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace apsim
