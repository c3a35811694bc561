// The emulator's faults as they show on the wire, and a delayed reply.
#include "apsim_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

using namespace apsimtest;

namespace {

// ---------------------------------------------------------------------------------------------
// Faults
// ---------------------------------------------------------------------------------------------

struct FaultRow
{
    // Shown through SCOPED_TRACE, so a failing check names its row.
    const char* Name;
    // Placed as the device's "faults" value in the configuration that the loop builds.
    const char* Fault; // JSON of faults
    // Builds the request from the client's own MAC; its command byte also decides whether the loop
    // logs in first.
    std::function<Packet(const MacAddress&)> Request;
    std::function<void(const std::vector<Datagram>&, Session&)> Check;
    // How often the same request is sent: a drop count of 2 with three sends leaves one answer.
    int Sends = 1;
    // Collect returns early only once this many datagrams have arrived, so setting it above the
    // count a row expects makes the row wait its full WaitMs and catch any surplus datagram.
    std::size_t Expect = 1; // datagrams to wait for
    int WaitMs = 1500;
    // Spliced verbatim ahead of the "faults" key, so text without its trailing comma breaks the
    // JSON.
    const char* Device = ""; // further members of the device, each followed by a comma
};

// Each row runs against an emulator of its own with one device, so one row's faults and state
// never reach the next.
TEST_F(ApsimTest, EachFaultShowsOnTheWire)
{
    auto discover = [](const MacAddress& m) { return BuildDiscoverRequest(m); };
    auto getConfig = [](const MacAddress& m) { return BuildGetConfigRequest(m); };
    auto survey = [](const MacAddress& m) { return BuildSiteSurveyRequest(m); };
    // Makes the check for rows whose single reply should fail the packet check for the given
    // reason under a default receive context.
    auto check = [](RecvCheck expected) {
        return [expected](const std::vector<Datagram>& d, Session&) {
            ASSERT_EQ(d.size(), 1u);
            EXPECT_EQ(CheckReceivedPacket(d[0].Bytes.data(), d[0].Bytes.size(), ReceiveContext {}), expected);
        };
    };
    // Rows that leave out Sends, Expect and WaitMs send once and wait up to 1500 ms for one
    // datagram.
    const FaultRow rows[] = {
        { "drop the first two", R"({"discover": {"drop": 2}})", discover,
            [](const std::vector<Datagram>& d, Session&) {
                // Three sends with two dropped leave one answer, and Expect 3 keeps collecting for
                // the full 800 ms, so any answer beyond that one would be counted.
                EXPECT_EQ(d.size(), 1u) << "only the third answer";
            },
            3, 3, 800 },
        { "drop all", R"({"get_config": {"drop": "all"}})", getConfig,
            [](const std::vector<Datagram>& d, Session&) { EXPECT_TRUE(d.empty()); }, 2, 2, 500 },
        { "duplicate", R"({"get_config": {"duplicate": 2}})", getConfig,
            [](const std::vector<Datagram>& d, Session&) {
                // One request with duplicate 2 yields the reply plus two copies; Expect 4 leaves
                // room for a fourth to show.
                ASSERT_EQ(d.size(), 3u);
                EXPECT_EQ(d[0].Bytes, d[1].Bytes);
                EXPECT_EQ(d[1].Bytes, d[2].Bytes);
            },
            1, 4, 800 },
        { "result 0", R"({"set_mode": {"result": 0}})",
            [](const MacAddress& m) { return BuildSetModeRequest(m, DEVICE_WBRIDGE); },
            [](const std::vector<Datagram>& d, Session& t) {
                ASSERT_EQ(d.size(), 1u);
                // The result can be decoded only after Plain undoes the payload cipher.
                const Packet p = Plain(d[0], {});
                EXPECT_EQ(DecodeResultReply(p.data(), p.size()), 0);
                EXPECT_EQ(ReadState(t.statePath, 1).value(u"mode").toString(), QStringLiteral("ap"))
                    << "a refused write changes nothing";
            } },
        { "corrupt magic", R"({"discover": {"corrupt": "magic"}})", discover, check(RecvCheck::Magic) },
        { "corrupt version", R"({"get_config": {"corrupt": "version"}})", getConfig,
            check(RecvCheck::Version) },
        { "corrupt length", R"({"get_config": {"corrupt": "length"}})", getConfig,
            check(RecvCheck::TotalLength) },
        { "short datagram", R"({"get_config": {"corrupt": "short"}})", getConfig, check(RecvCheck::Length) },
        { "wrong sender MAC", R"({"get_config": {"wrong_mac": "02:00:00:00:0b:ad"}})", getConfig,
            [](const std::vector<Datagram>& d, Session&) {
                ASSERT_EQ(d.size(), 1u);
                ReceiveContext ctx;
                // With device 1's MAC as the expected peer, the faked sender is reported as
                // PeerMac and not as a header fault.
                ctx.PeerMAC = DeviceMac(1);
                EXPECT_EQ(CheckReceivedPacket(d[0].Bytes.data(), d[0].Bytes.size(), ctx), RecvCheck::PeerMac);
                // The raw datagram carries the sender MAC at HDR_MAC, and it is exactly the one
                // the fault named.
                EXPECT_EQ(MacFromBytes(d[0].Bytes.data() + HDR_MAC), (MacAddress { 2, 0, 0, 0, 0x0B, 0xAD }));
            } },
        { "truncated item", R"({"get_config": {"truncate_tlv": true}})", getConfig,
            [](const std::vector<Datagram>& d, Session&) {
                ASSERT_EQ(d.size(), 1u);
                const Packet p = Plain(d[0], {});
                // The header still passes; only the item list is cut short.
                EXPECT_EQ(CheckReceivedPacket(p.data(), p.size(), ReceiveContext {}), RecvCheck::Ok);
                TlvReader r(PacketPayload(p.data(), p.size()));
                Tlv t;
                int n = 0;
                // Counts the whole items read before the reader stops at the cut one.
                while (r.Next(t)) {
                    ++n;
                }
                EXPECT_TRUE(r.Truncated());
                EXPECT_GT(n, 10) << "the items before the truncated one are whole";
            } },
        { "unknown items", R"({"get_config": {"unknown_tlv": true}})", getConfig,
            [](const std::vector<Datagram>& d, Session&) {
                ASSERT_EQ(d.size(), 1u);
                const auto types = ItemTypes(Plain(d[0], {}));
                ASSERT_FALSE(types.empty());
                // The items at both ends must not push the known ones out, so the SSID item is
                // still looked for among them.
                EXPECT_EQ(types.front(), 0xEE);
                EXPECT_EQ(types.back(), 0x7D);
                EXPECT_NE(std::find(types.begin(), types.end(), WL_SSID), types.end());
            } },
        { "oversized name", R"({"discover": {"oversize": true}})", discover,
            [](const std::vector<Datagram>& d, Session&) {
                ASSERT_EQ(d.size(), 1u);
                // A discover reply is not ciphered, so its items are read directly from the
                // received bytes.
                TlvReader r(PacketPayload(d[0].Bytes.data(), d[0].Bytes.size()));
                Tlv t;
                ASSERT_TRUE(r.Next(t));
                EXPECT_EQ(t.Type, DEVICE_NAME);
                EXPECT_EQ(t.Len, 255);
                // The name item is 255 bytes long on the wire, yet the decoder still accepts the
                // reply and keeps 33 characters of it.
                tag_DEV_INFO info;
                EXPECT_TRUE(DecodeDiscoverReply(d[0].Bytes.data(), d[0].Bytes.size(), info));
                EXPECT_EQ(std::strlen(info.DevName), 33u);
            } },
        { "oversized SSID", R"({"get_config": {"oversize": true}})", getConfig,
            [](const std::vector<Datagram>& d, Session&) {
                ASSERT_EQ(d.size(), 1u);
                const Packet p = Plain(d[0], {});
                TlvReader r(PacketPayload(p.data(), p.size()));
                Tlv t;
                bool seen = false;
                // Scans every item, since the SSID need not come first; seen makes a missing SSID
                // item fail.
                while (r.Next(t)) {
                    if (t.Type == WL_SSID) {
                        seen = true;
                        EXPECT_EQ(t.Len, 255);
                        EXPECT_EQ(t.Text().substr(0, 8), "wireless");
                    }
                }
                EXPECT_TRUE(seen);
            } },
        { "oversized PIN", R"({"station_get_config": {"oversize": true}})",
            [](const MacAddress& m) { return BuildStationGetConfigRequest(m); },
            [](const std::vector<Datagram>& d, Session&) {
                ASSERT_EQ(d.size(), 1u);
                const Packet p = Plain(d[0], {});
                // Twelve zeroed bytes hold the 11 characters the decoder keeps from the 255-byte
                // value, plus a terminator.
                char pin[12] = {};
                DecodeStationGetConfigReply(p.data(), p.size(), pin);
                EXPECT_EQ(std::strlen(pin), 11u);
                // The wire size shows that the whole oversized value was sent, whatever the
                // decoder kept.
                EXPECT_EQ(p.size(), PACKET_HEADER_SIZE + 2 + 255);
            } },
        { "largest survey", R"({"survey": {"max_survey": true}})", survey,
            [](const std::vector<Datagram>& d, Session&) {
                ASSERT_EQ(d.size(), 1u);
                // The datagram is exactly the header plus 1336 fixed-size entries, with nothing
                // after them.
                EXPECT_EQ(d[0].Bytes.size(), PACKET_HEADER_SIZE + 1336 * SURVEY_ENTRY_SIZE);
                const Packet p = Plain(d[0], {});
                EXPECT_EQ(CheckReceivedPacket(p.data(), p.size(), ReceiveContext {}), RecvCheck::Ok);
                std::vector<tag_AP_ROFIILE> list;
                DecodeSiteSurveyReply(p.data(), p.size(), list);
                ASSERT_EQ(list.size(), 1336u);
                // The last entry's SSID shows that the decoder read through to the final entry.
                EXPECT_STREQ(list.back().SSID, "Neighbour-1336");
            } },
        { "any command", R"({"any": {"duplicate": 1}})", getConfig,
            [](const std::vector<Datagram>& d, Session&) { EXPECT_EQ(d.size(), 2u); }, 1, 3, 600 },
        // Events have a fault key of their own: the WPS run's first status is dropped, its result
        // reply and its second status are not.
        { "first event dropped", R"({"event": {"drop": 1}})",
            [](const MacAddress& m) { return BuildWPSPBCRequest(m); },
            [](const std::vector<Datagram>& d, Session&) {
                // The WPS request's result reply comes first, then the second status event; Expect
                // 3 with 1500 ms would also catch the dropped first event if it arrived anyway.
                ASSERT_EQ(d.size(), 2u);
                const Packet reply = Plain(d[0], {});
                EXPECT_EQ(reply[HDR_CMD], CMD_SET_CONFIG);
                EXPECT_EQ(DecodeResultReply(reply.data(), reply.size()), 1);
                const Packet event = Plain(d[1], {});
                ASSERT_EQ(event[HDR_CMD], CMD_EVENT);
                const auto events = DecodeEvent(event.data(), event.size());
                ASSERT_EQ(events.size(), 1u);
                EXPECT_EQ(events[0].Type, TLVTYPE_OTHER_WPS_STATUS);
                // 34 is the second of the statuses in the row's device settings, because the first
                // event was dropped.
                EXPECT_EQ(events[0].WpsStatus, 34);
            },
            1, 3, 1500, R"("wps": {"statuses": [3, 34], "start_delay_ms": 0, "step_ms": 100}, )" },
    };
    for (const FaultRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Session t;
        ASSERT_TRUE(t.Start({ QStringLiteral("--devices"), QStringLiteral("1") },
            std::string(R"({"devices": [{)") + row.Device + R"("faults": )" + row.Fault + "}]}"));
        const Packet probe = row.Request(t.client.Mac());
        // Every command except discover needs the client logged in to device 1 first.
        if (probe[HDR_CMD] != CMD_DISCOVER) {
            ASSERT_TRUE(Login(t.client, t.sim, 1));
            t.client.Collect(10, 100); // a duplicated login reply may still be on its way
        }
        // Discards anything left over, so only answers to the sends below are collected.
        t.client.Drain();
        for (int i = 0; i < row.Sends; ++i) {
            // Each send goes to the emulator's port through the client, which stamps its MAC and
            // ciphers payloads other than discover.
            t.client.Send(probe, {}, t.sim.Port());
        }
        // got may hold fewer datagrams than Expect when replies are dropped; each row's check
        // decides which count is right.
        const auto got = t.client.Collect(row.Expect, row.WaitMs);
        row.Check(got, t);
    }
}

TEST_F(ApsimTest, DelayedReplyComesLater)
{
    // The time scale multiplies the fault's delay: 3000 ms × 0.1 gives 300 ms.
    StartSim({ QStringLiteral("--time-scale"), QStringLiteral("0.1") },
        R"({"devices": [{"faults": {"get_config": {"delay_ms": 3000}}}]})");
    ASSERT_TRUE(Login(client, sim, 1));
    client.Send(BuildGetConfigRequest(client.Mac()), {}, sim.Port());
    // A 100 ms wait ends before the scaled 300 ms, so the reply must not have arrived yet.
    EXPECT_FALSE(client.Receive(100)) << "300 ms under the time scale";
    // The longer wait covers the rest of the scaled delay.
    EXPECT_TRUE(client.Receive(3000));
}

} // namespace
