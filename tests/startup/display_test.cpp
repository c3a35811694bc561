// The program's start without a usable display, and its indifference to its command line: Qt's own
// options (-platform, -qwindowtitle) change nothing.
#include "process_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#ifdef QRX_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

#ifdef QRX_SETUP_EXE

namespace {

using startuptest::EnvChanges;
using startuptest::SetupProcessTest;

// An X display number no server answers on.
QString DisplayNowhere()
{
    for (int n = 4242; n < 4342; ++n) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
            return QStringLiteral(":%1").arg(n);
        }
    }
    return QStringLiteral(":4242");
}

TEST_F(SetupProcessTest, WithoutADisplayItSaysWhichItTriedAndEnds)
{
    const QString nowhere = DisplayNowhere();
    const QString unset; // an empty value removes the variable
    const EnvChanges noSession = { { QStringLiteral("QT_QPA_PLATFORM"), unset },
        { QStringLiteral("WAYLAND_DISPLAY"), unset }, { QStringLiteral("XDG_SESSION_TYPE"), unset } };
    struct Case
    {
        const char* what;
        EnvChanges env;
        QString sentence;
    };
    const Case cases[] = {
        { "an X display nobody serves", noSession + EnvChanges { { QStringLiteral("DISPLAY"), nowhere } },
            QStringLiteral("qrx-setup could not open the X display \"%1\" and needs a graphical session "
                           "(an X11 or Wayland desktop) to run.")
                .arg(nowhere) },
        { "no DISPLAY", noSession + EnvChanges { { QStringLiteral("DISPLAY"), unset } },
            QStringLiteral("qrx-setup found no X display to open (DISPLAY is not set) and needs a "
                           "graphical session (an X11 or Wayland desktop) to run.") },
        { "a Wayland display nobody serves",
            EnvChanges { { QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland") },
                { QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("qrx-nowhere") },
                { QStringLiteral("XDG_RUNTIME_DIR"), dir.path() } },
            QStringLiteral("qrx-setup could not open the Wayland display \"qrx-nowhere\" and needs a "
                           "graphical session (an X11 or Wayland desktop) to run.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess p;
        StartWith(p, c.env);
        ASSERT_TRUE(p.waitForFinished(30000));
        // Not Qt's abort (a crash, 134 in a shell): an exit of its own with an error code.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(p.exitCode(), 0);
        EXPECT_EQ(p.readAllStandardError().toStdString(), c.sentence.toStdString() + '\n');
        // It got as far as its single-instance marker and let it go.
        EXPECT_FALSE(MarkerHeld());
    }
}

// Qt's -platform would pick a platform that does not exist and end the process: the program does
// not hand it its command line, starts under the platform of its environment and shows the
// launcher (the benchmark aid reports that and ends the run).
TEST_F(SetupProcessTest, QtOptionsOnTheCommandLineAreIgnored)
{
    StartWith(first,
        { { QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen") },
            { QStringLiteral("QRX_BENCH_EXIT_ON_SHOWN"), QStringLiteral("1") } },
        { QStringLiteral("-platform"), QStringLiteral("qrx-no-such-platform"),
            QStringLiteral("-qwindowtitle"), QStringLiteral("Renamed") });
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(first.readAllStandardOutput().startsWith("SHOWN\n"));
}

#ifdef QRX_HAVE_XCB
// The titles of the windows on screen (mapped children of the root) of the X connection.
QStringList MappedWindowTitles(xcb_connection_t* c)
{
    QStringList titles;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    const xcb_window_t* kids = tree ? xcb_query_tree_children(tree) : nullptr;
    for (int i = 0; tree && i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t* attr
            = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), nullptr);
        const bool mapped = attr && attr->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attr);
        if (!mapped) {
            continue;
        }
        xcb_get_property_reply_t* name = xcb_get_property_reply(
            c, xcb_get_property(c, 0, kids[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        if (name) {
            titles << QString::fromUtf8(
                static_cast<const char*>(xcb_get_property_value(name)), xcb_get_property_value_length(name));
            std::free(name);
        }
    }
    std::free(tree);
    return titles;
}

// On a real X server: -qwindowtitle would rename the first window Qt shows.
TEST_F(SetupProcessTest, QtTitleOptionLeavesTheLauncherTitle)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        GTEST_SKIP() << "Xvfb not installed";
    }
    QProcess xvfb;
    xvfb.start(QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
            QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("800x600x24") });
    ASSERT_TRUE(xvfb.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return xvfb.canReadLine(); }));
    const QString display = u':' + QString::fromLatin1(xvfb.readLine().trimmed());
    // One connection for the whole test: an X server left without clients resets, and a program
    // connecting meanwhile is refused.
    xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(c), 0);

    StartWith(first,
        { { QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb") },
            { QStringLiteral("DISPLAY"), display }, { QStringLiteral("WAYLAND_DISPLAY"), QString() } },
        { QStringLiteral("-qwindowtitle"), QStringLiteral("Renamed") });
    QStringList titles;
    EXPECT_TRUE(WaitFor([&] {
        titles = MappedWindowTitles(c);
        return !titles.isEmpty();
    })) << "no window came on screen: "
        << first.readAllStandardError().toStdString();
    EXPECT_EQ(titles.join(u'|').toStdString(), "Process Test");

    first.kill();
    first.waitForFinished(10000);
    xcb_disconnect(c);
    xvfb.terminate();
    xvfb.waitForFinished(10000);
}
#endif

} // namespace

#endif
