#pragma once
// Asked before an operation that needs the vehicle while it is not connected: "&OK" (5100) when
// the user wants to connect now, "&Cancel" (5101) otherwise. It cannot be switched off and
// stores nothing.
#include <wx/dialog.h>

class ConnectionRequiredDialog : public wxDialog
{
public:
    static constexpr int kConnectId = 5100;
    static constexpr int kCancelId = 5101;

    ConnectionRequiredDialog() = default;
    ConnectionRequiredDialog(wxWindow *parent, wxWindowID id, const wxString &caption,
                             const wxPoint &position, const wxSize &size, long style);

    bool Create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &position,
                const wxSize &size, long style);

private:
    void CreateControls();

    wxDECLARE_DYNAMIC_CLASS(ConnectionRequiredDialog);
};
