#pragma once
// The program's run: settings, single instance, application object, windows, message loop and
// clean-up.

// The program's entry. Always 0.
int RunQrxSetup(int argc, char** argv);
