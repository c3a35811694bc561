#pragma once
// Whether the window system the GUI will use can be reached, asked before the application object
// exists (Qt ends the process when it cannot open its platform). Decided the way Qt picks its
// platform: QT_QPA_PLATFORM (a list separated by ';', options after ':'), else the X11 platform,
// or Wayland in a Wayland session outside GNOME.

#include <QString>

#include <memory>

struct CDisplayProbe
{
    // True when one of the candidate platforms can be opened, or when a candidate is one this probe
    // does not know (offscreen, vnc, ...): that one is left to Qt.
    bool Reachable = true;
    // For an unreachable display: "X11" or "Wayland", and the display tried (empty when none was
    // named, for example DISPLAY unset).
    QString System;
    QString Display;
    // The probe's own connection to a reachable X display. Keep it until the GUI has connected: an
    // X server left without clients resets, and refuses connections while it does (a bare Xvfb).
    std::shared_ptr<void> Connection;
};

CDisplayProbe ProbeDisplay();
