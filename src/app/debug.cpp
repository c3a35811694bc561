/*
 * Writes a diagnostic log beside the program, but only when a file with the program's name and the
 * extension .Log already exists. Open locks that file two ways (flock and an open file description
 * lock); when another running copy holds it, Open creates a fresh numbered file instead. Write
 * pushes bytes through one mutex. Log adds a local time and thread id prefix to each line, and
 * DebugPrint formats printf-style text into the global g_Debug. Each of these does nothing while
 * File is -1.
 */
#include "app/debug.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// readlink adds no terminating zero, so the byte count n builds the array; a failed read gives an
// empty path and so no log.
QString OwnProgramPath()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) {
        return {};
    }
    return QFile::decodeName(QByteArray(buf, static_cast<qsizetype>(n)));
}

// Opens a log file for reading and writing and takes the exclusive lock that marks it as held by
// this running copy; -1 when either fails.
int OpenHeld(const QByteArray& path, int extraFlags)
{
    // O_CLOEXEC keeps the descriptor, and with it both locks, out of any program this one starts.
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | extraFlags, 0644);
    if (fd < 0) {
        return -1;
    }
    // LOCK_NB makes a second copy fail here at once instead of waiting, so Open moves on to a
    // numbered file.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    // Programs that lock with lockf or fcntl hold record locks, which flock does not see. An open
    // file description lock meets them both ways and, like flock's, lasts as long as this fd.
    struct flock whole
    {
    };
    // l_start, l_len and l_pid stay zero from the value-initialisation. A length of 0 covers the
    // whole file however far it grows, and F_OFD_SETLK needs l_pid to be 0.
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

QString CDebug::ChangeFileExt(const QString& path, const QString& ext)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot counts as an extension only when it is inside the last name and not its first
    // character. For example "/opt/tool.bin" gives "/opt/tool.Log", "/opt.d/tool" gives
    // "/opt.d/tool.Log", and "/opt/.tool" gives "/opt/.tool.Log".
    if (dot > slash && dot > slash + 1) {
        return path.left(dot) + ext;
    }
    return path + ext;
}

CDebug::CDebug()
{
    Open(OwnProgramPath());
}

CDebug::CDebug(const QString& programPath)
{
    Open(programPath);
}

CDebug::~CDebug()
{
    if (File >= 0) {
        ::close(File); // also releases the lock
        File = -1;
    }
}

void CDebug::Open(const QString& programPath)
{
    // Cleared first so that every early return leaves logging off.
    File = -1;
    if (programPath.isEmpty()) {
        return;
    }
    const QFileInfo info(programPath);
    QString folder = info.path();
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    const QString fileName = info.fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // The last extension is dropped, so "tool.bin" gives "tool". A name that starts with its only
    // dot, such as ".tool", is kept whole.
    const QString base = dot > 0 ? fileName.left(dot) : fileName;

    LogPath = ChangeFileExt(programPath, QStringLiteral(".Log"));
    // Logging is on only when the file is already there; it is never created.
    const QByteArray path = QFile::encodeName(LogPath);
    if (::access(path.constData(), F_OK) != 0) {
        return;
    }
    int fd = OpenHeld(path, 0);
    if (fd < 0) {
        // Tries tool_000.Log through tool_099.Log. O_EXCL makes each attempt create a new file, so
        // an existing numbered file is skipped, not reused.
        for (int i = 0; i < 100 && fd < 0; ++i) {
            LogPath = folder + base + QString::asprintf("_%03d.Log", i);
            fd = OpenHeld(QFile::encodeName(LogPath), O_CREAT | O_EXCL);
        }
        if (fd < 0) {
            return;
        }
    }
    // Appends, so earlier runs stay in the file; a freshly created numbered file is empty anyway.
    if (::lseek(fd, 0, SEEK_END) == static_cast<off_t>(-1)) {
        ::close(fd);
        return;
    }
    File = fd;
    // The blank line sets each run apart from the one before.
    Write("\r\n", 2);
    Log(std::string_view("== START LOG =="));
}

void CDebug::Write(const char* bytes, std::size_t length)
{
    if (File < 0) {
        return;
    }
    // One writer at a time, so lines from different threads never interleave within the file.
    std::lock_guard<std::mutex> hold(Guard);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(File, bytes + done, length - done);
        // An interrupted write is retried; a short write continues from done.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break; // a failed write is ignored
        }
        done += static_cast<std::size_t>(n);
    }
}

std::string CDebug::FormatLine(
    int hour, int minute, int second, int millisecond, unsigned long threadId, std::string_view text)
{
    // Example: 9, 5, 3, 7 and thread id 6699 give "(09:05:03:007 0x1A2B) text" followed by CR LF.
    char head[64];
    std::snprintf(
        head, sizeof(head), "(%02d:%02d:%02d:%03d 0x%lX) ", hour, minute, second, millisecond, threadId);
    std::string line(head);
    line.append(text);
    line.append("\r\n");
    return line;
}

void CDebug::Log(std::string_view text)
{
    if (File < 0) {
        return;
    }
    timeval tv {};
    ::gettimeofday(&tv, nullptr);
    tm local {};
    const time_t secs = tv.tv_sec;
    ::localtime_r(&secs, &local);
    // The kernel's thread id, not the pthread handle.
    const auto tid = static_cast<unsigned long>(::syscall(SYS_gettid));
    const std::string line = FormatLine(
        local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(tv.tv_usec / 1000), tid, text);
    Write(line.data(), line.size());
}

void CDebug::Log(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    Log(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void DebugPrint(const char* fmt, ...)
{
    if (g_Debug.File < 0 || fmt == nullptr) {
        return;
    }
    std::string text;
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    // The first call only measures. It needs its own va_list copy because formatting uses up the
    // list.
    const int needed = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (needed > 0) {
        try {
            // The + 1 makes room for the terminating zero that vsnprintf writes.
            std::vector<char> buf(static_cast<std::size_t>(needed) + 1);
            const int written = std::vsnprintf(buf.data(), buf.size(), fmt, args);
            if (written > 0) {
                text.assign(buf.data(), static_cast<std::size_t>(std::min(written, needed)));
            }
        } catch (...) {
            // Whatever was formatted (possibly nothing) is logged.
        }
    }
    va_end(args);
    // Runs even when text is empty, so a failed format still leaves a timestamped line.
    g_Debug.Log(std::string_view(text));
}
