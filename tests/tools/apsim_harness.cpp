/*
 * Runs the emulator as a child process on a UDP port picked just before start, passes it --port
 * and waits for an output line starting with READY, keeping every line it prints for later
 * searches. ProtocolClient is a plain UDP socket that stamps its own MAC into each packet, ciphers
 * every payload except a discover one, and receives, collects or drains datagrams. Plain undoes
 * that cipher on a received datagram. Exchange joins the two sides: it drains, sends, waits for
 * one reply and deciphers it. Login is an Exchange of a login request aimed at device k's MAC.
 */
#include "apsim_harness.h"

#include "protocol/codec/device_side.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace apsimtest {

std::uint16_t FreeUdpPort()
{
    // Binds to port 0 so that the kernel picks a free port, reads that port back and closes the
    // socket; the number is handed on, not held.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

MacAddress DeviceMac(int k)
{
    // The low three bytes carry k: DeviceMac(1) ends in 00 00 01 and DeviceMac(258) ends in 00 01
    // 02.
    return { 0x02, 0x51, 0x52, static_cast<std::uint8_t>(k >> 16), static_cast<std::uint8_t>(k >> 8),
        static_cast<std::uint8_t>(k) };
}

// ---------------------------------------------------------------------------------------------

ApsimProcess::ApsimProcess()
{
    // Keeps stdout apart from stderr, so ReadLines sees only output lines and ErrorText only error
    // text.
    m_proc.setProcessChannelMode(QProcess::SeparateChannels);
}

ApsimProcess::~ApsimProcess()
{
    Stop();
}

bool ApsimProcess::Start(const QStringList& args, int timeoutMs)
{
#ifdef QRX_APSIM_EXE
    m_port = FreeUdpPort();
    QStringList all = args;
    // The chosen port is appended after the caller's arguments as --port.
    all << QStringLiteral("--port") << QString::number(m_port);
    m_proc.start(QStringLiteral(QRX_APSIM_EXE), all);
    if (!m_proc.waitForStarted(timeoutMs)) {
        return false;
    }
    // rfind from position 0 succeeds only on a prefix, so this waits for a line that begins with
    // READY.
    return WaitForLine([](const std::string& l) { return l.rfind("READY ", 0) == 0; }, timeoutMs);
#else
    (void)args;
    (void)timeoutMs;
    // Without the emulator built, Start always fails.
    return false;
#endif
}

bool ApsimProcess::Stop()
{
    // Already ended: it counts as success when the exit was normal, whatever the exit code.
    if (m_proc.state() == QProcess::NotRunning) {
        return m_proc.exitStatus() == QProcess::NormalExit;
    }
    ::kill(static_cast<pid_t>(m_proc.processId()), SIGTERM);
    if (!m_proc.waitForFinished(5000)) {
        m_proc.kill();
        m_proc.waitForFinished(2000);
        return false;
    }
    // Picks up output written just before the exit.
    ReadLines();
    return m_proc.exitStatus() == QProcess::NormalExit && m_proc.exitCode() == 0;
}

void ApsimProcess::ReadLines()
{
    // An incomplete last line stays in m_partial until a later read brings its newline.
    m_partial += m_proc.readAllStandardOutput().toStdString();
    std::size_t pos;
    while ((pos = m_partial.find('\n')) != std::string::npos) {
        m_lines.push_back(m_partial.substr(0, pos));
        m_partial.erase(0, pos + 1);
    }
}

bool ApsimProcess::WaitForLine(const std::function<bool(const std::string&)>& match, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // Each line is tested once per call, starting from 0, so lines read before this call can match
    // too.
    std::size_t checked = 0;
    for (;;) {
        ReadLines();
        for (; checked < m_lines.size(); ++checked) {
            if (match(m_lines[checked])) {
                return true;
            }
        }
        const qint64 left = timeoutMs - timer.elapsed();
        // After the deadline or the process's end, one last read catches lines written just before
        // it.
        if (left <= 0 || m_proc.state() == QProcess::NotRunning) {
            ReadLines();
            for (; checked < m_lines.size(); ++checked) {
                if (match(m_lines[checked])) {
                    return true;
                }
            }
            return false;
        }
        // Waits at most 100 ms at a time, so the deadline and the process's end are checked often.
        m_proc.waitForReadyRead(static_cast<int>(std::min<qint64>(left, 100)));
    }
}

bool ApsimProcess::WaitForLineContaining(const std::string& text, int timeoutMs)
{
    return WaitForLine([&](const std::string& l) { return l.find(text) != std::string::npos; }, timeoutMs);
}

const std::vector<std::string>& ApsimProcess::Lines()
{
    ReadLines();
    return m_lines;
}

// Searches every line read since start, not only lines read since the last call.
std::vector<std::string> ApsimProcess::LinesContaining(const std::string& text)
{
    std::vector<std::string> out;
    for (const std::string& l : Lines()) {
        if (l.find(text) != std::string::npos) {
            out.push_back(l);
        }
    }
    return out;
}

std::string ApsimProcess::ErrorText()
{
    // Error output builds up across calls, and each call returns all of it so far.
    m_errors += m_proc.readAllStandardError().toStdString();
    return m_errors;
}

QString ApsimProcess::TempPath(const QString& name) const
{
    return m_dir.filePath(name);
}

QString ApsimProcess::WriteConfig(const std::string& json, const QString& name)
{
    const QString path = TempPath(name);
    QFile f(path);
    // Truncate replaces an earlier file of the same name; the path is returned even when the file
    // could not be opened.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(json.data(), static_cast<qint64>(json.size()));
    }
    return path;
}

