#pragma once
// A box the main window gives as it starts (a kept recording, the fleet database's troubles, a
// settings file set aside, no vehicle chosen yet): shown once the main window stands on the
// screen and centred on it. The desktop's own message box is placed by the desktop against
// where the window was before it was mapped, which is the screen's corner at start-up.
// Return answers the default button; Escape answers the box's escape answer (OK for a box with
// one button).
#include <wx/dialog.h>
#include <wx/string.h>

class wxStaticText;
class wxTopLevelWindow;

// The buttons of a box with two answers (wxYES_NO in the style), with their own texts.
struct StartUpAnswers
{
    wxString yesLabel;
    wxString noLabel;
    // What Escape answers (wxID_YES or wxID_NO).
    int escapeId = wxID_NO;
    // What Return answers (wxID_YES or wxID_NO): a box whose answers include a destructive
    // one gives Return the safe one.
    int defaultId = wxID_YES;
};

class StartUpNotice : public wxDialog
{
public:
    using Answers = StartUpAnswers;

    // `style`: wxOK or wxYES_NO, with wxICON_INFORMATION, wxICON_WARNING or wxICON_ERROR.
    StartUpNotice(wxWindow *parent, const wxString &message, const wxString &caption,
                  long style = wxOK | wxICON_INFORMATION, const Answers &answers = Answers());

    const wxString &GetMessage() const { return m_message; }
    long GetMessageDialogStyle() const { return m_style; }
    wxStaticText *GetMessageControl() const { return m_text; }

    int ShowModal() override;

    // Shows the box modally over the main window `parent` belongs to, after waiting (a bounded
    // while, handling only the display's own events) until that window is drawn on the screen.
    // Answers wxID_OK, wxID_YES or wxID_NO.
    static int Show(wxWindow *parent, const wxString &message, const wxString &caption,
                    long style = wxOK | wxICON_INFORMATION, const Answers &answers = Answers());

    // Waits as Show does until the window is drawn (at once when it is not shown at all).
    static void WaitUntilDrawn(wxTopLevelWindow *mainWindow);

private:
    void AddButtons(wxSizer &sizer, const Answers &answers);

    wxString m_message;
    long m_style = 0;
    wxStaticText *m_text = nullptr;
};
