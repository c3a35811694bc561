#include "startup/windows.h"

#include "app/ui/application.h"
#include "launcher/formautorun.h"
#include "pages/formwpssurvey.h"
#include "platform/core/messages.h"
#include "platform/ui/dialogs.h"
#include "protocol/formudp.h"
#include "shell/formmain.h"
#include "shell/formres.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

void PrintResidentMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:")) {
                std::printf("%s\n", line.constData());
            }
        }
    }
    std::fflush(stdout);
}

// The rest of start-up, once the launcher is on screen: the application font and the wizard window
// with the engine and the WPS survey dialog. The launcher shows only pictures, so it needs neither
// to appear. Runs once: after the launcher's first paint, when the wizard is asked for before that,
// or after a short wait should the launcher never be painted.
class CStartupFinisher : public QObject
{
public:
    explicit CStartupFinisher(CQrxWindows& windows)
        : m_windows(windows)
        , m_benchmark(qEnvironmentVariableIsSet("QRX_BENCH_EXIT_ON_SHOWN"))
    {
        windows.Launcher->installEventFilter(this);
        windows.Launcher->SetWizardMaker([this] { Finish(); });
        QTimer::singleShot(kLatestFinishMs, this, [this] { Finish(); });
    }

    ~CStartupFinisher() override
    {
        if (m_windows.Launcher) {
            m_windows.Launcher->SetWizardMaker({});
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_queued && watched == m_windows.Launcher.get() && event->type() == QEvent::Paint) {
            // Queued: the paint completes and reaches the screen first.
            m_queued = true;
            QMetaObject::invokeMethod(
                this, [this] { Finish(); }, Qt::QueuedConnection);
        }
        return false;
    }

    void Finish()
    {
        if (m_done) {
            return;
        }
        m_done = true;
        m_windows.Launcher->removeEventFilter(this);
        if (m_benchmark) {
            // Benchmarks: the moment the launcher is on screen.
            std::printf("SHOWN\n");
            std::fflush(stdout);
        }
        try {
            InstallApplicationFont();
            CreateWizardWindows(m_windows);
        } catch (const std::exception& e) {
            ShowExceptionBox(QString::fromLocal8Bit(e.what()));
            QCoreApplication::quit();
            return;
        } catch (...) {
            ShowExceptionBox(QString());
            QCoreApplication::quit();
            return;
        }
        if (m_benchmark) {
            // Benchmarks: the resident memory of the running wizard, then leave.
            PrintResidentMemory();
            std::_Exit(0);
        }
    }

private:
    static constexpr int kLatestFinishMs = 250;

    CQrxWindows& m_windows;
    const bool m_benchmark;
    bool m_queued = false;
    bool m_done = false;
};

} // namespace

CQrxWindows::CQrxWindows() = default;

CQrxWindows::~CQrxWindows()
{
    if (FormWPSSurvey == WpsSurvey.get()) {
        FormWPSSurvey = nullptr;
    }
    WpsSurvey.reset();
    // The engine logs out of a device still logged in; g_Var and the log are still there.
    Engine.reset();
    Wizard.reset();
    if (ApplicationMainWindow() == Launcher.get()) {
        SetApplicationMainWindow(nullptr);
    }
    Launcher.reset();
    if (FormRes == ImageForm.get()) {
        FormRes = nullptr;
    }
    ImageForm.reset();
}

void CreateLauncherWindows(CQrxWindows& w)
{
    // Step 5: the image form, created directly so that it never becomes the main window.
    w.ImageForm = std::make_unique<TFormRes>();
    FormRes = w.ImageForm.get();
    w.CreationOrder << QStringLiteral("FormRes");

    // Step 6: the forms in their order; each may use the image form and g_Var.
    w.Launcher = std::make_unique<TFormAutorun>();
    FormAutorun = w.Launcher.get();
    SetApplicationMainWindow(w.Launcher.get());
    w.CreationOrder << QStringLiteral("FormAutorun");
}

void CreateWizardWindows(CQrxWindows& w)
{
    if (w.Wizard || !w.Launcher) {
        return;
    }
    // Runs every page's InitFrame and posts itself the first WZ_NEXT.
    w.Wizard = std::make_unique<TFormMain>();
    FormMain = w.Wizard.get();
    w.CreationOrder << QStringLiteral("FormMain");

    w.Engine = std::make_unique<TFormUDP>();
    FormUDP = w.Engine.get();
    w.CreationOrder << QStringLiteral("FormUDP");

    w.WpsSurvey = std::make_unique<TFormWPSSurvey>();
    FormWPSSurvey = w.WpsSurvey.get();
    w.CreationOrder << QStringLiteral("FormWPSSurvey");
}

void CreateQrxWindows(CQrxWindows& w)
{
    CreateLauncherWindows(w);
    CreateWizardWindows(w);
}

std::unique_ptr<QObject> FinishStartupBehindLauncher(CQrxWindows& windows)
{
    if (!windows.Launcher) {
        return nullptr;
    }
    return std::make_unique<CStartupFinisher>(windows);
}
