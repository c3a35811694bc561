// The protocol engine over real sockets on loopback against a scripted device.
#include "engine_suite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>

using namespace enginetest;

TEST_F(EngineTest, DiscoveryCollectsDistinctDevicesUntilTheTimeOut)
{
    // 4 s of program time at a tenth of the real time.
    SetTimeScale(0.1);
    dev.OnRequest = [](const SeenRequest& r) -> std::vector<Reply> {
        if (r.Req.Cmd != CMD_DISCOVER) {
            return {};
        }
        // The packet is cut to its header and the length field zeroed, so the header agrees with
        // an empty payload.
        Packet empty = BuildDiscoverReply(Mac(4), "");
        empty.resize(PACKET_HEADER_SIZE);
        empty[HDR_LEN] = 0;
        empty[HDR_LEN + 1] = 0;
        return {
            { BuildDiscoverReply(Mac(1), "AP-One"), "127.0.1.1" },
            { BuildDiscoverReply(Mac(2), "AP-Two"), "127.0.1.2" },
            { BuildDiscoverReply(Mac(1), "AP-One again"), "127.0.1.3" }, // same MAC: one entry
            { empty, "127.0.1.4" }, // no item: no entry
        };
    };
    // A 4000 ms wait runs in about 400 ms of real time at scale 0.1.
    ASSERT_TRUE(engine->SendDiscover(4000, true));
    // Right after sending, the engine waits on the discovery and targets the broadcast MAC at port
    // 5432.
    EXPECT_EQ(engine->PendingOp, OP_DISCOVER);
    EXPECT_EQ(engine->PeerMAC, BROADCAST_MAC);
    EXPECT_EQ(engine->DestPort, 5432);
    ASSERT_EQ(engine->Sockets().size(), 1u);
    EXPECT_TRUE(engine->Sockets()[0]->BoundToDevice());
    EXPECT_EQ(engine->Sockets()[0]->LocalIP, QStringLiteral("127.0.0.1"));

    ASSERT_TRUE(WaitPosted(UM_UDP_TIMEOUT));
    ASSERT_EQ(main.Messages.size(), 1u) << "discovery answers post nothing";
    EXPECT_EQ(main.Messages[0], (Posted { UM_UDP_TIMEOUT, OP_DISCOVER, 0 }));
    EXPECT_EQ(engine->PendingOp, OP_NONE);
    // The time-out line carries the pending operation's code. Here it is the discovery's; the
    // get-config time-out below logs 6.
    EXPECT_TRUE(log.Has("TFormUDP::TimerWaitTimer() 1"));
    EXPECT_TRUE(log.Has("  already exist"));

    std::vector<tag_DEV_INFO> list;
    engine->GetDeviceList(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].DevName, "AP-One");
    EXPECT_EQ(0, std::memcmp(list[0].DevMAC, Mac(1).data(), 6));
    EXPECT_EQ(list[0].DevIP, 0x7F000101u);
    EXPECT_EQ(list[0].LocalIP, 0x7F000001u);
    EXPECT_EQ(list[0].LocalMask, 0xFF000000u);
    EXPECT_STREQ(list[1].DevName, "AP-Two");
    EXPECT_EQ(list[1].DevIP, 0x7F000102u);

    // The request on the wire: 18 bytes, command 0, lo's adapter MAC instead of OwnMAC.
    ASSERT_EQ(dev.Requests.size(), 1u);
    const Packet& wire = dev.Requests[0].Wire;
    ASSERT_EQ(wire.size(), 18u);
    EXPECT_EQ(0, std::memcmp(wire.data(), "SWP12345", 8));
    EXPECT_EQ(wire[HDR_VERSION], 2);
    EXPECT_EQ(wire[HDR_CMD], CMD_DISCOVER);
    EXPECT_EQ(MacFromBytes(wire.data() + HDR_MAC), MacFromBytes(engine->Sockets()[0]->MAC));

    // A late answer finds no discovery waiting.
    log.Clear();
    // The discovery has already timed out, so this answer is logged as ignored and adds no device.
    ASSERT_TRUE(dev.SendToEngine(BuildDiscoverReply(Mac(3), "Late"), "127.0.1.5"));
    ASSERT_TRUE(WaitLog("  ignore data"));
    EXPECT_EQ(engine->Devices().size(), 2u);
    EXPECT_EQ(main.Messages.size(), 1u);
}

