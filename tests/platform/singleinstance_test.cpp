// The single-instance marker: one holder per name and user; gone when released.
#include "platform/core/singleinstance.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <string>
#include <vector>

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
        CInstanceMarker::SocketName(QStringLiteral("A")), CInstanceMarker::SocketName(QStringLiteral("a")));
}

} // namespace
