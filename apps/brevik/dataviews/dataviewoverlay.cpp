/*
 * Builds the white panel that stands in for the empty table. The second constructor hands straight
 * over to Create; after the default one the caller has to do that. Create works in a fixed order:
 * the window first, as it is the parent of the texts, then the texts and their sizer, then the
 * size limits taken from that sizer.
 */
#include "brevik/dataviews/dataviewoverlay.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(DataViewOverlay, wxPanel);

DataViewOverlay::DataViewOverlay(wxWindow *parent, wxWindowID id, const wxPoint &position,
                                 const wxSize &size, long style)
{
    Create(parent, id, position, size, style);
}

bool DataViewOverlay::Create(wxWindow *parent, wxWindowID id, const wxPoint &position,
                             const wxSize &size, long style)
{
    if (!wxPanel::Create(parent, id, position, size, style, wxS("panel")))
        return false;
    CreateControls();
    GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void DataViewOverlay::CreateControls()
{
    SetBackgroundColour(wxColour(255, 255, 255, 255));
    auto *outer = new wxBoxSizer(wxHORIZONTAL);
    SetSizer(outer);
    auto *texts = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 gives the text column the full width, while the centre flag keeps it in the
    // middle of the height.
    outer->Add(texts, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    const wxString lines[] = {
        _("There is no data to display."),
        _("To view live or previously recorded sensor data, please\n"
          "start data logging by clicking the monitor or record\n"
          "buttons on the toolbar below, or open a previously\n"
          "saved log file."),
        _("To select which parameters to monitor or record, please\n"
          "go to the PID Config tab to change the PID selector or\n"
          "manage PID settings."),
    };
    for (const wxString &line : lines) {
        // The style centres the lines inside one label; the sizer flag below centres the label
        // itself.
        auto *text = new wxStaticText(this, wxID_STATIC, line, wxDefaultPosition, wxDefaultSize,
                                      wxALIGN_CENTRE_HORIZONTAL);
        text->SetForegroundColour(wxColour(255, 0, 0));
        texts->Add(text, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    }
}
