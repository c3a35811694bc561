/*
 * Walks the wizard's pages against an emulated device behind an impairing relay, all inside a
 * private network namespace that SetUp builds before anything else starts. SetUp sets up the
 * namespace, then the relay, then one emulated device, then a capture on the wizard's adapter.
 * Each wizard step goes through Mark, a click, Settle and CheckRequests before its outcome is
 * judged. Mark must come first, so that the requests, relay lines and shown messages all belong to
 * that step alone. ExpectDevice then compares the emulator's saved state, read by dotted path,
 * with what the step wrote.
 */
#include "soak_walker.h"

#include "app/globalvar.h"
#include "controls/imagebuttons.h"
#include "controls/smallcontrols.h"
#include "controls/sortlistview.h"
#include "launcher/framelicense.h"
#include "launcher/frametutorial.h"
#include "launcher/frametutorial2.h"
#include "pages/framedevipcfg.h"
#include "pages/framedevlist.h"
#include "pages/frameipeditrect.h"
#include "pages/framepassword.h"
#include "pages/framesetupmethod.h"
#include "pages/framesetwlmethod.h"
#include "pages/framesitesurvey.h"
#include "pages/framesuccess.h"
#include "pages/framewlmodesel.h"
#include "pages/framewlprofconfirm.h"
#include "pages/framewlprofile.h"
#include "pages/framewlprofpsk.h"
#include "pages/framewlprofsecurity.h"
#include "pages/framewlprofssid.h"
#include "pages/framewlprofwep.h"
#include "pages/framewlprofwlmode.h"
#include "pages/framewpsmethod.h"
#include "platform/core/timer.h"
#include "platform/ui/dialogs.h"
#include "protocol/formudp.h"
#include "shell/formmain.h"
#include "shell/formprogress.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>