TEST_F(EngineTest, BurstOfAThousandDiscoveryAnswersIsNotDropped)
{
    dev.OnRequest = [](const SeenRequest& r) -> std::vector<Reply> {
        std::vector<Reply> out;
        if (r.Req.Cmd == CMD_DISCOVER) {
            for (int n = 0; n < 1000; ++n) {
                // The last two MAC bytes come from n, so all 1000 answers are distinct devices.
                MacAddress mac = { 0x00, 0x1E, 0x77, 0x00, std::uint8_t(n >> 8), std::uint8_t(n) };
                out.push_back({ BuildDiscoverReply(mac, "AP-" + std::to_string(n)), "127.0.1.1" });
            }
        }
        return out;
    };
    ASSERT_TRUE(engine->SendDiscover(60000, true));
    // Without a receive buffer of at least 1 MiB, a burst like this may be dropped by the system.
    // Non-root runs on such systems skip the test.
    if (engine->Sockets()[0]->ReceiveBufferSize() < 1024 * 1024 && ::geteuid() != 0) {
        GTEST_SKIP() << "the system limit (net.core.rmem_max) keeps the receive buffer small without root";
    }
    EXPECT_GE(engine->Sockets()[0]->ReceiveBufferSize(), 1024 * 1024);
    EXPECT_TRUE(WaitFor([&] { return engine->Devices().size() == 1000; }, 30000))
        << "listed " << engine->Devices().size();
    // The last answer is listed last, so order is kept across the burst.
    EXPECT_STREQ(engine->Devices().back().DevName, "AP-999");
}

