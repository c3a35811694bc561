// The access point emulator as a device: requests built by the codec's client side, sent over
// loopback, and the replies, events and request log checked.
#include "apsim_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

using namespace apsimtest;

namespace {

// ---------------------------------------------------------------------------------------------
// Discovery and login
// ---------------------------------------------------------------------------------------------

TEST_F(ApsimTest, DiscoveryAnswersFromEveryDeviceAddressWithItsName)
{
    // Three devices all answer one discovery sent to the common port.
    StartSim({ QStringLiteral("--devices"), QStringLiteral("3") });
    client.Send(BuildDiscoverRequest(client.Mac()), {}, sim.Port());
    auto replies = client.Collect(3, 3000);
    ASSERT_EQ(replies.size(), 3u);
    // Replies arrive in no fixed order, so they are sorted by source address to pair reply k with
    // device k.
    std::sort(replies.begin(), replies.end(),
        [](const Datagram& a, const Datagram& b) { return a.SourceIp < b.SourceIp; });
    for (int k = 1; k <= 3; ++k) {
        const Datagram& d = replies[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(d.SourceIp, FIRST_DEVICE + static_cast<std::uint32_t>(k - 1));
        EXPECT_EQ(d.SourcePort, sim.Port());
        ReceiveContext ctx;
        // The discovery reply is checked with a fresh context that has no peer MAC set.
        EXPECT_EQ(CheckReceivedPacket(d.Bytes.data(), d.Bytes.size(), ctx), RecvCheck::Ok);
        tag_DEV_INFO info;
        ASSERT_TRUE(DecodeDiscoverReply(d.Bytes.data(), d.Bytes.size(), info));
        EXPECT_STREQ(info.DevName, ("QRX-512 #" + std::to_string(k)).c_str());
        EXPECT_EQ(MacFromBytes(info.DevMAC), DeviceMac(k));
        // Bit 0x02 of the first MAC octet is set on every emulated device.
        EXPECT_EQ(info.DevMAC[0] & 0x02, 0x02) << "locally administered";
    }
    EXPECT_TRUE(sim.WaitForLineContaining("REQ dev=all"));
    EXPECT_TRUE(sim.WaitForLineContaining("DISCOVER replies=3"));

    // Sent to one device's own address, only that device answers.
    client.Send(BuildDiscoverRequest(client.Mac()), {}, sim.Port(), FIRST_DEVICE + 1);
    const auto one = client.Collect(3, 500);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].SourceIp, FIRST_DEVICE + 1);
}

TEST_F(ApsimTest, LoginNeedsTheDevicesMacPasswordAndPhrase)
{
    StartSim({ QStringLiteral("--devices"), QStringLiteral("2"), QStringLiteral("--password"),
        QStringLiteral("secret") });

    // Wrong password: the login deciphers to noise and no device answers.
    EXPECT_FALSE(Exchange(client, sim, BuildLoginRequest(client.Mac(), DeviceMac(1).data()), "wrong", 500));
    EXPECT_TRUE(sim.WaitForLineContaining("note=login-not-for-any-device"));

    // Readable login with a wrong phrase: result 0, and configuration stays closed.
    PacketWriter w(client.Mac());
    w.AddTlv(DEVICE_MAC, DeviceMac(1).data(), 6);
    w.AddTlvText(TLVTYPE_OTHER_AUTH, "not the phrase");
    auto reply = Exchange(client, sim, w.Finish(CMD_LOGIN), "secret");
    ASSERT_TRUE(reply);
    EXPECT_EQ(DecodeLoginReply(reply->data(), reply->size()).Result, 0);
    // Result 0 leaves the client logged out, so the configuration request goes unanswered.
    EXPECT_FALSE(Exchange(client, sim, BuildGetConfigRequest(client.Mac()), "secret", 300));
    EXPECT_TRUE(sim.WaitForLineContaining("note=not-logged-in"));

    // The right login for device 2: only device 2 answers, from its own address.
    client.Drain();
    client.Send(BuildLoginRequest(client.Mac(), DeviceMac(2).data()), "secret", sim.Port());
    const auto replies = client.Collect(2, 500);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].SourceIp, FIRST_DEVICE + 1);
    const Packet plain = Plain(replies[0], "secret");
    const LoginReply login = DecodeLoginReply(plain.data(), plain.size());
    EXPECT_EQ(login.Result, 1);
    // No login port was configured, so the reply names none and the common port keeps serving.
    EXPECT_FALSE(login.HasPort);
    EXPECT_TRUE(sim.WaitForLineContaining("REQ dev=2 from=127.0.0.1:" + std::to_string(client.LocalPort())));
    EXPECT_TRUE(sim.WaitForLineContaining("TLVTYPE_OTHER_AUTH=\"QRX-512 Unit has been verified here;"));

    // Another client (other port) is not the logged-in one.
    ProtocolClient other;
    // The other client is a separate socket with its own port, so device 2 does not count it as
    // logged in and does not answer.
    EXPECT_FALSE(Exchange(other, sim, BuildGetConfigRequest(other.Mac()), "secret", 300));
    // The logged-in one is served.
    EXPECT_TRUE(Exchange(client, sim, BuildGetConfigRequest(client.Mac()), "secret"));
    // The state file records device 2's login as well.
    EXPECT_TRUE(ReadState(statePath, 2).value(u"logged_in").toBool());
}

