#include "soak_plan.h"

namespace soak {

QString CWalkPlan::RoadText() const
{
    switch (Road) {
    case ERoad::ApManual: {
        static const char* const security[] = { "none", "wep", "wpa-psk" };
        return QStringLiteral("ap-manual/%1/%2")
            .arg(StaticIp ? QStringLiteral("static") : QStringLiteral("dhcp"))
            .arg(QLatin1String(security[Security]));
    }
    case ERoad::ApWps:
        return QStringLiteral("ap-wps-pbc");
    case ERoad::BridgeConnect:
        return QStringLiteral("bridge-connect/wpa-psk");
    case ERoad::BridgeWps:
        return WpsPin ? QStringLiteral("bridge-wps-pin") : QStringLiteral("bridge-wps-pbc");
    }
    return {};
}

// The program runs at a twentieth of its real time-outs (a login waits 250 ms), so the delays
// stay well below that: a network slower than the program's patience only shows as loss.
CImpairment CSoakPlan::DrawImpairment()
{
    auto both = [](const QString& spec) { return QStringList { QStringLiteral("--both"), spec }; };
    // Damage reaches the program only on the way back. On a real segment a datagram damaged on
    // its way to the device dies at the device's UDP checksum, which is loss (drawn above); the
    // relay sends without a checksum, so a damaged request would be taken by the emulator, and
    // a damaged write key the device never reports back could not be told from the real one.
    auto replies = [](const QString& spec, const QString& damage) {
        return QStringList { QStringLiteral("--a-to-b"), spec, QStringLiteral("--b-to-a"), spec + damage };
    };
    CImpairment i;
    switch (Uniform(0, 5)) {
    case 0:
        i.Kind = QStringLiteral("loss");
        i.Args = both(QStringLiteral("loss=%1").arg(Uniform(5, 30)));
        break;
    case 1:
        i.Kind = QStringLiteral("duplicate");
        i.Args = both(QStringLiteral("duplicate=%1").arg(Uniform(10, 50)));
        break;
    case 2:
        i.Kind = QStringLiteral("reorder");
        i.Args = both(QStringLiteral("delay=%1,reorder=%2").arg(Uniform(20, 40)).arg(Uniform(25, 60)));
        break;
    case 3:
        i.Kind = QStringLiteral("corrupt");
        i.Args = QStringList { QStringLiteral("--b-to-a"), QStringLiteral("corrupt=%1").arg(Uniform(3, 15)) };
        break;
    case 4:
        i.Kind = QStringLiteral("delay");
        i.Args = both(QStringLiteral("delay=%1,jitter=%2").arg(Uniform(10, 60)).arg(Uniform(5, 30)));
        break;
    default: {
        i.Kind = QStringLiteral("mix");
        const int delay = Uniform(5, 30);
        const int loss = Uniform(3, 15);
        const int duplicate = Uniform(5, 20);
        const int corrupt = Uniform(0, 5);
        const int jitter = Uniform(0, delay);
        const int reorder = Uniform(10, 30);
        i.Args = replies(QStringLiteral("loss=%1,duplicate=%2,delay=%3,jitter=%4,reorder=%5")
                             .arg(loss)
                             .arg(duplicate)
                             .arg(delay)
                             .arg(jitter)
                             .arg(reorder),
            QStringLiteral(",corrupt=%1").arg(corrupt));
        break;
    }
    }
    return i;
}

CWalkPlan CSoakPlan::Next()
{
    CWalkPlan p;
    p.Number = ++m_number;
    p.RelaySeed = m_seed * 100000ULL + static_cast<unsigned long long>(p.Number);
    const int road = Uniform(0, 11);
    p.Road = road < 5 ? ERoad::ApManual
        : road < 7    ? ERoad::ApWps
        : road < 9    ? ERoad::BridgeConnect
                      : ERoad::BridgeWps;
    p.StaticIp = Uniform(0, 1) == 1;
    p.Security = Uniform(0, 2);
    p.WpsPin = road > 9; // two in three bridge WPS walks take the PIN and its survey dialog
    p.Impairment = DrawImpairment();
    return p;
}

} // namespace soak
