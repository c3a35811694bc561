#include "platform/core/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True when path is a folder (not a link) of this user that no one else may write in.
bool IsPrivateFolder(const QByteArray& path)
{
    struct stat st
    {
    };
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
        && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The user's runtime folder (XDG_RUNTIME_DIR) when it is private; without one, a private folder of
// this user in the temporary folder, made on first use.
QString PrivateFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        return IsPrivateFolder(runtime) ? QFile::decodeName(runtime) : QString();
    }
    const QString own = QDir::temp().filePath(QStringLiteral("qrx-setup-%1").arg(::getuid()));
    const QByteArray path = QFile::encodeName(own);
    ::mkdir(path.constData(), 0700);
    return IsPrivateFolder(path) ? own : QString();
}

} // namespace

QString CInstanceMarker::MarkerPath(const QString& name)
{
    const QString folder = PrivateFolder();
    if (folder.isEmpty()) {
        return {};
    }
    // The marker name may be any text, so it is hashed to make a file name.
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(folder).filePath(QStringLiteral("qrx-setup-instance-%1.lock").arg(QString::fromLatin1(hash)));
}

CInstanceMarker::Result CInstanceMarker::Create(const QString& name)
{
    Close();
    const QString path = MarkerPath(name);
    if (path.isEmpty()) {
        return Result::Failed;
    }
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return Result::Failed;
    }
    // The lock, not the file, is the marker: it ends with the process, even after a crash.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? Result::AlreadyExists : Result::Failed;
    }
    fd_ = fd;
    return Result::Created;
}

void CInstanceMarker::Close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool CheckSingleInstance(
    const QString& mutexName, CInstanceMarker& marker, const std::function<void(const char*)>& log)
{
    switch (marker.Create(mutexName)) {
    case CInstanceMarker::Result::Created:
        return true;
    case CInstanceMarker::Result::AlreadyExists:
        log("FAIL another instance is running");
        return false;
    case CInstanceMarker::Result::Failed:
        break;
    }
    log("FAIL CreateMutex()");
    return false;
}
