#include "brevik/pages/appboxes.h"

#include <wx/msgdlg.h>

#include "brevik/app/torvaneapp.h"

void AppBoxes::Install()
{
    TorvaneApp::SetWindowMessagePrompt(&AppBoxes::ShowMessage);
}

void AppBoxes::ShowMessage(const wxString &message, const wxString &caption)
{
    wxMessageDialog box(nullptr, message, caption, wxOK | wxICON_ERROR | wxCENTRE);
    box.ShowModal();
}
