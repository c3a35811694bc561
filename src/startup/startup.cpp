#include "startup/startup.h"

#include "app/debug.h"
#include "app/globalvar.h"
#include "app/ui/application.h"
#include "launcher/formautorun.h"
#include "platform/core/display.h"
#include "platform/core/singleinstance.h"
#include "platform/ui/dialogs.h"
#include "startup/windows.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

// The application object: an exception that reaches the message loop is shown in the error box
// and the loop goes on.
class CQrxApplication : public QApplication
{
public:
    CQrxApplication(int& argc, char** argv)
        : QApplication(argc, argv)
    {
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
    }
};

void ShowStartupException(const QString& message)
{
    if (QApplication::instance() != nullptr) {
        ShowExceptionBox(message);
    } else {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
}

// The one sentence printed when the window system cannot be reached.
QString NoDisplaySentence(const CDisplayProbe& probe)
{
    const QString need = QStringLiteral("needs a graphical session (an X11 or Wayland desktop) to run.");
    if (probe.Display.isEmpty()) {
        return QStringLiteral("qrx-setup found no X display to open (DISPLAY is not set) and ") + need;
    }
    const QString kind = probe.System == u"Wayland" ? QStringLiteral("Wayland") : QStringLiteral("X");
    return QStringLiteral("qrx-setup could not open the %1 display \"%2\" and ").arg(kind, probe.Display)
        + need;
}

// Step 7: the message loop runs until the launcher closes.
void RunMessageLoop(CQrxWindows& w)
{
    // The launcher hides while the wizard runs, so the end of the loop is tied to the launcher's
    // closing and not to the last visible window.
    QApplication::setQuitOnLastWindowClosed(false);
    if (!w.Launcher) {
        return;
    }
    QObject::connect(
        w.Launcher.get(), &TFormAutorun::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    const std::unique_ptr<QObject> finisher = FinishStartupBehindLauncher(w);
    w.Launcher->show();
    QApplication::exec();
}

} // namespace

int RunQrxSetup(int argc, char** argv)
{
    // The program takes no options, and Qt is given none of its own (-platform, -qwindowtitle, ...):
    // the application object sees the program name alone.
    static char fallbackName[] = "qrx-setup";
    char* qtArgv[] = { argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr };
    int qtArgc = 1;
    // Step 1 happened before this function: g_Debug and g_Var are static objects.
    ConnectDialogsToSettings();
    CInstanceMarker marker;
    std::unique_ptr<CQrxApplication> app;
    try {
        // Step 2.
        if (!g_Var.Init()) {
            return 0;
        }
        // Step 3: a second copy ends here, silently, before any window exists.
        const auto log = [](const char* line) { DebugPrint("%s", line); };
        if (!CheckSingleInstance(g_Var.MutexName, marker, log)) {
            return 0;
        }
        // Step 4. Qt ends the process with its own message when it cannot open its window system,
        // so that is asked first and explained.
        CDisplayProbe display = ProbeDisplay();
        if (!display.Reachable) {
            std::fprintf(stderr, "%s\n", NoDisplaySentence(display).toLocal8Bit().constData());
            return kNoDisplayExitCode;
        }
        app = std::make_unique<CQrxApplication>(qtArgc, qtArgv);
        display.Connection.reset();
        QApplication::setApplicationName(g_Var.AppTitle);
        InstallSimpleMessageBox();

        CQrxWindows windows;
        try {
            // Steps 5 and 6; the wizard window, the engine and the WPS survey dialog follow as soon
            // as the launcher is on screen.
            CreateLauncherWindows(windows);
            RunMessageLoop(windows); // step 7
        } catch (const std::exception& e) {
            ShowStartupException(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            ShowStartupException(QString());
        }
        // Step 9 begins: the windows go while g_Var and the log still exist.
    } catch (const std::exception& e) {
        ShowStartupException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowStartupException(QString());
    }
    app.reset();
    marker.Close();
    return 0;
}
