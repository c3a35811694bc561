#pragma once
// Qt plugins of a program that carries its own Qt (the disc folder): qt.conf beside the program and
// lib/plugins under it. Called first thing in main, before the application object exists.

#include <QString>

// When the program's folder holds qt.conf and lib/plugins, Qt loads plugins from that folder only:
// QT_PLUGIN_PATH and QT_QPA_PLATFORM_PLUGIN_PATH can no longer bring in the plugins of another Qt
// build. Returns the plugin folder used, or an empty string (nothing changed) elsewhere.
QString UseOwnQtPluginsOnly();

// The same for a given program folder (tests).
QString UseOwnQtPluginsOnly(const QString& programDir);
