#pragma once
// The data view's empty state: a white panel with three centred red texts that say there is no
// data and how to get some. The data view shows it in place of its table while it has no rows.
#include <wx/panel.h>

class DataViewOverlay : public wxPanel
{
public:
    // For creation by class name; Create must follow.
    DataViewOverlay() = default;
    DataViewOverlay(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                    const wxSize &size = wxDefaultSize, long style = wxTAB_TRAVERSAL | wxNO_BORDER);
    ~DataViewOverlay() override = default;

    bool Create(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                const wxSize &size = wxDefaultSize, long style = wxTAB_TRAVERSAL | wxNO_BORDER);

private:
    void CreateControls();

    wxDECLARE_DYNAMIC_CLASS(DataViewOverlay);
};
