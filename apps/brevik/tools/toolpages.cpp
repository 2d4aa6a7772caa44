/*
 * Enters the dyno and drag strip frames in the shared page registry.
 */
#include "brevik/tools/toolpages.h"

#include <wx/intl.h>

#include "brevik/pages/pageregistry.h"
#include "brevik/tools/dragstripframe.h"
#include "brevik/tools/dynoframe.h"

void RegisterToolPages()
{
    PageRegistry &registry = GetPageRegistry();
    // wxTRANSLATE only marks the title for the catalogs; it stays untranslated here.
    registry.Register({PageKindId::kDyno, wxTRANSLATE("Dyno"), 20500, wxSize(500, 600),
                       MakePage<DynoFrame>});
    registry.Register({PageKindId::kDragStrip, wxTRANSLATE("Drag Strip"), 21018, wxSize(400, 300),
                       MakePage<DragStripFrame>});
}