TEST_F(EngineTest, LoginSetsPeerAndPortAndLaterRequestsGoThere)
{
    DiscoverOne();
    // Both sides share the password, so the login request and the replies are enciphered with it.
    g_Var.Password = QStringLiteral("s3cret");
    dev.Password = "s3cret";
    std::memcpy(g_Var.SelectedDevice.DevMAC, Mac(1).data(), 6);
    tag_IP_CONFIG ip {};
    ip.IP_MODE = 0;
    ip.LAN_IP = 0xC0A80102;
    ip.LAN_NETMASK = 0xFFFFFF00;
    ip.LAN_GATEWAY = 0xC0A80101;
    tag_WL_CONFIG wl {};
    std::strcpy(wl.WL_SSID, "office");
    wl.WL_STD_CH = 6;
    wl.WL_SECURITY_MODE = 2;
    wl.WL_WPS_PIN = 12345670;
    dev.OnRequest = [&](const SeenRequest& r) -> std::vector<Reply> {
        switch (r.Req.Cmd) {
        case CMD_LOGIN:
            return { { BuildLoginReply(Mac(1), 1, 6000), "127.0.1.1" } };
        case CMD_GET_CONFIG:
            return {
                // Another device's configuration is not heard after the login.
                { BuildGetConfigReply(Mac(2), {}, {}, DEVICE_AP), "127.0.1.2" },
                { BuildGetConfigReply(Mac(1), ip, wl, DEVICE_WBRIDGE), "127.0.1.1" },
            };
        default:
            return {};
        }
    };
    ASSERT_TRUE(engine->SendLogin(5000));
    // Until the login reply names a port, requests still go to 5432.
    EXPECT_EQ(engine->DestPort, 5432);
    ASSERT_TRUE(WaitPosted(UM_UDP_RECV));
    EXPECT_EQ(main.Messages[0], (Posted { UM_UDP_RECV, OP_LOGIN, 1 }));
    EXPECT_TRUE(engine->LoggedIn);
    EXPECT_EQ(engine->PeerMAC, Mac(1));
    EXPECT_EQ(engine->DestPort, 6000);
    EXPECT_EQ(engine->PendingOp, OP_NONE);
    EXPECT_FALSE(engine->TimerWait->Enabled());
    EXPECT_EQ(engine->LastLocalIP, QStringLiteral("127.0.0.1"));

    // The login went to 5432 with the device's MAC and the phrase, enciphered with the password.
    const SeenRequest& login = dev.Requests.back();
    EXPECT_EQ(login.LocalPort, 5432);
    EXPECT_EQ(login.Wire.size(), 119u);
    EXPECT_TRUE(login.Req.HasDeviceMAC);
    EXPECT_EQ(login.Req.DeviceMAC, Mac(1));
    EXPECT_EQ(login.Req.Auth, std::string(AUTH_PHRASE));

    main.Messages.clear();
    ASSERT_TRUE(engine->SendGetConfig(5000));
    ASSERT_TRUE(WaitPosted(UM_UDP_RECV));
    // After the login, requests go to the port named in the login reply.
    EXPECT_EQ(dev.Requests.back().LocalPort, 6000);
    EXPECT_EQ(dev.Requests.back().Req.Cmd, CMD_GET_CONFIG);
    // The Mac(2) reply arrives first and is rejected. Only the Mac(1) configuration reaches g_Var.
    EXPECT_TRUE(log.Has("TFormUDP::ProcRecvData() FAIL destination address doesn't match"));
    EXPECT_EQ(main.Messages.size(), 1u);
    EXPECT_EQ(main.Messages[0], (Posted { UM_UDP_RECV, OP_GET_CONFIG, 1 }));
    EXPECT_EQ(g_Var.DeviceMode, DEVICE_WBRIDGE);
    EXPECT_EQ(g_Var.DevIPConfig.LAN_IP, 0xC0A80102u);
    EXPECT_EQ(g_Var.DevIPConfig.LAN_GATEWAY, 0xC0A80101u);
    EXPECT_STREQ(g_Var.DevWlConfig.WL_SSID, "office");
    EXPECT_EQ(g_Var.DevWlConfig.WL_STD_CH, 6);
    EXPECT_EQ(g_Var.DevWlConfig.WL_WPS_PIN, 12345670u);

    // A new discovery hears every device again and goes back to port 5432.
    main.Messages.clear();
    dev.OnRequest = [](const SeenRequest&) -> std::vector<Reply> {
        return { { BuildDiscoverReply(Mac(2), "AP-Two"), "127.0.1.2" } };
    };
    // Sending a discovery re-opens the sockets. That clears the login and returns to port 5432 at
    // once.
    ASSERT_TRUE(engine->SendDiscover(200, true));
    EXPECT_EQ(engine->DestPort, 5432);
    EXPECT_FALSE(engine->LoggedIn) << "re-opening the sockets logs out first";
    ASSERT_TRUE(WaitPosted(UM_UDP_TIMEOUT));
    ASSERT_EQ(engine->Devices().size(), 1u);
    EXPECT_STREQ(engine->Devices()[0].DevName, "AP-Two");
    // The logout of the re-opening went out first, to the login's port.
    ASSERT_TRUE(WaitFor([&] {
        return std::any_of(dev.Requests.begin(), dev.Requests.end(),
            [](const SeenRequest& r) { return r.Req.Cmd == CMD_LOGOUT && r.LocalPort == 6000; });
    }));
}

TEST_F(EngineTest, RefusedLoginKeepsPeerAndPort)
{
    // A refused login without a port leaves the peer at the broadcast MAC and the port at 5432.
    LoginOne(0, std::nullopt);
    EXPECT_FALSE(engine->LoggedIn);
    EXPECT_EQ(engine->PeerMAC, BROADCAST_MAC);
    EXPECT_EQ(engine->DestPort, 5432);
    EXPECT_TRUE(log.Has("  Result=0"));
}

TEST_F(EngineTest, LoginWithoutPortItemKeepsDevicePort)
{
    // An accepted login without a port item keeps 5432.
    LoginOne(1, std::nullopt);
    EXPECT_TRUE(engine->LoggedIn);
    EXPECT_EQ(engine->DestPort, 5432);
}

