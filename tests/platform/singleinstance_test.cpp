// The single-instance marker: one holder per name and user; gone when released.
#include "platform/core/singleinstance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString UniqueName()
{
    return QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + u"_Mutex";
}

TEST(InstanceMarker, SecondHolderIsRefusedUntilTheFirstCloses)
{
    const QString name = UniqueName();
    CInstanceMarker first;
    ASSERT_EQ(first.Create(name), CInstanceMarker::Result::Created);
    EXPECT_TRUE(first.IsHeld());

    CInstanceMarker second;
    EXPECT_EQ(second.Create(name), CInstanceMarker::Result::AlreadyExists);
    EXPECT_FALSE(second.IsHeld());
    std::vector<std::string> logged;
    const auto log = [&](const char* line) { logged.emplace_back(line); };
    EXPECT_FALSE(CheckSingleInstance(name, second, log));
    EXPECT_EQ(logged, std::vector<std::string>({ "FAIL another instance is running" }));

    // Another name does not collide.
    CInstanceMarker other;
    EXPECT_TRUE(CheckSingleInstance(UniqueName(), other, log));

    first.Close();
    EXPECT_TRUE(CheckSingleInstance(name, second, log));
    EXPECT_TRUE(second.IsHeld());
    EXPECT_EQ(logged.size(), 1u); // a marker made logs nothing
}

TEST(InstanceMarker, NamesOfAnyLengthAndTextWork)
{
    const QString name = QString(500, u'\u00E9') + UniqueName();
    CInstanceMarker a;
    CInstanceMarker b;
    EXPECT_EQ(a.Create(name), CInstanceMarker::Result::Created);
    EXPECT_EQ(b.Create(name), CInstanceMarker::Result::AlreadyExists);
    EXPECT_NE(
        CInstanceMarker::MarkerPath(QStringLiteral("A")), CInstanceMarker::MarkerPath(QStringLiteral("a")));
}

// The marker lies where only this user can write: the folder is the user's own and closed to
// others.
TEST(InstanceMarker, LiesInAFolderOnlyThisUserCanWrite)
{
    const QString path = CInstanceMarker::MarkerPath(UniqueName());
    ASSERT_FALSE(path.isEmpty());
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(path).path()).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u);
}

// A process of another local user cannot take this user's marker, so this user's program still
// starts. Needs root, to run that process as nobody.
TEST(InstanceMarker, AnotherUserCannotTakeIt)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("flock")).isEmpty()) {
        GTEST_SKIP() << "needs root, setpriv and flock";
    }
    const QString name = UniqueName();
    const QString path = CInstanceMarker::MarkerPath(name);
    ASSERT_FALSE(path.isEmpty());
    // As nobody: create and lock the very file this user's marker uses, then hold it.
    QProcess other;
    other.start(QStringLiteral("setpriv"),
        { QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
            QStringLiteral("--clear-groups"), QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral(
                "flock -n \"$1\" -c 'echo took; exec sleep 30' 2>/dev/null; echo done; exec sleep 30"),
            QStringLiteral("sh"), path });
    ASSERT_TRUE(other.waitForStarted(10000));
    QByteArray said;
    while (!said.contains("done") && !said.contains("took") && other.waitForReadyRead(10000)) {
        said += other.readAllStandardOutput();
    }
    EXPECT_FALSE(said.contains("took")) << "another user took the marker";
    CInstanceMarker mine;
    EXPECT_EQ(mine.Create(name), CInstanceMarker::Result::Created);
    other.kill();
    other.waitForFinished(10000);
}

} // namespace
