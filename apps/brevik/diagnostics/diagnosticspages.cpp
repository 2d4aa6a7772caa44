/*
 * Fills the shared page registry with the seven diagnostics pages. Each entry ties a page kind to
 * a title, a window id, a size and the MakePage instance for its frame class, so a new page of
 * this group needs an entry here. The kinds are all different while the window ids are not, so the
 * kind is what tells two entries apart.
 */
#include "brevik/diagnostics/diagnosticspages.h"

#include <wx/intl.h>

#include "brevik/diagnostics/connectioninfoframe.h"
#include "brevik/diagnostics/freezeframedataframe.h"
#include "brevik/diagnostics/monitorstatusframe.h"
#include "brevik/diagnostics/obdiiterminalframe.h"
#include "brevik/diagnostics/oxygensensorsframe.h"
#include "brevik/diagnostics/tiremanagementframe.h"
#include "brevik/diagnostics/troublecodeframe.h"
#include "brevik/pages/pageregistry.h"

void RegisterDiagnosticsPages()
{
    PageRegistry &registry = GetPageRegistry();
    // wxTRANSLATE only marks the title for the message catalogue and yields the English text
    // unchanged, so a translation has to be looked up where the title is shown.
    registry.Register({PageKindId::kConnectionInfo, wxTRANSLATE("OBD-II Settings"), 14000,
                       wxSize(400, 300), MakePage<ConnectionInfoFrame>});
    // Monitor Status and Tire Management share their window id; nothing finds a page by it.
    registry.Register({PageKindId::kMonitorStatus, wxTRANSLATE("Monitor Status"), 18500,
                       wxSize(400, 300), MakePage<MonitorStatusFrame>});
    registry.Register({PageKindId::kTroubleCodes, wxTRANSLATE("Trouble Codes"), 17500,
                       wxSize(600, 500), MakePage<TroubleCodeFrame>});
    registry.Register({PageKindId::kFreezeFrameData, wxTRANSLATE("Freeze Frame Data"), 18000,
                       wxSize(400, 300), MakePage<FreezeFrameDataFrame>});
    registry.Register({PageKindId::kObdiiTerminal, wxTRANSLATE("OBD-II Terminal"), 19014,
                       wxSize(400, 300), MakePage<ObdiiTerminalFrame>});
    registry.Register({PageKindId::kOxygenSensors, wxTRANSLATE("Oxygen Sensors"), 10057,
                       wxSize(400, 300), MakePage<OxygenSensorsFrame>});
    registry.Register({PageKindId::kTireManagement, wxTRANSLATE("Tire Management"), 18500,
                       wxSize(400, 300), MakePage<TireManagementFrame>});
}
