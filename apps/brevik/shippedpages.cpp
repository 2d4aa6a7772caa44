/*
 * Calls the registration function of each window folder in turn; a page kind whose function is not
 * called from here is not registered by this start-up step.
 */
#include "brevik/shippedpages.h"

#include "brevik/dashboards/dashboardframe.h"
#include "brevik/dashboardviewer/morvexframe.h"
#include "brevik/dataviews/dataviewpages.h"
#include "brevik/diagnostics/diagnosticspages.h"
#include "brevik/mainframe/mainframepages.h"
#include "brevik/tools/toolpages.h"
#include "brevik/vehicles/vehiclepages.h"

void RegisterShippedPages()
{
    RegisterMainFramePages();
    RegisterVehiclePages();
    RegisterDiagnosticsPages();
    RegisterDataViewPages();
    RegisterDashboardPageKind();
    RegisterToolPages();
    RegisterMorvexPageKind();
}
