// The engine over loopback, continued: survey and station PIN replies, the packet dumps and what
// the wire carries, malformed and largest datagrams, the engine's end and a missing adapter.
#include "engine_suite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>

using namespace enginetest;

// The fake device answers only the survey and station-config requests. The survey reply holds both
// entries, and the station reply carries the PIN. The engine keeps every surveyed entry in order,
// and its WPS list keeps only the entry whose WPS flag is set.
TEST_F(EngineTest, SurveyAndStationPin)
{
    LoginOne();
    // One entry without WPS and one with it, so the full list should have two entries and the WPS
    // list one.
    tag_AP_ROFIILE a {}, b {};
    a.EntryFlag = true;
    std::strcpy(a.SSID, "neighbour");
    a.Signal = 87;
    a.Channel = 11;
    a.WPS = false;
    b.EntryFlag = true;
    std::strcpy(b.SSID, "wps-ap");
    b.Signal = 40;
    b.Channel = 1;
    b.WPS = true;
    dev.OnRequest = [&](const SeenRequest& r) -> std::vector<Reply> {
        if (r.Req.Cmd == CMD_SITE_SURVEY) {
            return { { BuildSiteSurveyReply(Mac(1), { a, b }), "127.0.1.1" } };
        }
        if (r.Req.Cmd == CMD_STATION_GET_CONFIG) {
            return { { BuildStationGetConfigReply(Mac(1), "87654321"), "127.0.1.1" } };
        }
        return {};
    };
    ASSERT_TRUE(engine->SendSiteSurvey(5000));
    ASSERT_TRUE(WaitPosted(UM_UDP_RECV));
    // The survey post carries 0 in its last field, where the station-config post below carries 1.
    EXPECT_EQ(main.Messages[0], (Posted { UM_UDP_RECV, OP_SITE_SURVEY, 0 }));
    std::vector<tag_AP_ROFIILE> all, wps;
    engine->GetSurveyList(all);
    engine->GetWpsSurveyList(wps);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_STREQ(all[0].SSID, "neighbour");
    EXPECT_EQ(all[0].Signal, 87);
    EXPECT_EQ(all[1].Channel, 1);
    ASSERT_EQ(wps.size(), 1u);
    EXPECT_STREQ(wps[0].SSID, "wps-ap");

    // Cleared so that Messages[0] is the station reply's post and not the survey's.
    main.Messages.clear();
    ASSERT_TRUE(engine->SendStationGetConfig(5000));
    ASSERT_TRUE(WaitPosted(UM_UDP_RECV));
    EXPECT_EQ(main.Messages[0], (Posted { UM_UDP_RECV, OP_STATION_GET_CONFIG, 1 }));
    EXPECT_STREQ(g_Var.ApClientPIN, "87654321");
}

