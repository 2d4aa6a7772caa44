/*
 * Shows the configuration document's messages and save question as modal boxes, and registers both
 * functions with the document during static initialisation, so no caller has to install them. A
 * counter, raised and lowered by the StartUp guard, decides for each message whether it goes to
 * StartUpNotice or straight to a message dialog. The save question does not look at the counter.
 */
#include "brevik/pages/configurationboxes.h"

#include <wx/msgdlg.h>

#include "brevik/pages/startupnotice.h"

namespace {

// A count rather than a flag, so that guards may nest: with two alive, ending one leaves 1 and
// start-up goes on.
int g_startUps = 0;

long IconStyle(ConfigurationDocument::MessageKind kind)
{
    return kind == ConfigurationDocument::MessageKind::Warning ? wxICON_WARNING : wxICON_ERROR;
}

bool InstallBoxes()
{
    ConfigurationDocument::SetWindowMessagePrompt(&ConfigurationBoxes::ShowMessage);
    ConfigurationDocument::SetWindowSaveQuestion(&ConfigurationBoxes::AskSaveQuestion);
    return true;
}

// The configuration document shows its boxes through these wherever this file is linked in.
[[maybe_unused]] const bool kConfigurationBoxesInstalled = InstallBoxes();

} // namespace

ConfigurationBoxes::StartUp::StartUp()
{
    ++g_startUps;
}

ConfigurationBoxes::StartUp::~StartUp()
{
    --g_startUps;
}

bool ConfigurationBoxes::IsStartingUp()
{
    return g_startUps > 0;
}

void ConfigurationBoxes::ShowMessage(wxWindow *parent, const wxString &message,
                                     const wxString &caption,
                                     ConfigurationDocument::MessageKind kind)
{
    const long style = wxOK | IconStyle(kind);
    if (IsStartingUp()) {
        StartUpNotice::Show(parent, message, caption, style);
        return;
    }
    wxMessageDialog box(parent, message, caption, style | wxCENTRE);
    box.ShowModal();
}

int ConfigurationBoxes::AskSaveQuestion(wxWindow *parent, const wxString &message,
                                        const wxString &caption)
{
    wxMessageDialog question(parent, message, caption,
                             wxYES_NO | wxCANCEL | wxICON_WARNING | wxCENTRE);
    return question.ShowModal();
}
