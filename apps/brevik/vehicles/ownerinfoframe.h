#pragma once
// The "Owner Info" page: the owner of the selected vehicle as the fleet database stores it with
// the vehicle (name, address, phone, fax, e-mail, notes). Edits stay on the page until Save
// Changes writes them all; Clear Changes and every refresh throw them away. The page prints the
// stored owner.
#include <cstdint>

#include "brevik/pages/torvanechildframe.h"

class wxFlexGridSizer;
class wxTextCtrl;
class wxUpdateUIEvent;

class OwnerInfoFrame : public TorvaneChildFrame
{
public:
    enum : wxWindowID {
        kNotesId = 16001,
        kSaveChangesId = 16002,
        kClearChangesId = 16003,
        kPanelId = 16004,
        kWarningId = 16005,
        kNameId = 16022,
        kAddressId = 16023,
        kPhoneId = 16024,
        kFaxId = 16025,
        kEmailId = 16026,
    };

    OwnerInfoFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                   const wxPoint &position = wxDefaultPosition,
                   const wxSize &size = wxSize(400, 300), long style = wxDEFAULT_FRAME_STYLE);

    // Fills every field from the selected vehicle's stored owner, throwing away unsaved edits.
    void RefreshOwnerInfo();

    void OnConfigurationChanged() override { RefreshOwnerInfo(); }
    void OnVehicleChanged() override { RefreshOwnerInfo(); }
    bool CanPrint() override { return true; }
    wxHtmlPrintout *GetPrintHtml() override;
    // The report's HTML: what the database stores, not unsaved edits.
    wxString BuildPrintBody() const;

    bool IsChanged() const { return m_changed; }
    wxTextCtrl *GetField(wxWindowID id) const;

private:
    void CreateControls();
    wxTextCtrl *AddRow(wxWindow *panel, wxFlexGridSizer *grid, const wxString &label,
                       wxWindowID id, int multiLineHeight = 0);
    // Stops at the first write the database refuses and gives its code (0 when all stored).
    uint32_t WriteFields();

    void OnSaveChanges(wxCommandEvent &event);
    void OnClearChanges(wxCommandEvent &event);
    void OnUpdateWhileChanged(wxUpdateUIEvent &event);
    void OnUpdateWarning(wxUpdateUIEvent &event);
    void OnFieldChanged(wxCommandEvent &event);

    wxTextCtrl *m_name = nullptr;
    wxTextCtrl *m_address = nullptr;
    wxTextCtrl *m_phone = nullptr;
    wxTextCtrl *m_fax = nullptr;
    wxTextCtrl *m_email = nullptr;
    wxTextCtrl *m_notes = nullptr;
    bool m_changed = false;

    wxDECLARE_ABSTRACT_CLASS(OwnerInfoFrame);
    wxDECLARE_EVENT_TABLE();
};