TEST_F(EngineTest, DumpsShowPlainPacketsAndWireCarriesAdapterMacAndCipher)
{
    DiscoverOne();
    // The same password on both sides lets the fake device decipher the login and the engine
    // decipher the reply.
    g_Var.Password = QStringLiteral("pw");
    dev.Password = "pw";
    std::memcpy(g_Var.SelectedDevice.DevMAC, Mac(1).data(), 6);
    dev.OnRequest = [](const SeenRequest&) -> std::vector<Reply> {
        return { { BuildLoginReply(Mac(1), 1, std::nullopt), "127.0.1.1" } };
    };
    // Cleared so the dump lines found below belong to this login only.
    log.Clear();
    ASSERT_TRUE(engine->SendLogin(5000));
    ASSERT_TRUE(WaitPosted(UM_UDP_RECV));

    // The Tx dump: header line, then 119 bytes at sixteen to a line (7 full lines and 7 bytes).
    const std::vector<std::string> lines = log.Lines();
    const auto tx = std::find(lines.begin(), lines.end(), "[Tx] size=119");
    ASSERT_NE(tx, lines.end());
    std::vector<std::uint8_t> dumped;
    // Reads at most the eight lines after the header. Each byte is printed as two hex digits and a
    // space, so a full line of 16 bytes is 48 characters. Seven full lines hold 112 bytes, and the
    // eighth holds the other 7 (21 characters).
    for (auto it = tx + 1; it != lines.end() && it <= tx + 8; ++it) {
        // Steps three characters at a time; each triple must end in a space, and its first two
        // characters are parsed as hex.
        for (std::size_t p = 0; p + 3 <= it->size(); p += 3) {
            ASSERT_EQ((*it)[p + 2], ' ');
            dumped.push_back(std::uint8_t(std::stoul(it->substr(p, 2), nullptr, 16)));
        }
        // Only lines one to seven are full; the eighth is the 7-byte remainder checked just below.
        if (it - tx < 8) {
            EXPECT_EQ(it->size(), 48u) << *it;
        }
    }
    EXPECT_EQ(tx[8].size(), 7u * 3);
    ASSERT_EQ(dumped.size(), 119u);
    // The dump is of the packet before it is sent: it holds OwnMAC, not the adapter's MAC seen on
    // the wire below.
    EXPECT_EQ(MacFromBytes(dumped.data() + HDR_MAC), kOwn) << "the dump shows OwnMAC";
    const std::string phrase(reinterpret_cast<const char*>(dumped.data()) + 28, AUTH_PHRASE_LEN);
    EXPECT_EQ(phrase, std::string(AUTH_PHRASE)) << "the dump shows the plain phrase";

    // On the wire: lo's adapter MAC and the enciphered payload.
    const SeenRequest& login = dev.Requests.back();
    ASSERT_EQ(login.Wire.size(), 119u);
    // On the wire the MAC field carries the MAC of the first socket's adapter instead of OwnMAC.
    EXPECT_EQ(MacFromBytes(login.Wire.data() + HDR_MAC), MacFromBytes(engine->Sockets()[0]->MAC));
    // The phrase at offset 28 differs on the wire, so the payload was enciphered after the dump
    // was written.
    EXPECT_NE(0, std::memcmp(login.Wire.data() + 28, AUTH_PHRASE, AUTH_PHRASE_LEN));
    // Bytes 18 to 118 that the device deciphered match the dump exactly, so the dump shows what
    // the device reads.
    EXPECT_EQ(0, std::memcmp(login.Plain.data() + 18, dumped.data() + 18, 101));

    // The Rx dump names the source and shows the deciphered reply.
    const Packet reply = BuildLoginReply(Mac(1), 1, std::nullopt);
    const std::string rxHeader = "[Rx] 127.0.1.1:5432 size=" + std::to_string(reply.size());
    const auto rx = std::find(lines.begin(), lines.end(), rxHeader);
    ASSERT_NE(rx, lines.end());
    char first[64];
    std::snprintf(first, sizeof(first), "%02X %02X %02X ", reply[18], reply[19], reply[20]);
    // The second line after the Rx header holds bytes 16 to 31. Characters 6 to 14 are the triples
    // of bytes 18, 19 and 20, printed deciphered as in the reply itself.
    EXPECT_EQ(rx[2].substr(6, 9), std::string(first)) << "payload shown in plain text";
}

