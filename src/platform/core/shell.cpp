/*
 * Provides the program's desktop actions behind the CShell interface. These are opening documents
 * and folders with xdg-open, checking for an associated application through xdg-mime, starting
 * detached programs with silenced output, and searching X11 top-level windows by title. Shell()
 * hands out a process-wide real implementation unless SetShellForTesting has installed another.
 * CFakeShell records each call with its arguments and returns configured results. OpenDocument
 * spawns the opener directly so that it can wait briefly on a pidfd for the exit code; an opener
 * still running after that is reaped later from the event loop.
 */
#include "platform/core/shell.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef QRX_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>
#endif

namespace {

// Runs a short query program and returns its trimmed standard output; empty on any failure.
QString Query(const QString& program, const QStringList& args)
{
    // A program that is not on the path gives the empty text without anything being started.
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        return {};
    }
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    // A query still running after five seconds is killed and counts as a failure; the second wait
    // reaps it.
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        return {};
    }
    // Output is decoded in the local 8-bit encoding and trimmed, so a trailing newline does not
    // reach callers.
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

bool StartDetachedQuiet(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    // The QProcess object only carries the settings; the detached child, with all three standard
    // streams on the null device, outlives it.
    return p.startDetached();
}

// How long the opener is given to report that it failed; one still running after that has
// handed the document to the program it runs in its place.
constexpr int OPENER_WAIT_MS = 1500;

// The opener's exit code as the shell's result: 2 the document does not exist, 3 no program for
// it, any other failure cannot open.
int OpenerResult(int status)
{
    // An opener ended by a signal counts as a document that cannot be opened.
    if (!WIFEXITED(status)) {
        return SHELL_FILE_NOT_FOUND;
    }
    // Exit code 2 takes the default branch, together with every code other than 0 and 3.
    switch (WEXITSTATUS(status)) {
    case 0:
        return SHELL_OK;
    case 3:
        return SHELL_NO_ASSOCIATION;
    default:
        return SHELL_FILE_NOT_FOUND;
    }
}

// Runs xdg-open on the target and waits briefly for its verdict.
int OpenWithOpener(const QString& target)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // All three of the opener's standard streams go to /dev/null.
    for (int fd : { 0, 1, 2 }) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    QByteArray program("xdg-open");
    QByteArray argument = QFile::encodeName(target);
    char* argv[] = { program.data(), argument.data(), nullptr };
    pid_t pid = -1;
    // posix_spawnp searches PATH for xdg-open and passes the current environment; argv points into
    // the two QByteArrays, which stay alive until the call returns.
    const int spawned = posix_spawnp(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return SHELL_FILE_NOT_FOUND;
    }
    // A pidfd becomes readable when the process ends, so poll waits up to OPENER_WAIT_MS for an
    // early exit. If pidfd_open fails there is no wait, and the WNOHANG check below runs at once.
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidFd >= 0) {
        pollfd ended { pidFd, POLLIN, 0 };
        ::poll(&ended, 1, OPENER_WAIT_MS);
    }
    int status = 0;
    // WNOHANG: an opener that has already ended is reaped here, and its exit code decides the
    // result.
    if (::waitpid(pid, &status, WNOHANG) == pid) {
        if (pidFd >= 0) {
            ::close(pidFd);
        }
        return OpenerResult(status);
    }
    // Still running: the document is open in it. It is reaped when it ends.
    if (pidFd >= 0) {
        // The notifier reports the end of the process only while an event loop is running; the
        // lambda then reaps the child and closes the descriptor.
        auto* reaper = new QSocketNotifier(pidFd, QSocketNotifier::Read);
        QObject::connect(reaper, &QSocketNotifier::activated, reaper, [reaper, pid, pidFd] {
            ::waitpid(pid, nullptr, WNOHANG);
            ::close(pidFd);
            // Disabled because the descriptor it watches has just been closed and must not be
            // polled again before the deferred delete runs.
            reaper->setEnabled(false);
            reaper->deleteLater();
        });
    }
    return SHELL_OK;
}

#ifdef QRX_HAVE_XCB
xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    // only_if_exists is 1, so an atom the server does not know comes back as XCB_ATOM_NONE instead
    // of being created.
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (r == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t a = r->atom;
    std::free(r);
    return a;
}

QString TextProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type)
{
    if (prop == XCB_ATOM_NONE) {
        return {};
    }
    xcb_get_property_reply_t* r
        = xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, type, 0, 1024), nullptr);
    if (r == nullptr) {
        return {};
    }
    QString text;
    const int len = xcb_get_property_value_length(r);
    // Only 8-bit data is taken as text; an empty property, or one whose type differs from the
    // requested one, gives the empty text.
    if (r->format == 8 && len > 0) {
        const auto* data = static_cast<const char*>(xcb_get_property_value(r));
        // STRING is read as Latin-1, and any other requested type (here UTF8_STRING) as UTF-8.
        text = type == XCB_ATOM_STRING ? QString::fromLatin1(data, len) : QString::fromUtf8(data, len);
    }
    std::free(r);
    return text;
}

