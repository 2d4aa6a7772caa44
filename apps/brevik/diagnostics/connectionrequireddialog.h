#pragma once
// Asked before an operation that needs the vehicle while it is not connected: ends with 5100
// when the user wants to connect now, else 5101.
#include <wx/dialog.h>

class ConnectionRequiredDialog : public wxDialog
{
public:
    static constexpr int kConnectId = 5100;
    static constexpr int kCancelId = 5101;

    ConnectionRequiredDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                             const wxSize &size);
    ~ConnectionRequiredDialog() override = default;

private:
    void OnButton(wxCommandEvent &event);
};
