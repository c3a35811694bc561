/*
 * Decides, before the GUI starts, whether the window system Qt will choose can be reached.
 * ProbeDisplay takes the platform list from QT_QPA_PLATFORM or, when that is blank, derives it
 * from the session type and desktop. It probes each xcb or wayland entry in order: X11 by opening
 * a real connection, Wayland by connecting to its Unix socket. The first reachable probe is
 * returned; when none is reachable, the first failure describes the display. An entry of any other
 * name leaves a default probe, which counts as reachable and ends the search.
 */
#include "platform/core/display.h"

#include <QByteArrayList>
#include <QFile>

#ifdef QRX_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Builds the failure result; System and Display carry what callers report.
CDisplayProbe Unreachable(const char* system, const QString& display)
{
    CDisplayProbe probe;
    probe.Reachable = false;
    probe.System = QString::fromLatin1(system);
    probe.Display = display;
    return probe;
}

CDisplayProbe ProbeX11()
{
    // An unset or empty DISPLAY is reported with an empty Display.
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        return Unreachable("X11", QString());
    }
#ifdef QRX_HAVE_XCB
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    CDisplayProbe probe;
    // xcb_connect always returns a connection object, in an error state when it failed.
    probe.Connection
        = std::shared_ptr<void>(c, [](void* p) { xcb_disconnect(static_cast<xcb_connection_t*>(p)); });
    // On failure, the shared_ptr set above disconnects the failed connection when probe goes out
    // of scope; on success the connection leaves inside the probe.
    if (xcb_connection_has_error(c) != 0) {
        return Unreachable("X11", QString::fromLocal8Bit(display));
    }
    return probe;
#else
    // Without xcb support the X11 platform is left to Qt: a default probe counts as reachable.
    return {};
#endif
}

CDisplayProbe ProbeWayland()
{
    // An unset WAYLAND_DISPLAY falls back to wayland-0. An absolute name is used as the socket
    // path itself, and a relative one is looked up under XDG_RUNTIME_DIR.
    QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty()) {
        name = "wayland-0";
    }
    QByteArray path = name;
    if (!name.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) {
            return Unreachable("Wayland", QString::fromLocal8Bit(name));
        }
        path = runtime + '/' + name;
    }
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    // sun_path must keep room for the terminating zero, which the zero-initialised addr supplies;
    // a longer path cannot be addressed.
    if (static_cast<size_t>(path.size()) >= sizeof(addr.sun_path)) {
        return Unreachable("Wayland", QString::fromLocal8Bit(name));
    }
    std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Only the connect result matters; the socket is closed at once either way.
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return ok ? CDisplayProbe {} : Unreachable("Wayland", QString::fromLocal8Bit(name));
}

QByteArray DefaultPlatform()
{
    const QByteArray session = qgetenv("XDG_SESSION_TYPE");
    if (session == "wayland") {
        const QByteArray desktops
            = qgetenv("XDG_CURRENT_DESKTOP").toLower() + ' ' + qgetenv("XDG_SESSION_DESKTOP").toLower();
        // Both variables are lowered and joined, so GNOME in either of them, in any letter case,
        // keeps the X11 platform.
        if (!desktops.contains("gnome")) {
            return QByteArrayLiteral("wayland");
        }
    }
    return QByteArrayLiteral("xcb");
}

} // namespace

CDisplayProbe ProbeDisplay()
{
    QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    if (platforms.trimmed().isEmpty()) {
        platforms = DefaultPlatform();
    }
    CDisplayProbe first;
    bool tried = false;
    for (const QByteArray& entry : platforms.split(';')) {
        // Options after ':' are dropped, so "xcb:foo" probes xcb.
        const QByteArray name = entry.split(':').constFirst().trimmed();
        if (name.isEmpty()) {
            continue;
        }
        CDisplayProbe probe;
        if (name == "xcb") {
            probe = ProbeX11();
        } else if (name.startsWith("wayland")) {
            probe = ProbeWayland();
        }
        // A name that is neither xcb nor wayland keeps the default probe, which is reachable, so
        // the search ends there and the choice is left to Qt.
        if (probe.Reachable) {
            return probe;
        }
        if (!tried) {
            first = probe;
            tried = true;
        }
    }
    // When every entry is empty (for example ";"), nothing is tried and the default, reachable
    // probe is returned.
    return first;
}
