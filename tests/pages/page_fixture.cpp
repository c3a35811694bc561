/*
 * Provides the shared harness for the page tests. It sets up a private loopback network, a debug
 * log capture and a child emulator process whose stdout lines are parsed into requests. It also
 * has a relay window that passes wizard and engine messages to the main form, and CPageFixture,
 * which builds and tears down the engine and main form for each test. SetUp writes the INI from
 * IniText, resets the global configuration and the dialog seam, and then creates the engine before
 * the main form; TearDown deletes them in the same order and stops the emulator only after both.
 * Tests start the emulator with StartDevice, drive the pages with Navigate, ConnectDevice and the
 * Wait helpers, and read dialog texts through TakeShownTexts.
 */
#include "page_fixture.h"

#include "app/debug.h"
#include "app/globalvar.h"
#include "app/ui/application.h"
#include "app/validation.h"
#include "controls/imagebuttons.h"
#include "controls/sortlistview.h"
#include "pages/framedevlist.h"
#include "pages/framepassword.h"
#include "pages/framewlmodesel.h"
#include "platform/core/clock.h"
#include "platform/core/notify.h"
#include "platform/core/timer.h"
#include "platform/ui/dialogs.h"
#include "protocol/formudp.h"
#include "protocol/udpmessages.h"
#include "shell/formmain.h"
#include "shell/formres.h"
#include "shell/framebase.h"
#include "shell/wizardmessages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QThread>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