TEST_F(EngineTest, MalformedDatagramsAreDroppedWithTheirLogLine)
{
    DiscoverOne();
    std::memcpy(g_Var.SelectedDevice.DevMAC, Mac(1).data(), 6);
    // With no answers, the GetConfig request stays pending. Its 60-second limit keeps it pending
    // through every case below.
    dev.OnRequest = {};
    ASSERT_TRUE(engine->SendGetConfig(60000));
    // Taken so that one case can forge a datagram carrying the engine's own adapter MAC.
    const MacAddress socketMac = MacFromBytes(engine->Sockets()[0]->MAC);

    tag_IP_CONFIG ip {};
    // A nonzero LAN IP shows whether any of the malformed replies was taken in by mistake.
    ip.LAN_IP = 0x0A0B0C0D;
    const Packet good = BuildGetConfigReply(Mac(1), ip, {}, DEVICE_AP);
    auto withMac = [&](const MacAddress& mac) {
        Packet p = good;
        SetPacketMac(p, mac);
        return p;
    };
    auto edit = [&](std::size_t at, std::uint8_t value) {
        Packet p = good;
        p[at] = value;
        return p;
    };
    // Seventeen bytes are too short for the engine's length check.
    Packet shortOne(good.begin(), good.begin() + 17);
    Packet extraByte = good;
    extraByte.push_back(0);
    // Commands 5 and 12 pass the header checks, and the engine logs their Rx dump. Then it drops
    // them without any TFormUDP::Recv line.
    Packet cmd5 = edit(HDR_CMD, 5);
    Packet cmd12 = edit(HDR_CMD, 12);
    struct Case
    {
        const char* name;
        Packet data;
        std::string line;
    };
    const std::vector<Case> cases = {
        { "17 bytes", shortOne, "TFormUDP::ProcRecvData() FAIL length" },
        { "magic", edit(3, 'x'), "TFormUDP::ProcRecvData() FAIL magic word" },
        { "version", edit(HDR_VERSION, 3), "TFormUDP::ProcRecvData() FAIL version" },
        { "adapter MAC", withMac(socketMac), "TFormUDP::ProcRecvData() FAIL received a request" },
        { "OwnMAC", withMac(kOwn), "TFormUDP::ProcRecvData() FAIL received a request" },
        { "total length", extraByte, "TFormUDP::ProcRecvData() FAIL total length" },
        { "command 5", cmd5, "" },
        { "command 12", cmd12, "" },
    };
    for (const Case& c : cases) {
        log.Clear();
        Packet wire = c.data;
        // Only datagrams that hold a whole header are enciphered; the 17-byte one goes out as it
        // is.
        if (wire.size() >= PACKET_HEADER_SIZE) {
            CipherPayload(wire, "");
        }
        ASSERT_TRUE(dev.SendToEngine(wire, "127.0.1.1", true)) << c.name;
        // A case with a log line is dropped before the Rx dump is written.
        if (!c.line.empty()) {
            ASSERT_TRUE(WaitLog(c.line)) << c.name;
            EXPECT_FALSE(log.Text().find("[Rx]") != std::string::npos) << c.name;
        } else {
            ASSERT_TRUE(WaitFor([&] { return log.Text().find("[Rx]") != std::string::npos; })) << c.name;
            EXPECT_EQ(log.Text().find("TFormUDP::Recv"), std::string::npos) << c.name;
        }
        // Once events are drained, each dropped datagram must have posted nothing, left GetConfig
        // pending and left the LAN IP at zero.
        DrainEvents();
        EXPECT_TRUE(main.Messages.empty()) << c.name;
        EXPECT_EQ(engine->PendingOp, OP_GET_CONFIG) << c.name;
        EXPECT_EQ(g_Var.DevIPConfig.LAN_IP, 0u) << c.name;
    }

    // The good reply still gets through afterwards.
    ASSERT_TRUE(dev.SendToEngine(good, "127.0.1.1"));
    // The request is still pending after all eight drops, so the good reply completes it.
    ASSERT_TRUE(WaitPosted(UM_UDP_RECV));
    EXPECT_EQ(g_Var.DevIPConfig.LAN_IP, 0x0A0B0C0Du);
}