namespace soak {

using e2e::kPassword;
using pagetest::ProcessEvents;
using pagetest::WaitFor;

namespace {

// Command byte of an emulator request line's command name.
int CommandCode(const QString& name)
{
    // Command 5 has no name here, so a request named after it falls to the numeric parse below.
    static const std::map<QString, int> codes = {
        { QStringLiteral("CMD_DISCOVER"), 0 },
        { QStringLiteral("CMD_LOGIN"), 1 },
        { QStringLiteral("CMD_LOGOUT"), 2 },
        { QStringLiteral("CMD_GET_CONFIG"), 3 },
        { QStringLiteral("CMD_SET_CONFIG"), 4 },
        { QStringLiteral("CMD_EVENT"), 6 },
        { QStringLiteral("CMD_SITE_SURVEY"), 7 },
        { QStringLiteral("CMD_STATION_GET_CONFIG"), 8 },
        { QStringLiteral("CMD_STATION_SET_CONFIG"), 9 },
    };
    const auto it = codes.find(name);
    if (it != codes.end()) {
        return it->second;
    }
    // A name missing from the table is read past its first four characters, so "CMD_12" gives 12.
    // Anything that does not parse gives -1, which CheckRequests skips.
    bool ok = false;
    const int n = name.mid(4).toInt(&ok);
    return ok ? n : -1;
}

} // namespace

void CSoakFixture::SetUp()
{
    // With QRX_REQUIRE_NETNS=1, each reason to skip becomes a test failure.
    const bool required = qEnvironmentVariableIntValue("QRX_REQUIRE_NETNS") == 1;
    // GTEST_FAIL returns from the lambda, so a required run fails and never reaches the skip. The
    // caller must still return after calling it.
    auto refuse = [required](const std::string& why) {
        if (required) {
            GTEST_FAIL() << why << " (QRX_REQUIRE_NETNS=1)";
        }
        GTEST_SKIP() << why;
    };
    if (geteuid() != 0) {
        refuse("needs root for network namespaces");
        return;
    }
    if (!pagetest::EnterPrivateNetwork()) {
        refuse("cannot make a network namespace of its own (unshare)");
        return;
    }
    QString why;
    if (!m_net.Create(why)) {
        refuse("ip netns is not permitted here: " + why.toStdString());
        return;
    }
    ShotPrefix = QStringLiteral("Soak");
    e2e::CWalkFixture::SetUp();
    // If the base SetUp failed, starting the relay and devices would run against a half-built walk
    // fixture.
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    // The engine's one adapter: the wizard's end of the veth pair.
    qputenv("QRX_ADAPTERS", m_net.Adapter().toUtf8());
    // This is set before StartDevices, so the device is launched through the network's launcher.
    Apsim().SetLauncher(m_net.DeviceLauncher());
    // The relay is started before the device it stands in front of.
    if (!m_net.StartRelay(1, {}, why)) {
        GTEST_FAIL() << why.toStdString();
    }
    ASSERT_TRUE(StartDevices(1,
        QStringLiteral(R"({"defaults":{"wps":{"outcome":"configured","start_delay_ms":300,"step_ms":100}}})"),
        { QStringLiteral("--address-base"), m_net.DeviceAddress(), QStringLiteral("--verbose") }));
    m_capture = std::make_unique<e2e::CLoopbackCapture>("qs0");
    std::printf(
        "network: qrx-impair relay between namespaces (wizard on %s, device at %s); kernel netem %s\n",
        qPrintable(m_net.Adapter()), qPrintable(m_net.DeviceAddress()), qPrintable(m_net.NetemText()));
    std::fflush(stdout);
}

void CSoakFixture::TearDown()
{
    // The capture is dropped first, then the walk fixture, and the namespace is removed last.
    m_capture.reset();
    e2e::CWalkFixture::TearDown();
    m_net.Remove();
}

TFrameBase* CSoakFixture::Shown() const
{
    TFrameBase* page = Main()->CurrentPage;
    // The profile host shows its own sub-page, and steps compare against that sub-page.
    if (page == Main()->FrameWlProfile1) {
        return Main()->FrameWlProfile1->SubPage();
    }
    return page;
}

void CSoakFixture::Mark()
{
    // This resets the emulator log, the relay log and the shown messages, so everything judged
    // afterwards comes from the coming click.
    Apsim().MarkLog();
    m_net.MarkRelay();
    TakeShownTexts();
}

void CSoakFixture::Settle()
{
    WaitEngineIdle(30000);
    // The network quiet for a moment: every delayed datagram of the step has arrived.
    QElapsedTimer quiet;
    quiet.start();
    // Starting both counts at -1 makes the first poll count as a change and restart the quiet
    // clock.
    qsizetype lines = -1, relay = -1;
    WaitFor(
        [&] {
            const qsizetype a = Apsim().Lines(true).size();
            const qsizetype b = m_net.RelayLines().size();
            if (a != lines || b != relay) {
                lines = a;
                relay = b;
                quiet.restart();
            }
            // Settling needs 200 ms without a new emulator or relay line. WaitFor gives up after 5
            // s, and that result is not checked.
            return quiet.elapsed() > 200;
        },
        5000);
    ProcessEvents();
}

void CSoakFixture::CheckRequests(CWalkResult& r, const QString& what, const std::map<int, int>& limits)
{
    std::map<int, int> seen;
    for (const pagetest::CApsimRequest& q : Apsim().Requests()) {
        ++seen[CommandCode(q.Cmd)];
    }
    const CRelayTally tally = m_net.Tally();
    // A request the relay damaged may reach the device as another command.
    const int damaged = tally.DamagedRequestCopies;
    for (const auto& [cmd, count] : seen) {
        if (cmd < 0) {
            continue; // unreadable header: the relay's damage
        }
        const auto it = limits.find(cmd);
        // Example: limits {1:1}, two duplicated login requests and one damaged copy give 1+2+1 = 4
        // logins allowed. A command missing from limits is allowed only the copies. The cmd < 256
        // check keeps the index inside DuplicatedRequests.
        const int allowed = (it == limits.end() ? 0 : it->second)
            + (cmd < 256 ? tally.DuplicatedRequests[cmd] : 0) + damaged;
        if (count > allowed) {
            r.Violations << QStringLiteral("%1: command %2 reached the device %3 times, at most %4")
                                .arg(what)
                                .arg(cmd)
                                .arg(count)
                                .arg(allowed);
        }
    }
}

EOutcome CSoakFixture::Step(CWalkResult& r, const QString& what, QAbstractButton* button, TFrameBase* movedTo,
    TFrameBase* keptOn, const QString& failText, const std::map<int, int>& limits)
{
    Mark();
    Click(button);
    Settle();
    CheckRequests(r, what, limits);
    const QStringList texts = TakeShownTexts();
    // The hang flag is checked only after Settle, so a step past its bound is reported as a hang
    // and not as a wrong page.
    if (m_hung) {
        r.Violations << QStringLiteral("%1: no end within %2 s").arg(what).arg(m_walkBoundMs / 1000);
        return EOutcome::Violation;
    }
    // Reaching the next page still counts as a violation if CheckRequests has already recorded
    // one.
    if (Shown() == movedTo && texts.isEmpty()) {
        return r.Violations.isEmpty() ? EOutcome::Success : EOutcome::Violation;
    }
    // An empty failText means the kept page must show no message at all.
    const QStringList want = failText.isEmpty() ? QStringList() : QStringList { failText };
    if (Shown() == keptOn && texts == want) {
        r.Where = what;
        return r.Violations.isEmpty() ? EOutcome::Failure : EOutcome::Violation;
    }
    // Any other page or set of messages is a violation, whatever the failText.
    r.Violations << QStringLiteral("%1: ended on %2 with messages [%3]")
                        .arg(what, PageNameOf(Shown()), texts.join(QStringLiteral("|")));
    return EOutcome::Violation;
}

QJsonValue CSoakFixture::StateAt(const QString& path)
{
    QJsonValue v = DeviceState(1);
    // "station.ssid" reads state["station"]["ssid"]. A missing part turns into an empty object, so
    // the result is undefined and differs from any expected value.
    for (const QString& part : path.split(u'.')) {
        v = v.toObject().value(part);
    }
    return v;
}

void CSoakFixture::ExpectDevice(
    CWalkResult& r, const QString& what, const QString& path, const QJsonValue& want)
{
    // The emulator writes its state file on every change; the step's write is in it by now.
    const QJsonValue have = StateAt(path);
    // A type difference also counts, for example the number 34 against the string "34".
    if (have != want) {
        r.Violations << QStringLiteral("%1 moved on, but the device holds %2=%3, not %4")
                            .arg(what, path, have.toVariant().toString(), want.toVariant().toString());
    }
}

} // namespace soak