std::vector<xcb_window_t> Children(xcb_connection_t* c, xcb_window_t w)
{
    std::vector<xcb_window_t> out;
    xcb_query_tree_reply_t* r = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    if (r != nullptr) {
        const xcb_window_t* kids = xcb_query_tree_children(r);
        // The children are copied out before the reply is freed.
        out.assign(kids, kids + xcb_query_tree_children_length(r));
        std::free(r);
    }
    return out;
}

bool FindX11Window(const QString& title)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        return false;
    }
    // Connects to DISPLAY afresh for each search and disconnects before returning.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (c == nullptr || xcb_connection_has_error(c)) {
        if (c != nullptr) {
            xcb_disconnect(c);
        }
        return false;
    }
    const xcb_atom_t netName = Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    // _NET_WM_NAME as UTF-8 is tried first, then WM_NAME read as Latin-1 and as UTF-8. A title
    // matches only exactly and as a whole, so an empty title matches a window with no readable
    // name.
    auto matches = [&](xcb_window_t w) {
        if (TextProperty(c, w, netName, utf8) == title) {
            return true;
        }
        return TextProperty(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) == title
            || TextProperty(c, w, XCB_ATOM_WM_NAME, utf8) == title;
    };
    bool found = false;
    // Every screen is searched, and the search stops at the first match.
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem && !found;
         xcb_screen_next(&it)) {
        // Top-level windows are the root's children; with a reparenting window manager the
        // client window is one level further down.
        for (xcb_window_t top : Children(c, it.data->root)) {
            if (matches(top)) {
                found = true;
                break;
            }
            for (xcb_window_t inner : Children(c, top)) {
                if (matches(inner)) {
                    found = true;
                    break;
                }
            }
            if (found) {
                break;
            }
        }
    }
    xcb_disconnect(c);
    return found;
}
#endif

class CRealShell : public CShell
{
public:
    int OpenDocument(const QString& pathOrUrl) override
    {
        // An empty target fails before any program is looked up.
        if (pathOrUrl.isEmpty()) {
            return SHELL_FILE_NOT_FOUND;
        }
        // Without xdg-open on the path nothing can be opened, and this is reported as no
        // association.
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
            return SHELL_NO_ASSOCIATION;
        }
        return OpenWithOpener(pathOrUrl);
    }

    int ExploreFolder(const QString& folder) override
    {
        // A path that is not an existing directory fails without starting the opener.
        if (!QFileInfo(folder).isDir()) {
            return SHELL_FILE_NOT_FOUND;
        }
        return OpenDocument(folder);
    }

    int FindExecutable(const QString& document) override
    {
        if (!QFileInfo::exists(document)) {
            return SHELL_FILE_NOT_FOUND;
        }
        // Makes two queries, the document's MIME type and then that type's default application; if
        // either is empty there is no association. Only the verdict is returned, not the
        // application.
        const QString type = Query(
            QStringLiteral("xdg-mime"), { QStringLiteral("query"), QStringLiteral("filetype"), document });
        if (type.isEmpty()) {
            return SHELL_NO_ASSOCIATION;
        }
        const QString app
            = Query(QStringLiteral("xdg-mime"), { QStringLiteral("query"), QStringLiteral("default"), type });
        return app.isEmpty() ? SHELL_NO_ASSOCIATION : SHELL_OK;
    }

    bool RunHidden(const QString& program, const QStringList& args) override
    {
        return StartDetachedQuiet(program, args);
    }

    bool FindTopLevelWindow(const QString& title) override
    {
#ifdef QRX_HAVE_XCB
        return FindX11Window(title);
#else
        (void)title;
        return false;
#endif
    }
};

CShell* g_testShell = nullptr;

} // namespace

CShell& Shell()
{
    static CRealShell real;
    // A test shell, once set, replaces the real one for every later call, and
    // SetShellForTesting(nullptr) restores the real one. The pointer is not owned.
    return g_testShell ? *g_testShell : real;
}

void SetShellForTesting(CShell* shell)
{
    g_testShell = shell;
}

int CFakeShell::OpenDocument(const QString& pathOrUrl)
{
    // Each fake method appends its name and arguments to Calls in call order; OpenDocument and
    // ExploreFolder both return OpenResult.
    Calls.append({ QStringLiteral("OpenDocument"), pathOrUrl, {} });
    return OpenResult;
}

int CFakeShell::ExploreFolder(const QString& folder)
{
    Calls.append({ QStringLiteral("ExploreFolder"), folder, {} });
    return OpenResult;
}

int CFakeShell::FindExecutable(const QString& document)
{
    Calls.append({ QStringLiteral("FindExecutable"), document, {} });
    return FindExecutableResult;
}

bool CFakeShell::RunHidden(const QString& program, const QStringList& args)
{
    Calls.append({ QStringLiteral("RunHidden"), program, args });
    return RunResult;
}

bool CFakeShell::FindTopLevelWindow(const QString& title)
{
    Calls.append({ QStringLiteral("FindTopLevelWindow"), title, {} });
    // A window exists only when its exact title is in Windows.
    return Windows.contains(title);
}