namespace pagetest {

// Polls cond while running the event loop in 10 ms slices with a 0.5 ms sleep. At the deadline
// cond is checked once more, so a condition met in the last slice still counts. It returns true at
// once if cond already holds, and a negative ms never expires, since QDeadlineTimer treats it as
// forever.
bool WaitFor(const std::function<bool()>& cond, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!cond()) {
        if (deadline.hasExpired()) {
            return cond();
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(500);
    }
    return true;
}

// Delivers posted events, then handles what is pending once, without waiting for more.
void ProcessEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Moves the whole process into a new network namespace, attempted once per process, since the
// static keeps the first result. Without root, or if unshare fails, it returns false and the tests
// use the host network; SetUp ignores the result.
bool EnterPrivateNetwork()
{
    static const bool entered = [] {
        if (geteuid() != 0 || unshare(CLONE_NEWNET) != 0) {
            return false;
        }
        // Only loopback exists in the new namespace, and it starts down.
        return QProcess::execute(QStringLiteral("ip"),
                   { QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
                       QStringLiteral("up") })
            == 0;
    }();
    return entered;
}

// ---------------------------------------------------------------------------------------------
// CLogCapture
// ---------------------------------------------------------------------------------------------

CLogCapture::CLogCapture()
{
    // The debug log is pointed at a fresh file in the capture's own directory, and the previous
    // descriptor is saved for the destructor; if open fails, m_fd is -1 and that value is
    // installed.
    const QByteArray path = m_dir.filePath(QStringLiteral("capture.Log")).toLocal8Bit();
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    m_previous = g_Debug.File;
    g_Debug.File = m_fd;
}

CLogCapture::~CLogCapture()
{
    // The previous descriptor is put back before this one is closed.
    g_Debug.File = m_previous;
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

// Reads the whole file back, splits it on CRLF while dropping empty lines, and strips the leading
// time and thread prefix. For example, "(12:00:01:005 0x1a) login ok" gives "login ok", and lines
// without that shape are kept whole.
QStringList CLogCapture::Entries() const
{
    QFile f(m_dir.filePath(QStringLiteral("capture.Log")));
    QStringList out;
    if (!f.open(QIODevice::ReadOnly)) {
        return out;
    }
    for (QString line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // "(HH:MM:SS:mmm 0xTID) text"
        const qsizetype close = line.indexOf(QLatin1String(") "));
        out << (line.startsWith(QLatin1Char('(')) && close > 0 ? line.mid(close + 2) : line);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// CApsim
// ---------------------------------------------------------------------------------------------

CApsim::CApsim()
{
    // Output is gathered as it arrives, so nothing waits in the pipe until Lines is called.
    QObject::connect(&m_proc, &QProcess::readyReadStandardOutput, [this] { Collect(); });
}

CApsim::~CApsim()
{
    Stop();
}

bool CApsim::Start(int devices, const QString& configJson, double timeScale, const QStringList& extraArgs)
{
#ifndef QRX_APSIM_EXE
    // Without QRX_APSIM_EXE defined at build time there is no emulator to start, and Start always
    // fails, which StartDevice reports.
    Q_UNUSED(devices);
    Q_UNUSED(configJson);
    Q_UNUSED(timeScale);
    Q_UNUSED(extraArgs);
    return false;
#else
    QStringList args { QStringLiteral("--devices"), QString::number(devices), QStringLiteral("--time-scale"),
        QString::number(timeScale) };
    // The config is written to a file only when one is given; an empty configJson starts the
    // emulator with its defaults.
    if (!configJson.isEmpty()) {
        const QString path = m_dir.filePath(QStringLiteral("apsim.json"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return false;
        }
        f.write(configJson.toUtf8());
        f.close();
        args << QStringLiteral("--config") << path;
    }
    args << extraArgs;
    // The buffers and the mark are reset so the new process's lines start at index 0.
    m_lines.clear();
    m_partial.clear();
    m_mark = 0;
    if (m_launcher.isEmpty()) {
        m_proc.start(QStringLiteral(QRX_APSIM_EXE), args);
    } else {
        // The launcher execs the emulator in its place, so the child's id stays the emulator's.
        m_proc.start(
            m_launcher.front(), m_launcher.mid(1) + QStringList { QStringLiteral(QRX_APSIM_EXE) } + args);
    }
    if (!m_proc.waitForStarted(10000)) {
        return false;
    }
    // Ready means a line starting with READY has appeared; the check also ends the wait when the
    // process has exited, and the state check after it then reports failure.
    const bool ready = WaitFor(
        [this] {
            Collect();
            for (const QString& l : m_lines) {
                if (l.startsWith(QLatin1String("READY"))) {
                    return true;
                }
            }
            return m_proc.state() == QProcess::NotRunning;
        },
        15000);
    return ready && m_proc.state() == QProcess::Running;
#endif
}

void CApsim::Stop()
{
    if (m_proc.state() == QProcess::NotRunning) {
        return;
    }
    ::kill(pid_t(m_proc.processId()), SIGTERM);
    if (!m_proc.waitForFinished(5000)) {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
    // Keeps the output printed while shutting down.
    Collect();
}

bool CApsim::Running() const
{
    return m_proc.state() == QProcess::Running;
}

// Appends new stdout to the partial buffer and moves each complete line into m_lines, keeping an
// unterminated tail for the next call. For example, "REQ a\nREQ" stores "REQ a" and leaves "REQ".
void CApsim::Collect()
{
    m_partial += QString::fromUtf8(m_proc.readAllStandardOutput());
    qsizetype nl;
    while ((nl = m_partial.indexOf(QLatin1Char('\n'))) >= 0) {
        m_lines << m_partial.left(nl);
        m_partial.remove(0, nl + 1);
    }
}

QStringList CApsim::Lines(bool all)
{
    // The emulator's lines of what happened so far: give its output a moment to arrive.
    m_proc.waitForReadyRead(20);
    Collect();
    // With all set, every line since Start is returned; otherwise only the lines after the last
    // MarkLog.
    return all ? m_lines : m_lines.mid(m_mark);
}

std::vector<CApsimRequest> CApsim::Requests()
{
    static const QRegularExpression field(QStringLiteral("(\\w+)=(\\S*)"));
    std::vector<CApsimRequest> out;
    for (const QString& line : Lines()) {
        if (!line.startsWith(QLatin1String("REQ "))) {
            continue;
        }
        CApsimRequest r;
        r.Line = line;
        const qsizetype items = line.indexOf(QLatin1String(" items="));
        const QString head = items >= 0 ? line.left(items) : line;
        if (items >= 0) {
            // 7 is the length of " items=".
            r.Items = line.mid(items + 7);
        }
        auto it = field.globalMatch(head);
        while (it.hasNext()) {
            const auto m = it.next();
            const QString name = m.captured(1);
            if (name == QLatin1String("dev")) {
                r.Dev = m.captured(2);
            } else if (name == QLatin1String("cmd")) {
                r.Cmd = m.captured(2);
            } else if (name == QLatin1String("key")) {
                r.Key = m.captured(2);
            } else if (name == QLatin1String("note")) {
                r.Note = m.captured(2);
            }
        }
        out.push_back(r);
    }
    return out;
}

// Keeps only requests whose dev equals the argument exactly, so discovery logged as dev=all is
// found only with "all".
QStringList CApsim::Keys(const QString& dev)
{
    QStringList keys;
    for (const CApsimRequest& r : Requests()) {
        if (r.Dev == dev) {
            keys << r.Key;
        }
    }
    return keys;
}

int CApsim::Count(const QString& key, const QString& dev)
{
    return int(Keys(dev).count(key));
}

void CApsim::MarkLog()
{
    // Pending output is collected first, so the mark lands after every line already printed.
    Lines();
    m_mark = m_lines.size();
}

bool CApsim::WaitForLine(const QString& prefix, int ms)
{
    return WaitFor(
        [&] {
            for (const QString& l : Lines()) {
                if (l.startsWith(prefix)) {
                    return true;
                }
            }
            return false;
        },
        ms);
}

QString CApsim::ErrorText()
{
    return QString::fromUtf8(m_proc.readAllStandardError());
}

// ---------------------------------------------------------------------------------------------
// CMainRelay
// ---------------------------------------------------------------------------------------------

LRESULT CMainRelay::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Each wizard command is recorded in order for the tests. Wizard and engine messages then go
    // on to the main form while it exists, and every message also reaches the default handler.
    if (msg == UM_WIZARD) {
        Wizard.push_back(wParam);
    }
    if ((msg == UM_WIZARD || msg == UM_UDP_RECV || msg == UM_UDP_TIMEOUT || msg == UM_UDP_EVENT)
        && FormMain) {
        SendMessage(FormMain, msg, wParam, lParam);
    }
    return DefaultHandler(msg, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// CPageFixture
// ---------------------------------------------------------------------------------------------

CPageFixture::CPageFixture() = default;
CPageFixture::~CPageFixture() = default;

QString CPageFixture::MessageOf(const char* key, const char* def)
{
    return MessageText(key, def);
}

void CPageFixture::SetUp()
{
    EnterPrivateNetwork();
    // Device search runs over the loopback adapter only.
    qputenv("QRX_ADAPTERS", "lo");
    SetTimeScale(Scale);

    ASSERT_TRUE(m_dir.isValid());
    {
        QFile ini(m_dir.filePath(QStringLiteral("qrx-setup.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(IniText.toUtf8());
    }
    // g_Var reads the INI just written; the fields reset below clear what an earlier test left in
    // the global.
    g_Var.InitFrom(m_dir.filePath(QStringLiteral("qrx-setup")));
    g_Var.SetupMethod = 0;
    g_Var.DeviceMode = 0;
    g_Var.WlMethod = 0;
    g_Var.WpsMethod = 0;
    g_Var.SelectedDevice = {};
    g_Var.SelectedAP = {};
    g_Var.ResetIPConfig(g_Var.DevIPConfig);
    g_Var.ResetIPConfig(g_Var.NewIPConfig);
    g_Var.ResetWlConfig(g_Var.DevWlConfig);
    g_Var.ResetWlConfig(g_Var.NewWlConfig);

    // Dialogs are recorded by the seam; m_shownSeen of 0 matches its empty record.
    DialogSeam::Reset();
    DialogSeam::Enable(true);
    InstallSimpleMessageBox(); // the engine's message boxes, recorded by the seam
    m_shownSeen = 0;

    // The windows' font (Tahoma 8 pt when installed), before any window exists.
    static const bool fontInstalled = InstallApplicationFont();
    Q_UNUSED(fontInstalled);

    m_apsim = std::make_unique<CApsim>();
    m_relay = std::make_unique<CMainRelay>();
    SetApplicationMainWindow(m_relay.get());
    // FormRes is created only when none exists, and m_res owns it only then, so TearDown removes
    // only what it made.
    if (!FormRes) {
        m_res = std::make_unique<TFormRes>();
        FormRes = m_res.get();
    }
    // FormUDP is set before the main form is built.
    m_engine = new TFormUDP();
    FormUDP = m_engine;
    m_main = new TFormMain();
    FormMain = m_main;
    m_main->show();
    ProcessEvents(); // the wizard's first WZ_NEXT: the licence page
}

void CPageFixture::TearDown()
{
    // The engine logs a device still logged in out while the emulator still runs.
    delete m_main;
    m_main = nullptr;
    FormMain = nullptr;
    delete m_engine;
    m_engine = nullptr;
    FormUDP = nullptr;
    // Messages posted during the shutdown are handled before the emulator stops.
    ProcessEvents();
    if (m_apsim) {
        m_apsim->Stop();
    }
    SetApplicationMainWindow(nullptr);
    m_relay.reset();
    if (m_res) {
        FormRes = nullptr;
        m_res.reset();
    }
    SetSimpleMessageHandler({});
    DialogSeam::Reset();
    // Cleared so they do not carry over into the next test.
    g_Var.NonWorking = false;
    g_Var.Password.clear();
}

TFormMain* CPageFixture::Main() const
{
    return m_main;
}

bool CPageFixture::StartDevice(int devices, const QString& configJson, const QStringList& extraArgs)
{
    // The fixture's Scale is passed as the emulator's time scale; on failure, the emulator's
    // stderr goes into the test failure.
    const bool ok = m_apsim->Start(devices, configJson, Scale, extraArgs);
    if (!ok) {
        ADD_FAILURE() << "qrx-apsim did not start: " << m_apsim->ErrorText().toStdString();
    }
    return ok;
}

bool CPageFixture::Navigate(TFrameBase* page, int direction)
{
    // direction and the final 0 are passed to SwitchTo unchanged; the result tells whether the
    // switch happened.
    return m_main->SwitchTo(page, direction, 0);
}

bool CPageFixture::WaitSearchDone()
{
    TFrameDevList* list = m_main->FrameDevList1;
    // The search counts as done when the page's search timer is off and Refresh is enabled again.
    return WaitFor([list] { return !list->TimerSearch->Enabled() && list->BtnRefresh->isEnabled(); });
}

bool CPageFixture::WaitEngineIdle(int ms)
{
    // Idle means no pending operation; with no engine it keeps waiting until ms runs out.
    return WaitFor([] { return FormUDP && FormUDP->PendingOp == OP_NONE; }, ms);
}

bool CPageFixture::WaitForPage(TFrameBase* page, int ms)
{
    return WaitFor([this, page] { return m_main->CurrentPage == page; }, ms);
}

// Runs the full path from the device list: search, select a row, Configure, then log in. Each
// failing step adds a gtest failure with its reason and returns false, and on success the shown
// texts are taken so the test starts with an empty record.
bool CPageFixture::ConnectDevice(int row, const QString& password)
{
    TFrameDevList* list = m_main->FrameDevList1;
    if (!Navigate(list) || !WaitSearchDone()) {
        ADD_FAILURE() << "the device search did not end";
        return false;
    }
    if (row >= list->LvDevList->RowCount()) {
        ADD_FAILURE() << "no device in row " << row << " (" << list->LvDevList->RowCount() << " rows)";
        return false;
    }
    // Both the current item and the selection are set before Configure is clicked.
    list->LvDevList->setCurrentItem(list->LvDevList->Row(row));
    list->LvDevList->Row(row)->setSelected(true);
    list->BtnCfgClick();
    if (!WaitForPage(m_main->FramePassword1)) {
        ADD_FAILURE() << "Configure did not lead to the login page";
        return false;
    }
    m_main->FramePassword1->EdtPassword->setText(password);
    m_main->FramePassword1->BtnLoginClick();
    // The login only counts as done when the mode page is current and the engine has no pending
    // operation.
    if (!WaitForPage(m_main->FrameWlModeSel1) || !WaitEngineIdle()) {
        ADD_FAILURE() << "the login did not lead to the operating mode page: "
                      << DialogSeam::ShownTexts().join(QLatin1Char('|')).toStdString();
        return false;
    }
    TakeShownTexts();
    return true;
}

// Returns the texts recorded since the last call and advances the count. For example, with 3
// recorded and m_shownSeen at 1, it returns the last 2 and sets the count to 3; DialogSeam::Reset
// in SetUp and m_shownSeen = 0 must go together.
QStringList CPageFixture::TakeShownTexts()
{
    const QStringList all = DialogSeam::ShownTexts();
    const QStringList fresh = all.mid(m_shownSeen);
    m_shownSeen = all.size();
    return fresh;
}

} // namespace pagetest
