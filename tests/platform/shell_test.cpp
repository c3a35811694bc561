// The shell: the test fake, and the real shell's answers that need no desktop.
#include "platform/core/shell.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

TEST(Shell, FakeRecordsAndAnswersNoProgram)
{
    CShell* real = &Shell();
    {
        CScopedFakeShell fake;
        EXPECT_EQ(&Shell(), &fake.Fake);
        EXPECT_EQ(Shell().FindExecutable(QStringLiteral("/cd/guide.pdf")), SHELL_NO_ASSOCIATION);
        EXPECT_GT(Shell().OpenDocument(QStringLiteral("https://example.invalid/")), 32);
        EXPECT_TRUE(Shell().RunHidden(QStringLiteral("arp"), { QStringLiteral("-d") }));
        EXPECT_FALSE(Shell().FindTopLevelWindow(QStringLiteral("Adobe Reader 7.0.5 - Setup")));
        fake.Fake.Windows << QStringLiteral("Adobe Reader 7.0.5 - Setup");
        EXPECT_TRUE(Shell().FindTopLevelWindow(QStringLiteral("Adobe Reader 7.0.5 - Setup")));
        ASSERT_EQ(fake.Fake.Calls.size(), 5);
        EXPECT_EQ(fake.Fake.Calls[2].what, QStringLiteral("RunHidden"));
        EXPECT_EQ(fake.Fake.Calls[2].args, QStringList({ QStringLiteral("-d") }));
    }
    EXPECT_EQ(&Shell(), real);
}

TEST(Shell, RealShellWithoutDesktop)
{
    QTemporaryDir dir;
    EXPECT_EQ(Shell().FindExecutable(dir.filePath(QStringLiteral("missing.pdf"))), SHELL_FILE_NOT_FOUND);
    EXPECT_EQ(Shell().ExploreFolder(dir.filePath(QStringLiteral("missing"))), SHELL_FILE_NOT_FOUND);
    EXPECT_EQ(Shell().OpenDocument(QString()), SHELL_FILE_NOT_FOUND);
    // Without a display there is no window to find.
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    EXPECT_FALSE(Shell().FindTopLevelWindow(QStringLiteral("any title")));
    if (!display.isEmpty()) {
        qputenv("DISPLAY", display);
    }
    // A program that does not exist cannot start.
    EXPECT_FALSE(Shell().RunHidden(dir.filePath(QStringLiteral("no-such-program")), {}));
    EXPECT_TRUE(Shell().RunHidden(QStringLiteral("true"), {}));
}

// The opener's verdict decides: a failing opener is a document not opened; one still running
// after the short wait has the document open.
TEST(Shell, OpenDocumentReportsTheOpenersFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pidFile = dir.filePath(QStringLiteral("opener.pid"));
    const QString script = dir.filePath(QStringLiteral("xdg-open"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The document's name says how the opener ends.
        f.write("#!/bin/sh\n"
                "case \"$1\" in\n"
                "  *running*) echo $$ > \""
            + QFile::encodeName(pidFile)
            + "\"; exec sleep 60 ;;\n"
              "  *fails*) exit 4 ;;\n"
              "  *missing*) exit 2 ;;\n"
              "  *noprogram*) exit 3 ;;\n"
              "esac\n"
              "exit 0\n");
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
    const struct
    {
        const char* document;
        int result;
    } cases[] = { { "opens.pdf", SHELL_OK }, { "fails.pdf", SHELL_FILE_NOT_FOUND },
        { "missing.pdf", SHELL_FILE_NOT_FOUND }, { "noprogram.pdf", SHELL_NO_ASSOCIATION },
        { "running.pdf", SHELL_OK } };
    for (const auto& c : cases) {
        EXPECT_EQ(Shell().OpenDocument(dir.filePath(QString::fromLatin1(c.document))), c.result)
            << c.document;
    }
    qputenv("PATH", path);
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const int running = pid.readAll().trimmed().toInt();
    ASSERT_GT(running, 0);
    ::kill(running, SIGTERM);
    // Its end is noticed and it is reaped: no zombie is left behind.
    const QString proc = QStringLiteral("/proc/%1").arg(running);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(proc), 10000);
    EXPECT_FALSE(QFileInfo::exists(proc));
}

} // namespace
