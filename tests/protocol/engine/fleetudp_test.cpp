// The fleet layer's sessions over the engine's receive path: a reply reaches only the session of
// its sender MAC, deciphered with that device's own key, and only when it answers that session's
// request; the devices' common port belongs to one session at a time, from its login to its
// answered logout, and a device that names a port of its own leaves it at once.
#include "protocol/codec/device_side.h"
#include "protocol/fleetudp.h"
#include "protocol/formudp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

const std::uint8_t MAC_A[6] = { 0x02, 0x51, 0x52, 0x00, 0x00, 0x01 };
const std::uint8_t MAC_B[6] = { 0x02, 0x51, 0x52, 0x00, 0x00, 0x02 };
const std::uint8_t MAC_C[6] = { 0x02, 0x51, 0x52, 0x00, 0x00, 0x03 };

class FleetUDPTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No socket is opened: requests go nowhere, replies are handed in below.
        engine = std::make_unique<TFormUDP>();
        fleet = std::make_unique<TFleetUDP>(engine.get());
        a = fleet->Open(MAC_A, QStringLiteral("pw-a"));
        b = fleet->Open(MAC_B, QStringLiteral("pw-b"));
    }

    // A device's reply as it arrives: the payload enciphered with that device's password.
    void Feed(Packet reply, const char* password)
    {
        CipherPayload(reply, password);
        EXPECT_TRUE(engine->ReceiveTap(
            reply.data(), int(reply.size()), nullptr, DEVICE_PORT, QStringLiteral("127.0.1.1")));
    }

    CFleetSession::Done Record(std::vector<CFleetReply>& into)
    {
        return [&into](const CFleetReply& r) { into.push_back(r); };
    }

    static tag_WL_CONFIG Profile(const char* ssid)
    {
        tag_WL_CONFIG wl {};
        std::strncpy(wl.WL_SSID, ssid, sizeof(wl.WL_SSID) - 1);
        return wl;
    }

    std::unique_ptr<TFormUDP> engine;
    std::unique_ptr<TFleetUDP> fleet;
    CFleetSession* a = nullptr;
    CFleetSession* b = nullptr;
};

TEST_F(FleetUDPTest, RepliesReachOnlyTheirDevicesSessionAndRequest)
{
    std::vector<CFleetReply> gotA, gotB;
    fleet->Login(a, 5000, Record(gotA));
    // Another device's login reply, and one from a device without a session: not for a.
    Feed(BuildLoginReply(MacFromBytes(MAC_B), 1, std::nullopt), "pw-b");
    Feed(BuildLoginReply(MacFromBytes(MAC_C), 1, std::nullopt), "pw-c");
    EXPECT_TRUE(gotA.empty());
    Feed(BuildLoginReply(MacFromBytes(MAC_A), 1, std::uint16_t(6001)), "pw-a");
    ASSERT_EQ(gotA.size(), 1u);
    EXPECT_EQ(gotA[0].Op, OP_LOGIN);
    EXPECT_EQ(gotA[0].Result, 1);
    EXPECT_TRUE(a->LoggedIn());
    EXPECT_EQ(a->Port(), 6001);

    // a left the common port with its own: b's login goes out at once.
    fleet->Login(b, 5000, Record(gotB));
    EXPECT_EQ(fleet->Waiting(), 0u);
    fleet->GetConfig(a, 5000, Record(gotA));
    // b's configuration answers no request of b (it waits for its login) and is not a's.
    Feed(BuildGetConfigReply(MacFromBytes(MAC_B), {}, Profile("bravo"), DEVICE_AP), "pw-b");
    EXPECT_EQ(gotA.size(), 1u);
    EXPECT_TRUE(gotB.empty());
    // A write's result while a's read waits is not the read's answer.
    Feed(BuildSetResultReply(MacFromBytes(MAC_A), CMD_SET_CONFIG, 1), "pw-a");
    EXPECT_EQ(gotA.size(), 1u);
    Feed(BuildGetConfigReply(MacFromBytes(MAC_A), {}, Profile("alpha"), DEVICE_WBRIDGE), "pw-a");
    ASSERT_EQ(gotA.size(), 2u);
    EXPECT_EQ(gotA[1].Op, OP_GET_CONFIG);
    EXPECT_STREQ(a->Wl.WL_SSID, "alpha");
    EXPECT_EQ(a->Mode, DEVICE_WBRIDGE);
    EXPECT_STRNE(b->Wl.WL_SSID, "bravo");
}

TEST_F(FleetUDPTest, CommonPortBelongsToOneSessionFromLoginToAnsweredLogout)
{
    std::vector<CFleetReply> gotA, gotB;
    fleet->Login(a, 5000, Record(gotA));
    fleet->Login(b, 5000, Record(gotB));
    EXPECT_EQ(fleet->Waiting(), 1u) << "b waits while a logs in";
    Feed(BuildLoginReply(MacFromBytes(MAC_A), 1, std::nullopt), "pw-a");
    ASSERT_EQ(gotA.size(), 1u);
    EXPECT_FALSE(a->OwnPort());
    EXPECT_EQ(fleet->Waiting(), 1u) << "a logged in on the common port keeps it";
    fleet->IPSetting(a, tag_IP_CONFIG {}, 5000, Record(gotA));
    Feed(BuildSetResultReply(MacFromBytes(MAC_A), CMD_SET_CONFIG, 1), "pw-a");
    ASSERT_EQ(gotA.size(), 2u);
    EXPECT_EQ(gotA[1].Op, OP_IP_SETTING);
    EXPECT_EQ(gotA[1].Result, 1);

    // Closing sends the logout; the port stays a's until the device answers it.
    fleet->Close(a);
    EXPECT_EQ(fleet->Waiting(), 1u);
    Feed(BuildLogoutReply(MacFromBytes(MAC_A), 1), "pw-a");
    EXPECT_EQ(fleet->Waiting(), 0u) << "b's login went out";
    Feed(BuildLoginReply(MacFromBytes(MAC_B), 0, std::nullopt), "pw-b");
    ASSERT_EQ(gotB.size(), 1u);
    EXPECT_EQ(gotB[0].Result, 0);
    EXPECT_FALSE(b->LoggedIn());
    // A refused login leaves the port free.
    fleet->Login(a, 5000, Record(gotA));
    EXPECT_EQ(fleet->Waiting(), 0u);
}

} // namespace
