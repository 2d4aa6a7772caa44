/*
 * Stretches the preview's first box over the client area at once and again on every size event.
 */
#include "brevik/dashboards/dashpreviewfit.h"

#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashbox.h"

namespace {

void FitFirstBox(DashBoard &preview)
{
    if (preview.GetBoxCount() == 0)
        return;
    const wxSize size = preview.GetClientSize();
    // A window not yet laid out can have no area; the box then keeps its rectangle.
    if (size.x <= 0 || size.y <= 0)
        return;
    if (DashboardBox *box = preview.GetBox(0))
        box->SetBoxRect(0, 0, size.x, size.y, true, true);
}

} // namespace

void KeepPreviewBoxFillingView(DashBoard &preview)
{
    FitFirstBox(preview);
    DashBoard *view = &preview;
    preview.Bind(wxEVT_SIZE, [view](wxSizeEvent &event) {
        event.Skip();
        FitFirstBox(*view);
    });
}
