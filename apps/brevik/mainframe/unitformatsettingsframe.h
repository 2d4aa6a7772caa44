#pragma once
// The page on which the user chooses the units and formats in which the built-in calculated
// parameters report their values. It hosts the settings panel over the program's one unit-format
// settings object; every accepted change asks the worker to drop what the parameters kept from
// the old units.
#include "brevik/pages/torvanechildframe.h"

class PWUnitFormatSettingsPanel;

class UnitFormatSettingsFrame : public TorvaneChildFrame
{
public:
    static constexpr wxWindowID kPanelId = 15501;

    UnitFormatSettingsFrame() = default;
    UnitFormatSettingsFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                            const wxPoint &position = wxDefaultPosition,
                            const wxSize &size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE);

    // Rebuilds the grid from the settings object (after they were restored at start-up).
    void RefreshSettings();

    PWUnitFormatSettingsPanel *GetPanel() const { return m_panel; }

private:
    static void OnUnitFormatSettingChanged();

    PWUnitFormatSettingsPanel *m_panel = nullptr;

    wxDECLARE_DYNAMIC_CLASS(UnitFormatSettingsFrame);
};
