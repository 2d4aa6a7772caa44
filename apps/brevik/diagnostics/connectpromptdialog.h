#pragma once
// The offer to connect to the vehicle that start-up makes. While the user has switched it off
// (`ShowConnectPromptDialog`), its modal show answers Cancel at once without showing.
#include <wx/dialog.h>

class ConnectPromptDialog : public wxDialog
{
public:
    ConnectPromptDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                        const wxPoint &position, const wxSize &size, long style);
    ~ConnectPromptDialog() override = default;

    int ShowModal() override;
};
