/*
 * Enters the folder's page kinds in the shared registry, each with its title, id, size and
 * factory.
 */
#include "brevik/dataviews/dataviewpages.h"

#include <wx/intl.h>

#include "brevik/dataviews/alertsframe.h"
#include "brevik/dataviews/datamapframe.h"
#include "brevik/dataviews/dataviewframe.h"
#include "brevik/pages/pageregistry.h"

void RegisterDataViewPages()
{
    PageRegistry &registry = GetPageRegistry();
    // wxTRANSLATE only marks the title for the catalog; the string registered is still the
    // untranslated one.
    registry.Register({PageKindId::kDataView, wxTRANSLATE("Data View"), 17000, wxSize(400, 300),
                       MakePage<DataViewFrame>});
    registry.Register({PageKindId::kAlerts, wxTRANSLATE("Alerts"), 10189, wxSize(400, 300),
                       MakePage<AlertsFrame>});
    registry.Register(DataMapFrame::Kind());
    RegisterDataMapTabKind();
}