// ---------------------------------------------------------------------------------------------

ProtocolClient::ProtocolClient(std::uint16_t bindPort, std::uint32_t bindIp)
{
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        return;
    }
    const int one = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // A thousand answers arrive at once.
    const int size = 8 << 20;
    // Forcing the size can be refused, for example without the needed privilege; SO_RCVBUF then
    // asks for the same size within the system's limit.
    if (::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0) {
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(bindPort);
    addr.sin_addr.s_addr = htonl(bindIp);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(m_fd);
        // A negative descriptor keeps the destructor from closing it a second time.
        m_fd = -1;
        return;
    }
    socklen_t len = sizeof addr;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // Reading the bound address back gives the kernel-chosen port when bindPort is 0.
    m_port = ntohs(addr.sin_port);
}

ProtocolClient::~ProtocolClient()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void ProtocolClient::Send(
    Packet packet, const std::string& password, std::uint16_t destPort, std::uint32_t destIp)
{
    // packet is a copy, so stamping the MAC and ciphering leave the caller's packet unchanged.
    SetPacketMac(packet, m_mac);
    // The size check keeps the HDR_CMD read inside the packet; discover requests go out plain.
    if (packet.size() > HDR_CMD && packet[HDR_CMD] != CMD_DISCOVER) {
        CipherPayload(packet, password);
    }
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(destPort);
    to.sin_addr.s_addr = htonl(destIp);
    ::sendto(m_fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

std::optional<Datagram> ProtocolClient::Receive(int timeoutMs)
{
    pollfd p { m_fd, POLLIN, 0 };
    // A timeout and a poll error both give no datagram; a timeout of 0 returns at once.
    if (::poll(&p, 1, timeoutMs) <= 0) {
        return std::nullopt;
    }
    Datagram d;
    // The buffer starts at RECV_BUFFER_SIZE and is shrunk to the bytes actually received.
    d.Bytes.resize(RECV_BUFFER_SIZE);
    sockaddr_in from {};
    socklen_t len = sizeof from;
    const ssize_t n
        = ::recvfrom(m_fd, d.Bytes.data(), d.Bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) {
        return std::nullopt;
    }
    d.Bytes.resize(static_cast<std::size_t>(n));
    d.SourceIp = ntohl(from.sin_addr.s_addr);
    d.SourcePort = ntohs(from.sin_port);
    return d;
}

std::vector<Datagram> ProtocolClient::Collect(std::size_t count, int timeoutMs)
{
    std::vector<Datagram> out;
    QElapsedTimer timer;
    timer.start();
    // Each Receive gets only the time left: with a count of 3 and 800 ms, a run that receives one
    // datagram ends after about 800 ms holding that one.
    while (out.size() < count) {
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0) {
            break;
        }
        if (auto d = Receive(static_cast<int>(left))) {
            out.push_back(std::move(*d));
        }
    }
    return out;
}

void ProtocolClient::Drain()
{
    // A zero timeout discards everything already queued without waiting.
    while (Receive(0)) { }
}

Packet Plain(const Datagram& d, const std::string& password)
{
    Packet p = d.Bytes;
    // The same condition and the same CipherPayload call as in Send turn a ciphered payload back
    // to plain text.
    if (p.size() > HDR_CMD && p[HDR_CMD] != CMD_DISCOVER) {
        CipherPayload(p, password);
    }
    return p;
}

bool Login(
    ProtocolClient& client, ApsimProcess& sim, int k, const std::string& password, std::uint32_t destIp)
{
    const MacAddress mac = DeviceMac(k);
    const auto reply
        = Exchange(client, sim, BuildLoginRequest(client.Mac(), mac.data()), password, 2000, destIp);
    // Success needs a reply within 2000 ms whose login result is nonzero.
    return reply && DecodeLoginReply(reply->data(), reply->size()).Result != 0;
}

std::optional<Packet> Exchange(ProtocolClient& client, ApsimProcess& sim, const Packet& request,
    const std::string& password, int timeoutMs, std::uint32_t destIp)
{
    // Clearing stale datagrams first makes the first one received the answer to this request.
    client.Drain();
    client.Send(request, password, sim.Port(), destIp);
    // Only the first datagram is returned; any duplicates stay queued until the next drain.
    if (auto d = client.Receive(timeoutMs)) {
        return Plain(*d, password);
    }
    return std::nullopt;
}

} // namespace apsimtest
