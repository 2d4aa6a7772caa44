#include "brevik/mainframe/mainframepages.h"

#include <wx/intl.h>

#include "brevik/mainframe/consoleframe.h"
#include "brevik/mainframe/dashboardsstartframe.h"
#include "brevik/mainframe/diagnosticsstartframe.h"
#include "brevik/mainframe/performancestartframe.h"
#include "brevik/mainframe/settingsstartframe.h"
#include "brevik/mainframe/toolsstartframe.h"
#include "brevik/mainframe/unitformatsettingsframe.h"
#include "brevik/pages/pageregistry.h"

void RegisterMainFramePages()
{
    PageRegistry &registry = GetPageRegistry();
    const wxSize startPageSize(600, 500);
    // The Performance and Tools start pages share their window id; nothing finds a page by it.
    registry.Register({PageKindId::kDiagnosticsStart, wxTRANSLATE("Diagnostics"), 21522,
                       startPageSize, MakePage<DiagnosticsStartFrame>});
    registry.Register({PageKindId::kPerformanceStart, wxTRANSLATE("Performance"), 21500,
                       startPageSize, MakePage<PerformanceStartFrame>});
    registry.Register({PageKindId::kDashboardsStart, wxTRANSLATE("Dashboards"), 21530,
                       startPageSize, MakePage<DashboardsStartFrame>});
    registry.Register({PageKindId::kToolsStart, wxTRANSLATE("Tools"), 21500, startPageSize,
                       MakePage<ToolsStartFrame>});
    registry.Register({PageKindId::kSettingsStart, wxTRANSLATE("Settings"), 21537, startPageSize,
                       MakePage<SettingsStartFrame>});
    registry.Register({PageKindId::kConsole, wxTRANSLATE("Console"), 12000, wxSize(400, 300),
                       MakePage<ConsoleFrame>});
    registry.Register({PageKindId::kUnitFormatSettings, wxTRANSLATE("Unit and Format Settings"),
                       15500, wxSize(400, 500), MakePage<UnitFormatSettingsFrame>});
}
