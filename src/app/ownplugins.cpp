#include "app/ownplugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString UseOwnQtPluginsOnly()
{
    // The application object does not exist yet, so its directory comes from the kernel.
    return UseOwnQtPluginsOnly(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
}

QString UseOwnQtPluginsOnly(const QString& programDir)
{
    if (programDir.isEmpty()) {
        return {};
    }
    const QDir dir(programDir);
    QString plugins = dir.absoluteFilePath(QStringLiteral("lib/plugins"));
    if (!dir.exists(QStringLiteral("qt.conf")) || !QFileInfo(plugins).isDir()) {
        return {};
    }
    // The platform plugin is looked for in QT_QPA_PLATFORM_PLUGIN_PATH before the library paths;
    // the library paths set here replace Qt's own list, which would add QT_PLUGIN_PATH's folders.
    // QT_PLUGIN_PATH itself stays for the programs this one starts.
    qunsetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
    QCoreApplication::setLibraryPaths({ plugins });
    return plugins;
}
