#include "brevik/mainframe/unitformatsettingsframe.h"

#include <wx/sizer.h>

#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/unitformatsettingsaccess.h"
#include "pwidgets/unitformat/pwunitformatsettingspanel.h"

namespace {

constexpr int kDescriptionWrapWidth = 500;
// The level every parameter's private data is cleared at.
constexpr int32_t kAllPrivateDataLevel = 0;

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(UnitFormatSettingsFrame, TorvaneChildFrame);

UnitFormatSettingsFrame::UnitFormatSettingsFrame(wxAuiMDIParentFrame *parent, wxWindowID id,
                                                 const wxString &title, const wxPoint &position,
                                                 const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
    m_panel = new PWUnitFormatSettingsPanel(this, kPanelId, wxDefaultPosition, wxDefaultSize,
                                            wxTAB_TRAVERSAL | wxBORDER_NONE);
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_panel, 1, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    Centre();

    m_panel->SetChangedCallback(&UnitFormatSettingsFrame::OnUnitFormatSettingChanged);
    m_panel->SetDescription(
        _("These settings control how the built-in calculated parameters (CALC.xxx) report data. "
          "Adjusting these settings does not affect how any other parameters are displayed."),
        kDescriptionWrapWidth);
    m_panel->SetSettings(GetUnitFormatSettings());
}

void UnitFormatSettingsFrame::RefreshSettings()
{
    if (m_panel)
        m_panel->BuildGrid();
}

void UnitFormatSettingsFrame::OnUnitFormatSettingChanged()
{
    // Nothing a calculated parameter kept from the old units may survive the change.
    PostObdiiWorkerRequest(ObdiiWorkerClearPidPrivateDataEvent(kAllPrivateDataLevel));
}
