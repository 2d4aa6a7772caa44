#pragma once
// A modal message box whose buttons are the caller's answers: the core's choice prompt. Running
// it answers the index of the pressed button, or the toolkit's cancel id when the close box
// ends it.
#include <cstdint>
#include <vector>

#include <wx/dialog.h>

class wxButton;
class wxStaticText;
class PArrayString;
class PString;

class UserChoiceDialog : public wxDialog
{
public:
    UserChoiceDialog(wxWindow *parent, const PString &title, const PString &message,
                     const PArrayString &choices);
    ~UserChoiceDialog() override;

    wxStaticText *GetMessageControl() const { return m_message; }
    uint32_t GetButtonCount() const { return static_cast<uint32_t>(m_buttons.size()); }
    wxButton *GetButton(uint32_t index) const { return m_buttons[index]; }

private:
    void OnChoice(wxCommandEvent &event);

    // Owned by the dialog's window tree.
    wxStaticText *m_message = nullptr;
    std::vector<wxButton *> m_buttons;
};
