// What each walk of the soak does, drawn from one seeded generator: the road through the wizard
// and the impairment of the network under it. The same seed gives the same walks, so any walk can
// be replayed (QRX_SOAK_SEED, and QRX_SOAK_ONLY for one walk of that seed).
#pragma once

#include <QString>
#include <QStringList>

#include <random>

namespace soak {

enum class ERoad {
    ApManual, // access point, DHCP or fixed address, manual profile (none, WEP, WPA-PSK)
    ApWps, // access point, WPS push button
    BridgeConnect, // AP Client: site survey, Connect, station profile (WPA-PSK)
    BridgeWps, // AP Client: site survey, WPS, push button or the device's PIN with the WPS survey dialog
};

struct CImpairment
{
    QString Kind; // "loss", "duplicate", "reorder", "corrupt", "delay", "mix"
    QStringList Args; // qrx-impair options
    QString Text() const { return Kind + QStringLiteral(" ") + Args.join(u' '); }
};

struct CWalkPlan
{
    int Number = 0;
    unsigned long long RelaySeed = 0;
    ERoad Road = ERoad::ApManual;
    bool StaticIp = false; // ApManual: the fixed address instead of DHCP
    int Security = 0; // ApManual: 0 none, 1 WEP, 2 WPA-PSK
    bool WpsPin = false; // BridgeWps: the PIN method instead of the push button
    CImpairment Impairment;
    QString RoadText() const;
};

class CSoakPlan
{
public:
    explicit CSoakPlan(unsigned long long seed)
        : m_seed(seed)
        , m_random(seed)
    {
    }
    // The next walk's plan (walks are numbered from 1).
    CWalkPlan Next();

private:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    CImpairment DrawImpairment();

    unsigned long long m_seed;
    std::mt19937_64 m_random;
    int m_number = 0;
};

} // namespace soak
