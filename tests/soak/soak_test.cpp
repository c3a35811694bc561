// The soak: the whole wizard walked again and again under a bad network, each walk under an
// impairment drawn from a seeded generator. A short run here; scripts/soak runs the long one
// (QRX_SOAK_WALKS, QRX_SOAK_SEED). The password is checked against every datagram on the wizard's
// adapter (per walk), every line of the diagnostic log and every line of the emulator.
#include "soak_walker.h"

#include <cstdio>

using namespace soak;

namespace {

class SoakTest : public CSoakFixture
{
};

} // namespace

TEST_F(SoakTest, WalksUnderImpairmentsEndAsSpecified)
{
    pagetest::CLogCapture log;
    const CSoakTotals t = RunSoak(12);

    QStringList kinds, failed;
    for (const auto& [kind, n] : t.Impairments) {
        kinds << QStringLiteral("%1 %2").arg(kind).arg(n);
    }
    for (const auto& [where, n] : t.FailedAt) {
        failed << QStringLiteral("%1 %2").arg(where).arg(n);
    }
    std::printf(
        "soak: walks run %d; impairments applied: %s (datagrams lost %ld, duplicated %ld, damaged %ld); "
        "successes %d; specified failures %d (%s); violations %d\n",
        t.Walks, qPrintable(kinds.join(QStringLiteral(", "))), t.Lost, t.Duplicated, t.Corrupted, t.Successes,
        t.Failures, qPrintable(failed.join(QStringLiteral(", "))), t.Violations);
    std::fflush(stdout);
    EXPECT_GT(t.Walks, 0);
    EXPECT_EQ(t.Walks, t.Successes + t.Failures + t.Violations);
    EXPECT_EQ(t.Violations, 0);

    // The password: in no log line, in no line of the emulator.
    const QStringList entries = log.Entries();
    EXPECT_GT(entries.size(), 10) << "the log stayed silent";
    for (const QString& e : entries) {
        ASSERT_FALSE(e.contains(e2e::kPassword)) << e.toStdString();
    }
    for (const QString& l : Apsim().Lines(true)) {
        ASSERT_FALSE(l.contains(e2e::kPassword)) << l.toStdString();
    }
}
