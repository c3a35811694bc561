// qrx-setup entry point.
#include "startup/startup.h"

int main(int argc, char** argv)
{
    return RunQrxSetup(argc, argv);
}