TEST_F(EngineTest, LargestDatagramIsDecipheredWhole)
{
    // Both sides use the password "long" for the whole datagram built below.
    DiscoverOne();
    g_Var.Password = QStringLiteral("long");
    dev.Password = "long";
    dev.OnRequest = {};
    ASSERT_TRUE(engine->SendGetConfig(60000));

    // 65,507 bytes: 254 oversized SSID items, then a channel item whose value lies past 32,767.
    Packet big(MAX_UDP_DATAGRAM, 0);
    std::memcpy(big.data(), "SWP12345", 8);
    big[HDR_VERSION] = 2;
    std::memcpy(big.data() + HDR_MAC, Mac(1).data(), 6);
    big[HDR_CMD] = CMD_GET_CONFIG;
    // The payload length is written big-endian into the two bytes at HDR_LEN.
    const std::size_t payload = MAX_UDP_DATAGRAM - PACKET_HEADER_SIZE;
    big[HDR_LEN] = std::uint8_t(payload >> 8);
    big[HDR_LEN + 1] = std::uint8_t(payload);
    std::size_t o = PACKET_HEADER_SIZE;
    // Each item takes 257 bytes: a type byte, the length 255 and 255 value bytes. The 254 items
    // fill 65,278 bytes.
    for (int n = 0; n < 254; ++n) {
        big[o] = WL_SSID;
        big[o + 1] = 255;
        // The value alternates 0xC3 and 0xA9. With 255 bytes, the last one (k = 254) is a lone
        // 0xC3.
        for (std::size_t k = 0; k < 255; k += 2) {
            big[o + 2 + k] = 0xC3;
            if (k + 1 < 255) {
                big[o + 3 + k] = 0xA9; // "é"
            }
        }
        o += 257;
    }
    big[o] = WL_STD_CH;
    // The channel item's length runs it to the datagram's last byte, and the assert below checks
    // exactly that.
    big[o + 1] = std::uint8_t(MAX_UDP_DATAGRAM - o - 2);
    big[o + 2] = 7;
    ASSERT_EQ(o + 2 + big[o + 1], MAX_UDP_DATAGRAM);
    ASSERT_TRUE(dev.SendToEngine(big, "127.0.1.1"));
    ASSERT_TRUE(WaitPosted(UM_UDP_RECV, 1, 15000));
    EXPECT_EQ(main.Messages[0], (Posted { UM_UDP_RECV, OP_GET_CONFIG, 1 }));
    // Channel 7 only comes out right if the bytes after 32,767 were deciphered too.
    EXPECT_EQ(g_Var.DevWlConfig.WL_STD_CH, 7) << "the tail past 32,767 bytes was deciphered";
    // The SSID is cut to its field on a character boundary: sixteen "é".
    EXPECT_EQ(std::strlen(g_Var.DevWlConfig.WL_SSID), 32u);
    // Byte 31 is the trailing 0xA9 of the sixteenth character, so no character was split.
    EXPECT_EQ(static_cast<unsigned char>(g_Var.DevWlConfig.WL_SSID[31]), 0xA9);
}

TEST_F(EngineTest, DestroyingTheEngineLogsOutADeviceStillLoggedIn)
{
    LoginOne();
    // No answers, so the only request that can follow is the one the engine sends as it is
    // destroyed.
    dev.OnRequest = {};
    const std::size_t before = dev.Requests.size();
    // Destroying the engine while it is logged in must send a logout.
    engine.reset();
    ASSERT_TRUE(WaitFor([&] { return dev.Requests.size() > before; }));
    EXPECT_EQ(dev.Requests.back().Req.Cmd, CMD_LOGOUT);
    EXPECT_EQ(dev.Requests.back().LocalPort, 6000);
    // The logout goes out from local port 6000 as an 18-byte datagram.
    EXPECT_EQ(dev.Requests.back().Wire.size(), 18u);
}

TEST_F(EngineTest, NoAdapterReportsTheAdapterError)
{
    // The variable is saved and put back before the checks, so later tests see the adapter list as
    // it was.
    const QByteArray saved = qgetenv("QRX_ADAPTERS");
    qputenv("QRX_ADAPTERS", "qrx-no-such-if");
    QStringList shown;
    SetSimpleMessageHandler([&](const QString& text) { shown << text; });
    EXPECT_FALSE(engine->SendDiscover(100, true));
    qputenv("QRX_ADAPTERS", saved);
    EXPECT_EQ(shown, QStringList { QStringLiteral("Unable to initialize adapter interface.") });
    EXPECT_TRUE(log.Has("TFormUDP::SendDiscover() FAIL init interface"));
    // After the adapter failure no socket is left, no operation is pending and no request reached
    // the device.
    EXPECT_TRUE(engine->Sockets().empty());
    EXPECT_EQ(engine->PendingOp, OP_NONE);
    EXPECT_TRUE(dev.Requests.empty());
}