// ---------------------------------------------------------------------------------------------
// Every command after a login
// ---------------------------------------------------------------------------------------------

TEST_F(ApsimTest, ConfigurationCommandsAnswerAndChangeTheDevice)
{
    StartSim({ QStringLiteral("--devices"), QStringLiteral("1") });
    ASSERT_TRUE(Login(client, sim, 1));

    // Factory configuration.
    auto reply = Exchange(client, sim, BuildGetConfigRequest(client.Mac()));
    ASSERT_TRUE(reply);
    tag_IP_CONFIG ip;
    tag_WL_CONFIG wl;
    int mode = 0;
    DecodeGetConfigReply(reply->data(), reply->size(), ip, wl, mode);
    EXPECT_EQ(mode, DEVICE_AP);
    EXPECT_EQ(ip.IP_MODE, 0u);
    EXPECT_EQ(ip.LAN_IP, FIRST_DEVICE);
    EXPECT_STREQ(wl.WL_SSID, "wireless");
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(wl.WL_CH_LIST)), std::string("\1\2\3\4\5\6\7\10\11\12\13"));
    EXPECT_EQ(wl.WL_SECURITY_MODE, 0);
    const std::uint32_t pin = wl.WL_WPS_PIN;
    std::uint32_t sum = 0;
    // Digits are weighted 1, 3, 1, 3 and so on from the rightmost one; for 12345670 the sum is
    // 0+21+6+15+4+9+2+3 = 60, and for 12345678 it is 68, which fails.
    for (std::uint32_t p = pin, i = 0; i < 8; ++i, p /= 10) {
        sum += (i % 2 == 1 ? 3 : 1) * (p % 10);
    }
    EXPECT_EQ(sum % 10, 0u) << "the factory WPS PIN has a valid checksum";

    tag_IP_CONFIG staticIp;
    staticIp.IP_MODE = 0;
    staticIp.LAN_IP = 0x7F000109;
    staticIp.LAN_NETMASK = 0xFF000000;
    staticIp.LAN_GATEWAY = 0x7F000001;
    tag_IP_CONFIG dhcp;
    dhcp.IP_MODE = 1;
    tag_WL_CONFIG wpa;
    CopyTextField(wpa.WL_SSID, "office");
    wpa.WL_STD_CH = 6;
    wpa.WL_EXT_CH = 2;
    wpa.WL_MODE = 9;
    wpa.WL_SECURITY_MODE = 2;
    wpa.WL_WPA_MODE = 1;
    wpa.WL_WPA_CIPHER = 1;
    CopyTextField(wpa.WL_WPA_PSK, "passphrase1");
    tag_WL_CONFIG shortPsk = wpa;
    // "short" is five characters, and the device refuses it with result 0.
    CopyTextField(shortPsk.WL_WPA_PSK, "short");
    tag_WL_CONFIG wep = wpa;
    wep.WL_SECURITY_MODE = 1;
    wep.WL_AUTH_MODE = 1;
    CopyTextField(wep.WL_WEPKEY, "0123456789abc");
    tag_WL_CONFIG badChannel = wpa;
    // Channel 14 is not in the offered list of 1 to 11.
    badChannel.WL_STD_CH = 14;
    tag_WL_CONFIG goodPin;
    goodPin.WpsPinInput = 12345670; // checksum 0
    tag_WL_CONFIG badPin;
    badPin.WpsPinInput = 12345678;
    tag_WL_CONFIG station = wpa;
    CopyTextField(station.WL_SSID, "HomeNet");

    struct Row
    {
        const char* Name;
        Packet Request;
        std::uint8_t ReplyCmd;
        int Result; // -1: not a result reply
        const char* LogKey;
    };
    const MacAddress& m = client.Mac();
    // The rows run in order against one device, so each sees the earlier writes; get mode expects
    // a bridge because the bridge-mode row came first.
    const Row rows[] = {
        { "static IP", BuildIPSettingRequest(m, staticIp), CMD_SET_CONFIG, 1, "key=set_ip" },
        { "DHCP", BuildIPSettingRequest(m, dhcp), CMD_SET_CONFIG, 1, "key=set_ip" },
        { "WPA profile", BuildWlSettingRequest(m, wpa), CMD_SET_CONFIG, 1, "key=set_wireless" },
        { "short passphrase", BuildWlSettingRequest(m, shortPsk), CMD_SET_CONFIG, 0, nullptr },
        { "channel not offered", BuildWlSettingRequest(m, badChannel), CMD_SET_CONFIG, 0, nullptr },
        { "WEP profile", BuildWlSettingRequest(m, wep), CMD_SET_CONFIG, 1, "WL_WEPKEY=\"0123456789abc\"" },
        { "WPS push button", BuildWPSPBCRequest(m), CMD_SET_CONFIG, 1, "key=wps_pbc items=WL_WPS_PBC" },
        { "WPS PIN", BuildWPSPINRequest(m, goodPin), CMD_SET_CONFIG, 1,
            "key=wps_pin items=WL_WPS_PIN=\"12345670\"" },
        { "WPS PIN bad checksum", BuildWPSPINRequest(m, badPin), CMD_SET_CONFIG, 0, nullptr },
        { "mode 7", BuildSetModeRequest(m, 7), CMD_SET_CONFIG, 0, nullptr },
        { "bridge mode", BuildSetModeRequest(m, DEVICE_WBRIDGE), CMD_SET_CONFIG, 1,
            "key=set_mode items=DEVICE_MODE=2" },
        { "station profile", BuildWlStationSettingRequest(m, station), CMD_STATION_SET_CONFIG, 1,
            "key=station_set items=WL_SSID=\"HomeNet\" WL_STA_FLAG=1" },
        { "station WPS PIN", BuildStationWPSPINRequest(m, station), CMD_SET_CONFIG, 1,
            "WL_WPS_PIN=\"HomeNet\"" },
        { "get mode", BuildGetModeRequest(m), CMD_GET_CONFIG, -1, "key=get_mode" },
        { "site survey", BuildSiteSurveyRequest(m), CMD_SITE_SURVEY, -1, "key=survey" },
        { "station get-config", BuildStationGetConfigRequest(m), CMD_STATION_GET_CONFIG, -1,
            "key=station_get_config" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const auto r = Exchange(client, sim, row.Request);
        ASSERT_TRUE(r) << "no reply";
        ReceiveContext ctx;
        // Unlike the discovery check, the reply is checked against device 1's MAC as the peer.
        ctx.PeerMAC = DeviceMac(1);
        EXPECT_EQ(CheckReceivedPacket(r->data(), r->size(), ctx), RecvCheck::Ok);
        EXPECT_EQ((*r)[HDR_CMD], row.ReplyCmd);
        if (row.Result >= 0) {
            EXPECT_EQ(Result(r), row.Result);
        }
        if (row.LogKey) {
            EXPECT_TRUE(sim.WaitForLineContaining(row.LogKey)) << row.LogKey;
        }
        if (row.ReplyCmd == CMD_GET_CONFIG) {
            // A get-mode reply carries the DEVICE_MODE item and nothing else.
            EXPECT_EQ(ItemTypes(*r), std::vector<std::uint8_t> { DEVICE_MODE });
            int m2 = 0;
            DecodeGetConfigReply(r->data(), r->size(), ip, wl, m2);
            EXPECT_EQ(m2, DEVICE_WBRIDGE);
        }
        if (row.ReplyCmd == CMD_SITE_SURVEY) {
            // The survey body after the header must be a whole number of entries.
            EXPECT_EQ((r->size() - PACKET_HEADER_SIZE) % SURVEY_ENTRY_SIZE, 0u);
            std::vector<tag_AP_ROFIILE> list;
            DecodeSiteSurveyReply(r->data(), r->size(), list);
            ASSERT_EQ(list.size(), 5u);
            EXPECT_STREQ(list[0].SSID, "HomeNet");
            EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const tag_AP_ROFIILE& a) { return a.WPS; }));
            EXPECT_TRUE(
                std::any_of(list.begin(), list.end(), [](const tag_AP_ROFIILE& a) { return !a.WPS; }));
            EXPECT_TRUE(std::any_of(
                list.begin(), list.end(), [](const tag_AP_ROFIILE& a) { return a.Encryption == 0; }));
            EXPECT_TRUE(std::any_of(
                list.begin(), list.end(), [](const tag_AP_ROFIILE& a) { return a.Encryption == 1; }));
        }
        if (row.ReplyCmd == CMD_STATION_GET_CONFIG) {
            char pinText[12] = {};
            DecodeStationGetConfigReply(r->data(), r->size(), pinText);
            // The station PIN comes back as eight characters.
            EXPECT_EQ(std::strlen(pinText), 8u);
        }
    }

    // What the writes left: the WEP profile (the last accepted), DHCP, bridge mode, station.
    reply = Exchange(client, sim, BuildGetConfigRequest(client.Mac()));
    ASSERT_TRUE(reply);
    DecodeGetConfigReply(reply->data(), reply->size(), ip, wl, mode);
    EXPECT_EQ(ip.IP_MODE, 1u);
    EXPECT_STREQ(wl.WL_SSID, "office");
    EXPECT_EQ(wl.WL_STD_CH, 6);
    EXPECT_EQ(wl.WL_SECURITY_MODE, 1);
    EXPECT_EQ(wl.WL_AUTH_MODE, 1);
    EXPECT_EQ(wl.WL_WEPKEY_LEN, 1);
    const QJsonObject state = ReadState(statePath, 1);
    EXPECT_EQ(state.value(u"mode").toString(), QStringLiteral("bridge"));
    EXPECT_EQ(state.value(u"ip").toObject().value(u"gateway").toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(
        state.value(u"wireless").toObject().value(u"wep_key").toString(), QStringLiteral("0123456789abc"));
    // The station passphrase comes from the station profile, which was copied from the WPA
    // profile.
    EXPECT_EQ(state.value(u"station").toObject().value(u"wpa_psk").toString(), QStringLiteral("passphrase1"));
    // The static address was a loopback one: the device took it over and answered from it.
    EXPECT_EQ(state.value(u"address").toString(), QStringLiteral("127.0.1.9"));

    // Logout ends the session.
    EXPECT_EQ(Result(Exchange(client, sim, BuildLogoutRequest(client.Mac()))), 1);
    // After logout the client is treated as logged out again, so the next request gets no answer
    // within 300 ms.
    EXPECT_FALSE(Exchange(client, sim, BuildGetConfigRequest(client.Mac()), {}, 300));
    EXPECT_FALSE(ReadState(statePath, 1).value(u"logged_in").toBool());
}

} // namespace
