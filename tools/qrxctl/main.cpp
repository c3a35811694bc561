// qrxctl: the setup wizard's device operations from a shell.
#include "options.h"
#include "qrxctl.h"

#include "app/globalvar.h"
#include "app/ownplugins.h"
#include "app/wiretext.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#ifndef QRXCTL_VERSION
#define QRXCTL_VERSION "0"
#endif

int main(int argc, char** argv)
{
    UseOwnQtPluginsOnly();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qrxctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QRXCTL_VERSION));

    QStringList args = QCoreApplication::arguments();
    // The program name is dropped; ParseCommandLine expects the arguments alone.
    args.removeFirst();
    CCtlOptions options;
    QString error;
    switch (ParseCommandLine(args, options, error)) {
    case ParseOutcome::Help:
        std::fputs(UsageText().toUtf8().constData(), stdout);
        return EXIT_OK;
    case ParseOutcome::Version:
        std::printf("qrxctl %s\n", QRXCTL_VERSION);
        return EXIT_OK;
    case ParseOutcome::Error:
        std::fprintf(stderr, "qrxctl: %s\nTry 'qrxctl --help'.\n", error.toUtf8().constData());
        return EXIT_USAGE;
    case ParseOutcome::Run:
        break;
    }

    // --interface restricts the adapters like QRX_ADAPTERS, which it replaces.
    if (!options.Interfaces.isEmpty()) {
        qputenv("QRX_ADAPTERS", options.Interfaces.join(QLatin1Char(',')).toUtf8());
    }
    // Settings (texts, [Setting] Adapters) from qrxctl.ini beside the program, if present.
    g_Var.Init();
    // This runs after g_Var.Init, so --code-page overrides the code page set by Init.
    if (options.CodePage != 0) {
        g_Var.CodePage = WireCodePageOf(options.CodePage);
    }
    // Order of precedence: --password; else the first line of --password-file (which also beats
    // QRX_PASSWORD); else QRX_PASSWORD; else empty.
    QString password
        = options.Password.has_value() ? *options.Password : qEnvironmentVariable("QRX_PASSWORD");
    if (!options.Password.has_value() && !options.PasswordFile.isEmpty()) {
        QFile file(options.PasswordFile);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "qrxctl: %s: %s\n", options.PasswordFile.toLocal8Bit().constData(),
                file.errorString().toLocal8Bit().constData());
            // An unreadable password file ends the run with the usage status before any device is
            // contacted.
            return EXIT_USAGE;
        }
        // readLine keeps the line ending, so \n and \r are removed.
        password = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    }

    int rc = EXIT_USAGE;
    {
        TQrxCtl ctl(options, password);
        rc = ctl.Run();
    }
    g_Var.Password.clear();
    return rc;
}
