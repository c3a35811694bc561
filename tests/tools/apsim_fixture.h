#pragma once
// What the emulator's tests share: the state file read back, reply helpers, one emulator session
// and the test fixture.

#include "apsim_harness.h"

#include "protocol/codec/device_side.h"
#include "protocol/codec/messages.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#ifndef QRX_APSIM_EXE
#define SKIP_WITHOUT_APSIM() GTEST_SKIP() << "qrx-apsim is not built"
#else
#define SKIP_WITHOUT_APSIM() (void)0
#endif

namespace apsimtest {

inline QJsonObject ReadState(const QString& path, int k)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QJsonArray devices = QJsonDocument::fromJson(f.readAll()).object().value(u"devices").toArray();
    return k >= 1 && k <= devices.size() ? devices.at(k - 1).toObject() : QJsonObject {};
}

// Waits until device k of the state file satisfies the condition: the file is rewritten just
// after the change that the emulator announces.
inline bool WaitForState(const QString& path, int k, const std::function<bool(const QJsonObject&)>& condition,
    int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition(ReadState(path, k))) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

inline int Result(const std::optional<Packet>& reply)
{
    return reply ? DecodeResultReply(reply->data(), reply->size()) : -1;
}

inline std::vector<std::uint8_t> ItemTypes(const Packet& p)
{
    std::vector<std::uint8_t> types;
    TlvReader r(PacketPayload(p.data(), p.size()));
    Tlv t;
    while (r.Next(t)) {
        types.push_back(t.Type);
    }
    return types;
}

// One emulator process with its client and state file.
struct Session
{
    ApsimProcess sim;
    ProtocolClient client;
    QString statePath;

    // Starts the emulator with the arguments and, when given, a configuration text.
    bool Start(QStringList args, const std::string& config = {})
    {
        if (!config.empty()) {
            args << QStringLiteral("--config") << sim.WriteConfig(config);
        }
        statePath = sim.TempPath(QStringLiteral("state.json"));
        args << QStringLiteral("--state") << statePath;
        return sim.Start(args) && client.Ok();
    }
};

class ApsimTest : public ::testing::Test
{
protected:
    void SetUp() override { SKIP_WITHOUT_APSIM(); }

    void StartSim(const QStringList& args, const std::string& config = {})
    {
        ASSERT_TRUE(session.Start(args, config)) << "the emulator did not start";
    }

    Session session;
    ApsimProcess& sim = session.sim;
    ProtocolClient& client = session.client;
    QString& statePath = session.statePath;
};

} // namespace apsimtest