TEST_F(EngineTest, SetConfigGroupAcceptsEachOthersReplies)
{
    LoginOne();
    struct Case
    {
        std::function<bool()> send;
        std::uint8_t replyCmd;
        int result;
        Posted expected;
    };
    // Each write gets a reply with the other set command where possible. The reply's result byte
    // becomes the posted lParam, for example 0 and 2.
    const std::vector<Case> cases = {
        { [&] { return engine->SendIPSetting(5000); }, CMD_STATION_SET_CONFIG, 1,
            { UM_UDP_RECV, OP_IP_SETTING, 1 } },
        { [&] { return engine->SendWlSetting(5000); }, CMD_SET_CONFIG, 0, { UM_UDP_RECV, OP_WL_SETTING, 0 } },
        { [&] { return engine->SendWlStationSetting(5000); }, CMD_SET_CONFIG, 1,
            { UM_UDP_RECV, OP_WL_STATION_SETTING, 1 } },
        { [&] { return engine->SendSetMode(5000, DEVICE_WBRIDGE); }, CMD_STATION_SET_CONFIG, 1,
            { UM_UDP_RECV, OP_SET_MODE, 1 } },
        { [&] { return engine->SendWPSPBC(5000); }, CMD_SET_CONFIG, 1, { UM_UDP_RECV, OP_WPS_PBC, 1 } },
        { [&] { return engine->SendStationWPSPIN(5000); }, CMD_SET_CONFIG, 2,
            { UM_UDP_RECV, OP_WPS_PIN, 2 } },
    };
    for (const Case& c : cases) {
        main.Messages.clear();
        dev.OnRequest = [&c](const SeenRequest&) -> std::vector<Reply> {
            return { { BuildSetResultReply(Mac(1), c.replyCmd, c.result), "127.0.1.1" } };
        };
        ASSERT_TRUE(c.send());
        ASSERT_TRUE(WaitPosted(UM_UDP_RECV)) << "op " << c.expected.WParam;
        EXPECT_EQ(main.Messages.size(), 1u);
        EXPECT_EQ(main.Messages[0], c.expected);
        EXPECT_EQ(engine->PendingOp, OP_NONE);
        EXPECT_FALSE(engine->TimerWait->Enabled());
        EXPECT_EQ(dev.Requests.back().LocalPort, 6000);
    }

    // A write sent while another waits takes its place; the earlier write's reply answers it.
    main.Messages.clear();
    dev.OnRequest = {};
    // Both writes are sent without waiting. The second replaces the first as the pending
    // operation.
    engine->SendIPSetting(5000);
    engine->SendWlSetting(5000);
    ASSERT_TRUE(WaitFor([&] { return dev.Requests.size() >= 2; }));
    ASSERT_TRUE(dev.SendToEngine(BuildSetResultReply(Mac(1), CMD_SET_CONFIG, 1), "127.0.1.1"));
    ASSERT_TRUE(WaitPosted(UM_UDP_RECV));
    // The single reply answers the later write, and only one message is posted.
    EXPECT_EQ(main.Messages[0], (Posted { UM_UDP_RECV, OP_WL_SETTING, 1 }));
}

TEST_F(EngineTest, TimeOutPostsThePendingCodeAndLateRepliesAreIgnored)
{
    LoginOne();
    dev.OnRequest = {};
    // A 100 ms wait with a silent device makes the time-out fire.
    ASSERT_TRUE(engine->SendGetConfig(100));
    EXPECT_EQ(engine->PendingOp, OP_GET_CONFIG);
    ASSERT_TRUE(WaitPosted(UM_UDP_TIMEOUT));
    EXPECT_EQ(main.Messages[0], (Posted { UM_UDP_TIMEOUT, OP_GET_CONFIG, 0 }));
    EXPECT_EQ(engine->PendingOp, OP_NONE);
    EXPECT_TRUE(log.Has("TFormUDP::TimerWaitTimer() 6"));

    log.Clear();
    tag_IP_CONFIG ip {};
    ip.LAN_IP = 0x0A000001;
    // The late reply is still decoded, as the RecvGetConfig line shows. It is then ignored, so
    // g_Var keeps LAN_IP 0.
    ASSERT_TRUE(dev.SendToEngine(BuildGetConfigReply(Mac(1), ip, {}, DEVICE_AP), "127.0.1.1"));
    ASSERT_TRUE(WaitLog("  ignore data"));
    EXPECT_TRUE(log.Has("TFormUDP::RecvGetConfig()"));
    DrainEvents();
    EXPECT_EQ(main.Messages.size(), 1u);
    EXPECT_EQ(g_Var.DevIPConfig.LAN_IP, 0u);

    // Each operation's own code times out the same way.
    const std::vector<std::pair<std::function<bool()>, int>> ops = {
        { [&] { return engine->SendLogin(50); }, OP_LOGIN },
        { [&] { return engine->SendSiteSurvey(50); }, OP_SITE_SURVEY },
        { [&] { return engine->SendStationGetConfig(50); }, OP_STATION_GET_CONFIG },
        { [&] { return engine->SendGetMode(50); }, OP_GET_CONFIG },
        { [&] { return engine->SendWPSPIN(50); }, OP_WPS_PIN },
    };
    // SendGetMode times out under OP_GET_CONFIG, the same code as a full get-config.
    for (const auto& [send, op] : ops) {
        main.Messages.clear();
        ASSERT_TRUE(send());
        ASSERT_TRUE(WaitPosted(UM_UDP_TIMEOUT));
        EXPECT_EQ(main.Messages[0], (Posted { UM_UDP_TIMEOUT, WPARAM(op), 0 }));
    }
}

