// Test entry: a Qt application object (widgets for GUI test programs) around GoogleTest.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QThreadPool>

#include <cstdlib>

#ifdef QRX_TEST_GUI
#include "app/ui/application.h"

#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

namespace {

// Whether a thread of the shared pool still runs. Qt names its pool threads, and Linux lists a
// thread under /proc/self/task until its last exit step has run.
bool PoolThreadAlive()
{
    const QStringList tasks
        = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Thread (pooled)") {
            return true;
        }
    }
    return false;
}

// Qt's painting hands large fills to the shared thread pool, whose idle threads are otherwise
// stopped by a static destructor just before the leak checker looks at the process. A thread
// caught between its stop and its exit holds its thread data in thread-local storage alone,
// which the checker does not read here, and would be reported as a leak. So the pool is
// emptied, and its threads seen gone, while the application still stands.
void StopPoolThreads()
{
    QThreadPool::globalInstance()->waitForDone();
    const QDeadlineTimer deadline(10000);
    while (PoolThreadAlive() && !deadline.hasExpired()) {
        QThread::msleep(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Tests never need a real display; test discovery runs without the ctest environment.
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Every test stays on loopback.
    if (!std::getenv("QRX_ADAPTERS")) {
        setenv("QRX_ADAPTERS", "lo", 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    TestApp app(argc, argv);
#ifdef QRX_TEST_GUI
    // The message boxes take their captions and texts from the settings, as in the program.
    ConnectDialogsToSettings();
#endif
    const int result = RUN_ALL_TESTS();
    StopPoolThreads();
    return result;
}
