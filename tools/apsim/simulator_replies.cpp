/*
 * Sends every device reply. Reply looks up the device's fault for the request's key, applies drops
 * and item damage to the plain packet, and enciphers it. It then applies header damage, duplicates
 * and delay, and sends the reply now or through the task queue. SendFrom picks the destination,
 * the client or a broadcast address, and sends from the device's own address through IP_PKTINFO.
 * FindFault, FaultFor and CountRequest share one lookup order, so a fault's Seen counter and its
 * use agree on which requests it covers.
 */
#include "simulator.h"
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

using detail::IsLoopback;
using detail::Padded;

namespace {

constexpr std::uint32_t LOOPBACK_BROADCAST = 0x7FFFFFFF; // 127.255.255.255
constexpr std::uint32_t LIMITED_BROADCAST = 0xFFFFFFFF;

// Stores the payload length big-endian in the two header bytes at HDR_LEN: a 300-byte payload
// gives 0x01 0x2C. It must be called after every change to the payload's size.
void SetPayloadLength(Packet& p)
{
    const std::size_t len = p.size() - PACKET_HEADER_SIZE;
    p[HDR_LEN] = static_cast<std::uint8_t>(len >> 8);
    p[HDR_LEN + 1] = static_cast<std::uint8_t>(len & 0xFF);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Replies
// ---------------------------------------------------------------------------------------------

Fault* Simulator::FindFault(Device& dev, const std::string& key)
{
    // Lookup order: the exact key, then get_config for get_mode, then any. Event requests never
    // fall back to any.
    auto it = dev.Faults.find(key);
    if (it == dev.Faults.end() && (key == "get_mode")) {
        it = dev.Faults.find("get_config");
    }
    if (it == dev.Faults.end() && key != "event") {
        it = dev.Faults.find("any");
    }
    return it == dev.Faults.end() ? nullptr : &it->second;
}

Fault* Simulator::FaultFor(Device& dev, const std::string& key)
{
    Fault* f = FindFault(dev, key);
    // A fault with "after" N leaves the first N requests of its command alone.
    if (f && f->After > 0 && f->Seen <= f->After) {
        // With After 2, the fault is skipped while Seen is 0, 1 or 2 and applies once Seen reaches
        // 3.
        return nullptr;
    }
    return f;
}

void Simulator::CountRequest(Device& dev, const std::string& key)
{
    // Counts against the same fault FindFault picks, so a get_mode request counts toward a
    // get_config or any fault.
    if (Fault* f = FindFault(dev, key)) {
        ++f->Seen;
    }
}

Packet Simulator::BuildDeviceGetConfig(const Device& dev, bool oversize) const
{
    // The items of the codec's reply, without cutting the texts, so that oversized values set in
    // the configuration travel as they are.
    PacketWriter w(dev.Mac);
    // Most fields are written as one-byte items; the three addresses and the WPS PIN take four
    // bytes each.
    w.AddTlvU8(DEVICE_MODE, static_cast<std::uint32_t>(dev.Mode));
    w.AddTlvU8(IP_MODE, dev.Dhcp ? 1 : 0);
    w.AddTlvU32(LAN_IP, dev.LanIp);
    w.AddTlvU32(LAN_NETMASK, dev.LanNetmask);
    w.AddTlvU32(LAN_GATEWAY, dev.LanGateway);
    // With oversize, the SSID is padded with 'X' to 255 characters. Either way it is cut to 255
    // bytes, the most a one-byte item length can hold, and the channel list is capped the same
    // way.
    const std::string ssid = oversize ? Padded(dev.Ap.Ssid) : dev.Ap.Ssid;
    w.AddTlvText(WL_SSID, std::string_view(ssid).substr(0, 255));
    w.AddTlv(WL_CH_LIST, dev.Ap.Channels.data(), std::min<std::size_t>(dev.Ap.Channels.size(), 255));
    w.AddTlvU8(WL_STD_CH, static_cast<std::uint32_t>(dev.Ap.StdChannel));
    w.AddTlvU8(WL_EXT_CH, static_cast<std::uint32_t>(dev.Ap.ExtChannel));
    w.AddTlvU8(WL_SECURITY_MODE, static_cast<std::uint32_t>(dev.Ap.Security));
    w.AddTlvU8(WL_AUTH_MODE, static_cast<std::uint32_t>(dev.Ap.AuthMode));
    w.AddTlvU8(WL_WEPKEY_LEN, static_cast<std::uint32_t>(dev.Ap.WepKeyLength));
    // The key index is always sent as 0.
    w.AddTlvU8(WL_WEPKEY_INDEX, 0);
    w.AddTlvU8(WL_WPA_MODE, static_cast<std::uint32_t>(dev.Ap.WpaMode));
    w.AddTlvU8(WL_WPA_CIPHER, static_cast<std::uint32_t>(dev.Ap.WpaCipher));
    w.AddTlvU32(WL_WPS_PIN, dev.WpsPin);
    return w.Finish(CMD_GET_CONFIG);
}

void Simulator::Reply(Device& dev, const std::string& key, Packet plain, const Client& to)
{
    Fault* f = FaultFor(dev, key);
    std::string notes;
    if (f) {
        // Sent counts every reply the fault covers, whether dropped or sent: DropFirst 2 drops the
        // first two replies and sends from the third.
        const int n = f->Sent++;
        if (f->DropAll || n < f->DropFirst) {
            if (m_opt.Verbose) {
                Print("DROP dev=" + std::to_string(dev.Index) + " key=" + key);
            }
            return;
        }
        // Site survey replies are not handled as items: they get no extra items and are truncated
        // by plain byte count. tlvs is decided before any insertion.
        const bool tlvs = plain.size() > PACKET_HEADER_SIZE && plain[HDR_CMD] != CMD_SITE_SURVEY;
        if (f->UnknownTlv && plain[HDR_CMD] != CMD_SITE_SURVEY) {
            // One item is put before the first item and another after the last, each as type,
            // length and value bytes; the header's length field is then updated.
            const std::uint8_t front[] = { 0xEE, 3, 'x', 'y', 'z' };
            const std::uint8_t back[] = { 0x7D, 2, 0xAB, 0xCD };
            plain.insert(plain.begin() + PACKET_HEADER_SIZE, std::begin(front), std::end(front));
            plain.insert(plain.end(), std::begin(back), std::end(back));
            SetPayloadLength(plain);
        }
        if (f->TruncateTlv && plain.size() > PACKET_HEADER_SIZE) {
            if (tlvs) {
                // Find the last item and let its value run past the end of the payload.
                std::size_t o = PACKET_HEADER_SIZE, last = o;
                // Walks item by item, each two header bytes plus its length, to find where the
                // last item starts.
                while (o + 2 <= plain.size()) {
                    last = o;
                    o += 2 + plain[o + 1];
                }
                const std::uint8_t len = plain[last + 1];
                // An empty last item is given length 4, claiming four bytes that are not there.
                // Otherwise half its value, at least one byte, is cut off: a six-byte value loses
                // three.
                if (len == 0) {
                    plain[last + 1] = 4;
                } else {
                    plain.resize(plain.size() - std::max<std::size_t>(1, len / 2));
                }
            } else {
                // Survey replies lose up to 20 bytes of payload: a 50-byte payload keeps 30, and a
                // 12-byte one keeps none.
                plain.resize(plain.size() - std::min<std::size_t>(plain.size() - PACKET_HEADER_SIZE, 20));
            }
            SetPayloadLength(plain);
        }
    }
    Packet wire = std::move(plain);
    // Discovery replies go out plain. Every other reply is enciphered with the device password
    // after the item faults above and before the header faults below.
    if (wire[HDR_CMD] != CMD_DISCOVER) {
        CipherPayload(wire, dev.Password);
    }
    int copies = 1;
    std::int64_t delay = 0;
    if (f) {
        if (f->WrongMac) {
            SetPacketMac(wire, f->WrongMacValue);
        }
        if (f->Corrupt == "magic") {
            wire[0] = 'X';
        } else if (f->Corrupt == "version") {
            wire[HDR_VERSION] = PACKET_VERSION + 1;
        } else if (f->Corrupt == "length") {
            // The declared length is one more than the bytes present.
            const std::size_t len = wire.size() - PACKET_HEADER_SIZE + 1;
            wire[HDR_LEN] = static_cast<std::uint8_t>(len >> 8);
            wire[HDR_LEN + 1] = static_cast<std::uint8_t>(len & 0xFF);
        } else if (f->Corrupt == "short") {
            // Leaves one byte less than a full header.
            wire.resize(PACKET_HEADER_SIZE - 1);
        }
        // Duplicates adds extra copies to the one normal send; the delay goes through Scaled like
        // the device's other intervals.
        copies += f->Duplicates;
        delay = Scaled(f->DelayMs);
    }
    const int index = dev.Index;
    // The lambda copies the packet and the client, and it looks the device up by its 1-based index
    // when it runs. A delayed send therefore reads m_devices at that time rather than holding a
    // reference.
    auto send = [this, index, wire, to, copies, key]() {
        const Device& d = m_devices[static_cast<std::size_t>(index - 1)];
        for (int c = 0; c < copies; ++c) {
            SendFrom(d, wire, to);
        }
        if (m_opt.Verbose) {
            Print("SENT dev=" + std::to_string(index) + " key=" + key + " to=" + IpText(to.Ip) + ":"
                + std::to_string(to.Port) + " size=" + std::to_string(wire.size())
                + " copies=" + std::to_string(copies));
        }
    };
    if (delay > 0) {
        Schedule(delay, send);
    } else {
        send();
    }
}

void Simulator::SendFrom(const Device& dev, const Packet& packet, const Client& to)
{
    if (m_opt.Offline) {
        return;
    }
    std::uint32_t destIp = to.Ip;
    std::uint16_t destPort = to.Port;
    if (dev.ReplyBroadcast) {
        destPort = m_opt.ReplyPort;
        if (IsLoopback(dev.Address)) {
            destIp = LOOPBACK_BROADCAST; // stays on lo
        } else if (m_opt.AllowBroadcast) {
            destIp = LIMITED_BROADCAST;
        }
    }
    sockaddr_in dest {};
    dest.sin_family = AF_INET;
    dest.sin_port = htons(destPort);
    dest.sin_addr.s_addr = htonl(destIp);
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    iovec iov { const_cast<std::uint8_t*>(packet.data()), packet.size() };
    msghdr msg {};
    msg.msg_name = &dest;
    msg.msg_namelen = sizeof dest;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_PKTINFO;
    c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info {};
    // ipi_spec_dst sets the source address, so the reply comes from the device's address rather
    // than from the socket's wildcard binding.
    info.ipi_spec_dst.s_addr = htonl(dev.Address);
    if (destIp == LIMITED_BROADCAST) {
        // The limited broadcast has no route of its own: it leaves through the interface the
        // client's request came in on.
        info.ipi_ifindex = to.IfIndex;
    }
    std::memcpy(CMSG_DATA(c), &info, sizeof info);
    // A client without a socket falls back to the first socket opened, which Open makes the device
    // port.
    const int fd = to.SocketFd >= 0 ? to.SocketFd : m_sockets.front().Fd;
    // On a full buffer (EAGAIN or ENOBUFS) it waits up to 10 ms for room and tries again, up to
    // 100 times. Any other error gives up at once, and the failure is reported only when Verbose
    // is set.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::sendmsg(fd, &msg, 0) >= 0) {
            return;
        }
        if (errno != EAGAIN && errno != ENOBUFS) {
            break;
        }
        pollfd p { fd, POLLOUT, 0 };
        ::poll(&p, 1, 10);
    }
    if (m_opt.Verbose) {
        std::fprintf(stderr, "qrx-apsim: send from %s failed: %s\n", IpText(dev.Address).c_str(),
            std::strerror(errno));
    }
}

} // namespace apsim
