#pragma once
// The command tests' main window with the real worker thread on the simulated ELM adapter over a
// pseudo-terminal: the adapter is the configured interface, the worker runs with the placeholder
// vehicle's parameter set, and the message after a connection is switched off.
#include <functional>

#include "commandstestsupport.h"
#include "simulatedadapter.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "support/elmsim.h"

class CommandWorkerTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        KeepAdapterSearchLocal();
        ASSERT_TRUE(sim.Start());
        GlobalSettings &settings = Settings();
        UseSimulatedAdapter(settings, sim);
        // The message after a connection is switched off, as a user who has seen it does.
        settings.SetShowConnectionMessageDialog(false);
        Obd2Thread::SetSettings(&settings);
        StartObdiiWorker();
        ASSERT_TRUE(IsObdiiWorkerRunning());
        // The placeholder vehicle's parameter set, whose system is the generic OBD-II one.
        PostObdiiWorkerRequest(ObdiiWorkerLoadPidSetEvent(u"NO_YEAR", u"NO_MAKE", u"NO_MODEL",
                                                          u"NO_TYPE", u"NO_OBDII_KEY", 1));
    }
    void TearDown() override
    {
        if (IsObdiiWorkerRunning()) {
            PostObdiiWorkerRequest(ObdiiWorkerStopThreadEvent());
            WaitFor([] { return !IsObdiiWorkerRunning(); });
        }
        JoinObdiiWorker();
        Settings().SetShowConnectionMessageDialog(true);
        Obd2Thread::SetSettings(nullptr);
        CommandsTest::TearDown();
    }

    static bool WaitFor(const std::function<bool()> &done) { return WaitForWindowEvents(done); }

    testsupport::ElmSim sim;
};
