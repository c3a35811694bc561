#pragma once
// The fixture of the engine tests: the engine on loopback with a scripted device, the posted
// messages and the diagnostic log, and the discovery and login most tests start with.

#include "engine_fixture.h"

#include "app/debug.h"
#include "app/globalvar.h"
#include "platform/core/clock.h"
#include "platform/core/notify.h"
#include "protocol/codec/messages.h"
#include "protocol/formudp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace enginetest {

using Reply = ScriptedDevice::Reply;

inline const MacAddress kOwn = { 0x02, 0x00, 0x00, 0xAA, 0xBB, 0xCC };

class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetTimeScale(1);
        SetApplicationMainWindow(&main);
        g_Var.Password.clear();
        g_Var.SelectedDevice = {};
        g_Var.DevIPConfig = {};
        g_Var.DevWlConfig = {};
        g_Var.NewIPConfig = {};
        g_Var.NewWlConfig = {};
        g_Var.DeviceMode = 0;
        std::memset(g_Var.ApClientPIN, 0, sizeof(g_Var.ApClientPIN));
        ASSERT_TRUE(dev.Ok()) << "the device cannot listen on its ports";
        engine = std::make_unique<TFormUDP>();
        // A MAC of its own, so that the log shows it apart from lo's all-zero adapter MAC.
        engine->OwnMAC = kOwn;
    }

    void TearDown() override
    {
        engine.reset();
        SetApplicationMainWindow(nullptr);
        SetSimpleMessageHandler({});
        SetTimeScale(1);
        DrainEvents();
    }

    bool WaitPosted(UINT msg, std::size_t count = 1, int ms = 5000)
    {
        return WaitFor([&] { return Count(msg) >= count; }, ms);
    }
    std::size_t Count(UINT msg) const
    {
        return std::size_t(std::count_if(
            main.Messages.begin(), main.Messages.end(), [msg](const Posted& p) { return p.Msg == msg; }));
    }
    bool WaitLog(const std::string& line, int count = 1, int ms = 5000)
    {
        return WaitFor([&] { return log.Count(line) >= count; }, ms);
    }

    // A discovery that finds device 1 at 127.0.1.1 and ends by its time-out.
    void DiscoverOne()
    {
        dev.OnRequest = [](const SeenRequest& r) -> std::vector<Reply> {
            if (r.Req.Cmd == CMD_DISCOVER) {
                return { { BuildDiscoverReply(Mac(1), "AP-One"), "127.0.1.1" } };
            }
            return {};
        };
        ASSERT_TRUE(engine->SendDiscover(200, true));
        ASSERT_TRUE(WaitPosted(UM_UDP_TIMEOUT));
        ASSERT_EQ(engine->Devices().size(), 1u);
        main.Messages.clear();
    }

    // Logs in to device 1, whose reply names port 6000.
    void LoginOne(int result = 1, std::optional<std::uint16_t> port = 6000)
    {
        DiscoverOne();
        std::memcpy(g_Var.SelectedDevice.DevMAC, Mac(1).data(), 6);
        dev.OnRequest = [result, port](const SeenRequest& r) -> std::vector<Reply> {
            if (r.Req.Cmd == CMD_LOGIN) {
                return { { BuildLoginReply(Mac(1), result, port), "127.0.1.1" } };
            }
            return {};
        };
        ASSERT_TRUE(engine->SendLogin(5000));
        ASSERT_TRUE(WaitPosted(UM_UDP_RECV));
        main.Messages.clear();
    }

    LogCapture log;
    MainWindowCatcher main;
    ScriptedDevice dev { { 5432, 6000 } };
    std::unique_ptr<TFormUDP> engine;
};

} // namespace enginetest
