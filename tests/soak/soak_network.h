// The soak's bad network. The test process itself is the wizard's side: it moves into a network
// namespace of its own (only loopback there), then makes two named namespaces, the relay's and
// the device's, joined to it by two veth pairs:
//
//   test's namespace  qs0 (NET.2)  ==  qm0 [relay: qrx-impair]  qm1  ==  qd0 (NET.1, NET.11)  device's
//
// The relay's adapters carry no address; it forwards every frame, impairing the UDP datagrams
// with its seeded generator. A new relay is started for every walk with that walk's impairment.
// The addresses exist only inside these namespaces: nothing leaves the machine.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace soak {

// What the relay did to the datagrams since the last mark, by direction and command byte.
struct CRelayTally
{
    int Lost = 0, Duplicated = 0, Corrupted = 0;
    // Requests (towards the device) that the network sent twice, by command byte.
    int DuplicatedRequests[256] = {};
    // Copies of damaged requests that reached the device (a damaged request may also have been
    // repeated): each may read as any command there.
    int DamagedRequestCopies = 0;
};

class CSoakNetwork
{
public:
    CSoakNetwork();
    ~CSoakNetwork();
    CSoakNetwork(const CSoakNetwork&) = delete;
    CSoakNetwork& operator=(const CSoakNetwork&) = delete;

    // Makes the namespaces, the pairs and the addresses; false with the reason when it cannot.
    bool Create(QString& why);
    void Remove();

    // The wizard's adapter and the device's address.
    QString Adapter() const { return QStringLiteral("qs0"); }
    QString DeviceAddress() const { return m_net + QStringLiteral("11"); }
    // Runs a program in the device's namespace.
    QStringList DeviceLauncher() const;
    // Whether the kernel's network emulator exists (probed in the relay's namespace), as a text.
    QString NetemText() const;

    // Starts a relay with the seed and the impairment (qrx-impair options); stops the previous one.
    bool StartRelay(unsigned long long seed, const QStringList& impairment, QString& why);
    void StopRelay();
    // The relay's verbose lines since the last mark, counted.
    CRelayTally Tally();
    void MarkRelay();
    // The relay's output lines (all of them since it started).
    QStringList RelayLines();

    static bool Ip(const QStringList& args, QString* output = nullptr);

private:
    void Collect();

    QString m_relayNs, m_deviceNs, m_net;
    bool m_created = false;
    QProcess m_relay;
    QStringList m_lines;
    QString m_partial;
    qsizetype m_mark = 0;
};

} // namespace soak
