#pragma once
// The simulated ELM adapter on its pseudo-terminal as the configured vehicle interface, with no
// aux input; the adapter search for network adapters never leaves this machine.
#include <wx/string.h>

#include "brevik/app/globalsettings.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "support/elmsim.h"

inline void KeepAdapterSearchLocal()
{
    for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
        ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
        ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
    }
}

inline void UseSimulatedAdapter(GlobalSettings &settings, const testsupport::ElmSim &sim)
{
    settings.SetObdiiInterfaceType(u"ELM");
    settings.SetObdiiInterfacePort(PString(wxString::FromUTF8(sim.Path())).GetData());
    settings.SetAuxInput1Port(u"None");
    settings.SetAuxInput1Type(u"None");
}
