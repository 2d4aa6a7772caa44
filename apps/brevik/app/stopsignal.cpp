#include "brevik/app/stopsignal.h"

#include <csignal>

namespace
{

volatile std::sig_atomic_t g_stopSignal = 0;

void RaiseStopFlag(int)
{
    g_stopSignal = 1;
}

} // namespace

void InstallStopSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = &RaiseStopFlag;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopSignalReceived()
{
    return g_stopSignal != 0;
}
