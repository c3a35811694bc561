/*
 * Keeps the program's clock. A process-wide time scale is read lazily from QRX_TIME_SCALE or set
 * directly. The tick count divides the steady clock's milliseconds by that scale, and intervals
 * are multiplied by it to give real timer durations. An atomically held tick offset is added to
 * every count. WaitWithMessages builds on both: it measures its end in ticks and sleeps in nested
 * event loops whose wake-up timers use the scaled remaining interval.
 */
#include "platform/core/clock.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace {
// Negative until TimeScale first reads the environment; any value <= 0 counts as unread.
double g_scale = -1;
std::atomic<std::uint32_t> g_tickOffset { 0 };

double ReadScale()
{
    const char* v = std::getenv("QRX_TIME_SCALE");
    if (!v || !*v) {
        return 1;
    }
    char* end = nullptr;
    const double s = std::strtod(v, &end);
    // Rejects text with no number (end unmoved), zero, negatives, NaN (fails s > 0) and infinity;
    // text after a number is accepted, so "2x" gives 2.
    if (end == v || !(s > 0) || !std::isfinite(s)) {
        return 1;
    }
    return s;
}
} // namespace

double TimeScale()
{
    if (g_scale <= 0) {
        g_scale = ReadScale();
    }
    return g_scale;
}

void SetTimeScale(double scale)
{
    g_scale = scale > 0 ? scale : 1;
}

std::uint32_t GetTickCount()
{
    using namespace std::chrono;
    const double ms = duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
    // Example: at scale 0.5, 1000 real milliseconds give 2000 ticks. Truncating the 64-bit count
    // to 32 bits keeps its low bits, so the count wraps, and adding the offset wraps the same way.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms / TimeScale()))
        + g_tickOffset.load(std::memory_order_relaxed);
}

void SetTickOffset(std::uint32_t offset)
{
    g_tickOffset.store(offset, std::memory_order_relaxed);
}

int ScaledInterval(std::uint32_t ms)
{
    if (ms == 0) {
        return 0;
    }
    // Example: 10 program milliseconds at scale 0.05 give ceil(0.5) = 1; the clamps keep the
    // result a positive int that QTimer accepts.
    const double real = std::ceil(static_cast<double>(ms) * TimeScale());
    if (real < 1) {
        return 1;
    }
    if (real > 0x7fffffff) {
        return 0x7fffffff;
    }
    return static_cast<int>(real);
}

bool WaitWithMessages(std::uint32_t ms)
{
    const std::uint32_t start = GetTickCount();
    // Computed modulo 2^32: when start + ms wraps past zero, end is below now and the loop returns
    // at once.
    const std::uint32_t end = start + ms;
    for (;;) {
        const std::uint32_t now = GetTickCount();
        if (now >= end) {
            return true;
        }
        // Dispatch everything that arrives until the end; a handler may run nested in here.
        QEventLoop loop;
        QTimer wake;
        wake.setSingleShot(true);
        QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
        wake.start(ScaledInterval(end - now));
        loop.exec();
        // A still-active timer means exec returned before the wake-up fired.
        if (wake.isActive()) {
            // Left before its time: the application is quitting, and event loops now return at
            // once. Block on the dispatcher itself until something arrives, the wake-up included.
            if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
                dispatcher->processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::EventLoopExec);
            }
        }
    }
}
