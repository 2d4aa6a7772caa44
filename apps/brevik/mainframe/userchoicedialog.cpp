#include "brevik/mainframe/userchoicedialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "base/core/parraystring.h"
#include "base/text/pstring.h"

namespace {

const wxSize kMessageSize(240, 50);

} // namespace

UserChoiceDialog::UserChoiceDialog(wxWindow *parent, const PString &title,
                                   const PString &message, const PArrayString &choices)
{
    Create(parent, wxID_ANY, title.ToWxString(), wxDefaultPosition, wxSize(250, 75),
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    // A fixed area: a long message wraps within it and is cut at its bottom.
    m_message = new wxStaticText(this, wxID_ANY, message.ToWxString(), wxDefaultPosition,
                                 kMessageSize, wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    m_message->Wrap(kMessageSize.GetWidth());
    m_message->SetMinSize(kMessageSize);
    m_message->SetMaxSize(kMessageSize);

    // Button i has the window id i, so the modal run ends with the index of the pressed one.
    // No button carries the toolkit's OK or cancel id: only the close box cancels.
    auto *buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(10, 10);
    for (uint32_t i = 0; i < choices.GetCount(); ++i) {
        const int id = static_cast<int>(i);
        auto *button = new wxButton(this, id, choices.GetAt(i)->ToWxString());
        Bind(wxEVT_BUTTON, &UserChoiceDialog::OnChoice, this, id);
        m_buttons.push_back(button);
        buttonRow->Add(button);
        buttonRow->AddSpacer(10);
    }

    auto *main = new wxBoxSizer(wxVERTICAL);
    main->Add(20, 20);
    main->Add(m_message, 0, wxALIGN_CENTRE);
    main->AddSpacer(20);
    main->Add(buttonRow, 0, wxALIGN_CENTRE);
    main->AddSpacer(20);
    SetSizer(main);
    main->Fit(this);
    CentreOnParent();
}

UserChoiceDialog::~UserChoiceDialog() = default;

void UserChoiceDialog::OnChoice(wxCommandEvent &event)
{
    EndModal(event.GetId());
}
