#include "brevik/diagnostics/connectionpromptlayout.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "base/text/pstring.h"
#include "images/imagearchive.h"

namespace connectionprompt {

void AddPicture(wxDialog *dialog, wxSizer *row, const char16_t *entry, int side)
{
    const wxBitmap bitmap = LoadBitmapFromImageArchive(PString(entry), wxBITMAP_TYPE_PNG);
    row->Add(new wxStaticBitmap(dialog, wxID_STATIC, bitmap, wxDefaultPosition,
                                wxSize(side, side)),
             0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
}

void AddButtonRow(wxDialog *dialog, wxBoxSizer *top, std::initializer_list<int> buttonIds)
{
    top->Add(new wxStaticLine(dialog, wxID_STATIC), 0, wxEXPAND | wxALL, kBorder);
    auto *buttons = new wxStdDialogButtonSizer;
    wxButton *first = nullptr;
    bool hasCancel = false;
    for (int id : buttonIds) {
        auto *button = new wxButton(dialog, id, id == wxID_OK ? _("&OK") : _("&Cancel"));
        buttons->AddButton(button);
        if (!first)
            first = button;
        hasCancel = hasCancel || id == wxID_CANCEL;
    }
    buttons->Realize();
    // Return presses the first button wherever the focus is (a check box would take it as a
    // toggle), and Escape the Cancel button, or the only one.
    if (first) {
        first->SetDefault();
        first->SetFocus();
        dialog->SetAffirmativeId(first->GetId());
        dialog->SetEscapeId(hasCancel ? wxID_CANCEL : first->GetId());
    }
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
}

void AddConnectRow(wxDialog *dialog, wxBoxSizer *top, const wxString &text)
{
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxEXPAND | wxALL, kBorder);
    row->Add(kBorder, kBorder, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    AddPicture(dialog, row, u"images/connect_32.png", 32);
    row->Add(kBorder, kBorder, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    row->Add(new wxStaticText(dialog, wxID_STATIC, text), 0, wxALIGN_CENTER_VERTICAL | wxALL,
             kBorder);
}

} // namespace connectionprompt
