#pragma once
// The program's run: settings, single instance, application object, windows, message loop and
// clean-up.

// Exit code of a start without a window system to show the windows on.
constexpr int kNoDisplayExitCode = 1;

// The program's entry: 0, or kNoDisplayExitCode. The command line is not read.
int RunQrxSetup(int argc, char** argv);
