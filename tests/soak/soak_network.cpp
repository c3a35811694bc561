/*
 * Builds an isolated test network from Linux network namespaces with the `ip` tool, and runs and
 * reads a seeded relay process inside it. `Create` clears namespaces left by dead runs, then makes
 * the relay's and the device's namespaces, the veth pairs and the addresses. `Remove`, also run by
 * the destructor, undoes this. Each walk calls `StartRelay` for a new relay. `Collect` gathers the
 * relay's merged output into whole lines, which `Tally`, `MarkRelay` and `RelayLines` read.
 */
#include "soak_network.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace soak {

namespace {

const QString kRelayPrefix = QStringLiteral("qrxsm");
const QString kDevicePrefix = QStringLiteral("qrxsd");

// Namespaces of earlier runs whose process is gone.
void RemoveLeftovers()
{
    // Filled with the merged, trimmed output of `ip netns list`; when that command fails, nothing
    // is cleaned.
    QString list;
    if (!CSoakNetwork::Ip({ QStringLiteral("netns"), QStringLiteral("list") }, &list)) {
        return;
    }
    for (const QString& line : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A listed namespace may carry extra words after its name, so only the first word is
        // taken.
        const QString name = line.section(QLatin1Char(' '), 0, 0).trimmed();
        if (!name.startsWith(kRelayPrefix) && !name.startsWith(kDevicePrefix)) {
            continue;
        }
        // Both prefixes have five characters, so the same cut gives the process id for either kind
        // of name.
        const QString pid = name.mid(kRelayPrefix.size());
        // A name whose process id has no `/proc` entry belongs to a finished run and is deleted;
        // the current process's own names survive.
        if (!QFileInfo::exists(QStringLiteral("/proc/") + pid)) {
            CSoakNetwork::Ip({ QStringLiteral("netns"), QStringLiteral("del"), name });
        }
    }
}

} // namespace

// Names and the subnet come from the process id, so parallel runs differ. For example, pid 12345
// gives the namespaces "qrxsm12345" and "qrxsd12345", and the subnet prefix "10.96.96." (12345 %
// 250 = 95, then + 1). The third octet stays between 1 and 250.
CSoakNetwork::CSoakNetwork()
    : m_relayNs(kRelayPrefix + QString::number(getpid()))
    , m_deviceNs(kDevicePrefix + QString::number(getpid()))
    , m_net(QStringLiteral("10.96.%1.").arg(getpid() % 250 + 1))
{
    // Merged channels make `Collect` see the relay's error text in the same line stream as its
    // verbose lines.
    m_relay.setProcessChannelMode(QProcess::MergedChannels);
}

CSoakNetwork::~CSoakNetwork()
{
    // `Remove` is repeatable: after a first call, `m_created` is false and the relay is no longer
    // running.
    Remove();
}

