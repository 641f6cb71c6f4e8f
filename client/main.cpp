// Wires the platform backend and starts the client.
#include "app/VTReport.h"

int main()
{
    VTReport::start();
    VTReport::message("vtclient: no platform backend wired yet.\n");
    VTReport::stop();
    return 0;
}
