// The program as a process: it starts under the offscreen platform and logs its start; a second
// copy exits at once with code 0, shows nothing and leaves its line in a numbered log.
#include "process_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#ifdef QRX_SETUP_EXE

namespace {

using startuptest::SetupProcessTest;

TEST_F(SetupProcessTest, StartsLogsAndRefusesASecondCopy)
{
    Start(first);
    ASSERT_TRUE(WaitFor([this] { return MarkerHeld(); })) << "the first copy never took its marker";
    const QByteArray log = Read("qrx-setup.Log");
    EXPECT_TRUE(log.startsWith("\r\n(")) << log.toStdString();
    EXPECT_TRUE(log.contains(") == START LOG ==\r\n")) << log.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    for (const char* numbered : { "qrx-setup_000.Log", "qrx-setup_001.Log" }) {
        // The second copy gets a window system that does not exist: starting the GUI at all (and
        // so showing any window) would end it with Qt's fatal error. A message box would be
        // reported on its error output by the dialog seam.
        QProcess second;
        Start(second, QStringLiteral("qrx-no-such-platform"));
        ASSERT_TRUE(second.waitForFinished(30000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        const QByteArray errors = second.readAllStandardError();
        EXPECT_FALSE(errors.contains("[dialog")) << errors.toStdString();
        EXPECT_FALSE(errors.contains("qrx-no-such-platform")) << errors.toStdString();
        const QByteArray own = Read(numbered);
        EXPECT_TRUE(own.startsWith("\r\n(")) << numbered << ": " << own.toStdString();
        EXPECT_TRUE(own.contains(") == START LOG ==\r\n(")) << own.toStdString();
        EXPECT_TRUE(own.endsWith(") FAIL another instance is running\r\n")) << own.toStdString();
    }
    // The first copy is undisturbed and its log holds only its own start.
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_FALSE(Read("qrx-setup.Log").contains("FAIL"));
    EXPECT_EQ(Read("qrx-setup.Log").count("== START LOG =="), 1);

    // The marker vanishes with the process, even when it is killed.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_TRUE(WaitFor([this] { return !MarkerHeld(); }));
}

TEST_F(SetupProcessTest, WithoutLogFileNothingIsCreated)
{
    QFile::remove(dir.filePath(QStringLiteral("qrx-setup.Log")));
    Start(first);
    ASSERT_TRUE(WaitFor([this] { return MarkerHeld(); }));
    QProcess second;
    Start(second);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList({ QStringLiteral("qrx-setup"), QStringLiteral("qrx-setup.ini") }));
}

} // namespace

#endif