bool CSoakNetwork::Ip(const QStringList& args, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ip"), args);
    // Allows 5 s to start and 20 s to finish. On a time-out the process is killed, waited on
    // briefly, and reported as not run.
    if (!p.waitForStarted(5000) || !p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(2000);
        if (output) {
            *output = QStringLiteral("ip did not run");
        }
        return false;
    }
    if (output) {
        *output = QString::fromUtf8(p.readAll()).trimmed();
    }
    // Success needs both a normal exit and code 0; a crash or a non-zero exit counts as failure
    // even when output was read.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool CSoakNetwork::Create(QString& why)
{
    // Stale namespaces from crashed runs are removed first, so their names and links do not clash
    // with this run's.
    RemoveLeftovers();
    if (!Ip({ QStringLiteral("netns"), QStringLiteral("add"), m_relayNs }, &why)) {
        return false;
    }
    // Set right after the first namespace exists, so a later failure still lets `Remove` delete
    // what was made. `Remove` ignores the `ip` calls that fail for the parts never created.
    m_created = true;
    if (!Ip({ QStringLiteral("netns"), QStringLiteral("add"), m_deviceNs }, &why)) {
        return false;
    }
    const QString r = m_relayNs, d = m_deviceNs;
    const std::vector<QStringList> steps = {
        // From the test's own namespace: qs0 stays here, its peer goes to the relay.
        { "link", "add", "qs0", "type", "veth", "peer", "name", "qm0", "netns", r },
        { "-n", d, "link", "add", "qd0", "type", "veth", "peer", "name", "qm1", "netns", r },
        { "addr", "add", m_net + "2/24", "dev", "qs0" },
        { "-n", d, "addr", "add", m_net + "1/24", "dev", "qd0" },
        { "-n", d, "addr", "add", m_net + "11/24", "dev", "qd0" },
        { "link", "set", "qs0", "up" },
        { "-n", r, "link", "set", "qm0", "up" },
        { "-n", r, "link", "set", "qm1", "up" },
        { "-n", d, "link", "set", "qd0", "up" },
        { "-n", r, "link", "set", "lo", "up" },
        { "-n", d, "link", "set", "lo", "up" },
    };
    for (const QStringList& step : steps) {
        if (!Ip(step, &why)) {
            // The failing command is put in front of `ip`'s own message, so the reason names the
            // step that broke.
            why = step.join(QLatin1Char(' ')) + QStringLiteral(": ") + why;
            return false;
        }
    }
    return true;
}

void CSoakNetwork::Remove()
{
    // The relay is stopped before its namespace is deleted under it.
    StopRelay();
    if (m_created) {
        // Deleting `qs0` also removes its veth peer in the relay's namespace. `qs0` lives in the
        // test's own namespace, so it would not go away with the named namespaces.
        Ip({ QStringLiteral("link"), QStringLiteral("del"), QStringLiteral("qs0") });
        Ip({ QStringLiteral("netns"), QStringLiteral("del"), m_relayNs });
        Ip({ QStringLiteral("netns"), QStringLiteral("del"), m_deviceNs });
        m_created = false;
    }
}

QStringList CSoakNetwork::DeviceLauncher() const
{
    // The caller appends the program and its arguments to this prefix to run it inside the
    // device's namespace.
    return { QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("exec"), m_deviceNs };
}

QString CSoakNetwork::NetemText() const
{
    QProcess tc;
    tc.setProcessChannelMode(QProcess::MergedChannels);
    // Probes for the emulator by adding a 0% loss netem qdisc on the relay namespace's loopback.
    // The result is only reported as text and is not used to impair traffic.
    tc.start(QStringLiteral("ip"),
        { QStringLiteral("netns"), QStringLiteral("exec"), m_relayNs, QStringLiteral("tc"),
            QStringLiteral("qdisc"), QStringLiteral("add"), QStringLiteral("dev"), QStringLiteral("lo"),
            QStringLiteral("root"), QStringLiteral("netem"), QStringLiteral("loss"), QStringLiteral("0%") });
    if (!tc.waitForStarted(5000) || !tc.waitForFinished(10000)) {
        tc.kill();
        tc.waitForFinished(2000);
        return QStringLiteral("unavailable (tc did not run)");
    }
    if (tc.exitStatus() == QProcess::NormalExit && tc.exitCode() == 0) {
        return QStringLiteral("present (not used: the relay is seeded)");
    }
    // On failure, only the first line of `tc`'s merged output is kept as the reason.
    return QStringLiteral("unavailable (") + QString::fromUtf8(tc.readAll()).section(u'\n', 0, 0).trimmed()
        + QStringLiteral(")");
}

bool CSoakNetwork::StartRelay(unsigned long long seed, const QStringList& impairment, QString& why)
{
    StopRelay();
    // The line buffer, the partial line and the mark are reset, so tallies and `RelayLines` cover
    // only this relay.
    m_lines.clear();
    m_partial.clear();
    m_mark = 0;
#ifndef QRX_IMPAIR_EXE
    Q_UNUSED(seed);
    Q_UNUSED(impairment);
    why = QStringLiteral("qrx-impair is not built");
    return false;
#else
    // The relay bridges `qm0` (the test's side) and `qm1` (the device's side), and stops itself
    // after 900 s. `--verbose` makes it print the per-datagram lines that `Tally` parses.
    QStringList args { QStringLiteral("netns"), QStringLiteral("exec"), m_relayNs,
        QStringLiteral(QRX_IMPAIR_EXE), QStringLiteral("--a"), QStringLiteral("qm0"), QStringLiteral("--b"),
        QStringLiteral("qm1"), QStringLiteral("--seed"), QString::number(seed),
        QStringLiteral("--time-limit"), QStringLiteral("900"), QStringLiteral("--verbose") };
    // The impairment options come last, after the fixed ones.
    args << impairment;
    m_relay.start(QStringLiteral("ip"), args);
    if (!m_relay.waitForStarted(10000)) {
        why = QStringLiteral("qrx-impair did not start");
        return false;
    }
    // Ready once it has printed its settings (it opens its adapters before that).
    for (int k = 0; k < 200; ++k) {
        // Polls up to 200 times, waiting up to 50 ms each, so it gives up after about 10 s. It
        // also stops early if the relay has exited.
        Collect();
        if (m_lines.filter(QStringLiteral("IMPAIR b-to-a")).size() > 0) {
            return true;
        }
        if (m_relay.state() == QProcess::NotRunning) {
            break;
        }
        m_relay.waitForReadyRead(50);
    }
    // The reason carries every line the relay printed, joined by '|', so its own error message is
    // shown.
    why = QStringLiteral("qrx-impair did not come up: ") + m_lines.join(u'|');
    return false;
#endif
}

void CSoakNetwork::StopRelay()
{
    if (m_relay.state() == QProcess::NotRunning) {
        return;
    }
    ::kill(pid_t(m_relay.processId()), SIGTERM);
    if (!m_relay.waitForFinished(5000)) {
        m_relay.kill();
        m_relay.waitForFinished(5000);
    }
    // Reads whatever the relay printed before it exited, so the final lines are not lost.
    Collect();
}

void CSoakNetwork::Collect()
{
    // A trailing incomplete line stays in `m_partial` until its newline arrives. For example, with
    // "a\nb" buffered, `m_lines` gains "a" and `m_partial` keeps "b".
    m_partial += QString::fromUtf8(m_relay.readAll());
    qsizetype nl;
    while ((nl = m_partial.indexOf(u'\n')) >= 0) {
        m_lines << m_partial.left(nl);
        m_partial.remove(0, nl + 1);
    }
}

CRelayTally CSoakNetwork::Tally()
{
    Collect();
    CRelayTally t;
    // Only lines added since `MarkRelay` are counted.
    for (qsizetype i = m_mark; i < m_lines.size(); ++i) {
        const QString& l = m_lines[i];
        const qsizetype at = l.indexOf(QLatin1String(" cmd="));
        // The whole rest of the line after " cmd=" is read as the number; lines without " cmd="
        // give -1.
        const int cmd = at >= 0 ? l.mid(at + 5).toInt() : -1;
        if (l.contains(QLatin1String(" lost "))) {
            ++t.Lost;
        }
        if (l.contains(QLatin1String(" duplicated"))) {
            ++t.Duplicated;
            // The 0–255 check keeps the index inside `DuplicatedRequests`.
            if (l.startsWith(QLatin1String("IMPAIR a-to-b")) && cmd >= 0 && cmd < 256) {
                ++t.DuplicatedRequests[cmd];
            }
        }
        if (l.contains(QLatin1String(" corrupted"))) {
            ++t.Corrupted;
            if (l.startsWith(QLatin1String("IMPAIR a-to-b"))) {
                // A request that was both corrupted and duplicated delivered two damaged copies,
                // so it adds 2.
                t.DamagedRequestCopies += l.contains(QLatin1String(" duplicated")) ? 2 : 1;
            }
        }
    }
    return t;
}

void CSoakNetwork::MarkRelay()
{
    Collect();
    // The next `Tally` starts counting after the lines collected so far.
    m_mark = m_lines.size();
}

QStringList CSoakNetwork::RelayLines()
{
    Collect();
    // Unlike `Tally`, this ignores the mark and returns every line since this relay started.
    return m_lines;
}

} // namespace soak
