#pragma once
// A notice the main window gives as it starts (a recording kept from a run that ended while it
// was recorded): an information box with one OK button, shown once the main window stands on
// the screen and centred on it. The desktop's own message box is placed by the desktop against
// where the window was before it was mapped, which is the screen's corner at start-up. Return
// and Escape both answer OK.
#include <wx/dialog.h>

class wxStaticText;
class wxTopLevelWindow;

class StartUpNotice : public wxDialog
{
public:
    StartUpNotice(wxWindow *parent, const wxString &message, const wxString &caption);

    const wxString &GetMessage() const { return m_message; }
    wxStaticText *GetMessageControl() const { return m_text; }

    int ShowModal() override;

    // Shows the notice modally over the main window, after waiting (a bounded while, handling
    // only the display's own events) until that window is drawn on the screen.
    static void Show(wxTopLevelWindow *mainWindow, const wxString &message,
                     const wxString &caption);

private:
    wxString m_message;
    wxStaticText *m_text = nullptr;
};
