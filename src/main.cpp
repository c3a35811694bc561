// qrx-setup entry point.
#include "app/ownplugins.h"
#include "startup/startup.h"

int main(int argc, char** argv)
{
    // This runs first, before RunQrxSetup starts anything else.
    UseOwnQtPluginsOnly();
    return RunQrxSetup(argc, argv);
}
