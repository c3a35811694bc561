#pragma once
// A copy of the program in a folder of its own with a settings file, a log file and a short name
// no other copy on the machine uses, started as a process by the tests.
#include "platform/core/singleinstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#ifdef QRX_SETUP_EXE

namespace startuptest {

// Environment variables to set (or, with an empty value, remove).
using EnvChanges = QList<QPair<QString, QString>>;

class SetupProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        program = dir.filePath(QStringLiteral("qrx-setup"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QRX_SETUP_EXE), program));
        // A short name of its own so that no other copy on this machine collides with the test.
        shortName = QStringLiteral("T") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        QFile ini(dir.filePath(QStringLiteral("qrx-setup.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Product]\nShortName=" + shortName.toUtf8() + "\nAppTitle=Process Test\n");
        ini.close();
        QFile log(dir.filePath(QStringLiteral("qrx-setup.Log")));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    }

    void TearDown() override
    {
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished(10000);
        }
    }

    void Start(QProcess& p, const QString& platform = QStringLiteral("offscreen"))
    {
        StartWith(p, { { QStringLiteral("QT_QPA_PLATFORM"), platform } });
    }

    // Starts the copy in the test folder with the dialog seam on, the test's environment changed as
    // given (an empty value removes the variable), and the arguments given.
    void StartWith(QProcess& p, const EnvChanges& changes, const QStringList& args = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QRX_DIALOG_SEAM"), QStringLiteral("1"));
        for (const auto& [name, value] : changes) {
            if (value.isEmpty()) {
                env.remove(name);
            } else {
                env.insert(name, value);
            }
        }
        p.setProcessEnvironment(env);
        p.setProgram(program);
        p.setArguments(args);
        p.setWorkingDirectory(dir.path());
        p.start();
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    QByteArray Read(const char* name) const
    {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // True once the running copy holds its single-instance marker.
    bool MarkerHeld() const
    {
        CInstanceMarker probe;
        return probe.Create(shortName + u"_Mutex") == CInstanceMarker::Result::AlreadyExists;
    }

    template <class Pred> static bool WaitFor(Pred pred, int ms = 30000)
    {
        QDeadlineTimer deadline(ms);
        while (!pred()) {
            if (deadline.hasExpired()) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
        return true;
    }

    QTemporaryDir dir;
    QString program;
    QString shortName;
    QProcess first;
};

} // namespace startuptest

#endif
