#pragma once
// What every window of the program relies on from the start: the application font, the guarded
// event delivery of the message loop, and the captions and texts the message boxes take from the
// settings.

#include <functional>

// Runs one event delivery; an exception it raises is shown in the error box (a non-standard one
// with the empty message) and false is returned, so the message loop goes on.
bool DeliverGuarded(const std::function<bool()>& deliver);

// Registers the Tahoma fonts of the Wine font folder with the application (when present) and makes
// Tahoma 8 pt the application font; otherwise the desktop's sans-serif at 8 pt. True when Tahoma
// was found. Needs the application object.
bool InstallApplicationFont();

// Hands the message boxes their captions (g_Var.MsgTitle for notices and questions, g_Var.AppTitle
// for the error box and the simple message) and the texts of section "Message", each read when a
// box is shown.
void ConnectDialogsToSettings();