TEST_F(EngineTest, EventsClearLoginAndPassWpsStatus)
{
    LoginOne();
    dev.OnRequest = {};
    ASSERT_TRUE(engine->SendWPSPBC(5000));
    // The status event is posted with the status 3 as lParam while the WPS request keeps waiting.
    ASSERT_TRUE(dev.SendToEngine(BuildWpsStatusEvent(Mac(1), 3), "127.0.1.1"));
    ASSERT_TRUE(WaitPosted(UM_UDP_EVENT));
    EXPECT_EQ(main.Messages[0], (Posted { UM_UDP_EVENT, 150, 3 }));
    EXPECT_EQ(engine->PendingOp, OP_WPS_PBC) << "an event leaves the waiting request alone";
    EXPECT_TRUE(engine->TimerWait->Enabled());
    EXPECT_TRUE(engine->LoggedIn);
    EXPECT_TRUE(log.Has("  TLVTYPE_OTHER_WPS_STATUS 3"));

    main.Messages.clear();
    // A connect time-out clears the login, posts nothing and leaves the pending operation and its
    // timer in place.
    ASSERT_TRUE(dev.SendToEngine(BuildConnectTimeoutEvent(Mac(1)), "127.0.1.1"));
    ASSERT_TRUE(WaitLog("  TLVTYPE_OTHER_CONNECTTIMEOUT"));
    DrainEvents();
    EXPECT_FALSE(engine->LoggedIn);
    EXPECT_TRUE(main.Messages.empty());
    EXPECT_EQ(engine->PendingOp, OP_WPS_PBC);

    // Events of another device are not heard.
    ASSERT_TRUE(dev.SendToEngine(BuildWpsStatusEvent(Mac(2), 4), "127.0.1.2"));
    ASSERT_TRUE(WaitLog("TFormUDP::ProcRecvData() FAIL destination address doesn't match"));
    DrainEvents();
    EXPECT_TRUE(main.Messages.empty());
}

TEST_F(EngineTest, LogoutWithoutWaitPostsNothing)
{
    LoginOne();
    dev.OnRequest = [](const SeenRequest& r) -> std::vector<Reply> {
        if (r.Req.Cmd == CMD_LOGOUT) {
            return { { BuildLogoutReply(Mac(1), 1), "127.0.1.1" } };
        }
        return {};
    };
    // With a zero wait, the login is cleared and nothing waits. The device's reply is decoded,
    // then logged as ignored.
    ASSERT_TRUE(engine->SendLogout(0));
    EXPECT_FALSE(engine->LoggedIn);
    EXPECT_EQ(engine->PendingOp, OP_NONE);
    EXPECT_FALSE(engine->TimerWait->Enabled());
    ASSERT_TRUE(WaitLog("TFormUDP::RecvLogout()"));
    ASSERT_TRUE(WaitLog("  ignore data"));
    DrainEvents();
    EXPECT_TRUE(main.Messages.empty());

    // With a wait, the reply is taken: a successful logout ends the login.
    engine->LoggedIn = true;
    // With a wait, the logout reply is posted with its result, 1, and the login ends.
    ASSERT_TRUE(engine->SendLogout(5000));
    ASSERT_TRUE(WaitPosted(UM_UDP_RECV));
    EXPECT_EQ(main.Messages[0], (Posted { UM_UDP_RECV, OP_LOGOUT, 1 }));
    EXPECT_FALSE(engine->LoggedIn);
}
