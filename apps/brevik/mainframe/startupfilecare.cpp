#include "brevik/mainframe/startupfilecare.h"

#include <vector>

#include <wx/intl.h>

#include "base/files/ppath.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/owneronlyfile.h"
#include "brevik/app/settingsfilelocation.h"
#include "brevik/app/staletemporaryfiles.h"
#include "brevik/pages/startupnotice.h"

namespace {

// The folders the program saves into by itself or by default.
std::vector<PString> SaveFolders(GlobalSettings &settings)
{
    std::vector<PString> folders = {GetGlobalSettingsFolder(), GetAppDataFolder(true),
                                    GetHomeFolder(true)};
    for (const PString &folder : {settings.GetDefaultLogFileDirectory(),
                                  settings.GetDefaultConfigDirectory(),
                                  settings.GetDefaultExportDirectory()})
        if (!folder.IsEmpty())
            folders.push_back(folder);
    const PString database = settings.GetDatabasePath();
    const int slash = database.FindLast(u'/');
    if (slash > 0)
        folders.push_back(database.Left(slash + 1));
    return folders;
}

} // namespace

void ShowSetAsideSettingsBox(GlobalSettings &settings, wxWindow *parent)
{
    const PString aside = settings.GetSetAsidePath();
    if (aside.IsEmpty())
        return;
    StartUpNotice::Show(parent,
                        wxString::Format(_("The program's settings file could not be read. It "
                                           "was kept as\n\n%s\n\nand the settings start anew."),
                                         aside.ToWxString()),
                        _("Settings File"), wxOK | wxICON_WARNING);
}

void CareForStartUpFiles(GlobalSettings &settings, wxWindow *parent)
{
    RemoveStaleSaveTemporaries(SaveFolders(settings));
    const PString database = settings.GetDatabasePath();
    for (const char16_t *suffix : {u"", u"-journal", u"-wal", u"-shm"})
        TightenToOwnerOnly(database + suffix);
    ShowSetAsideSettingsBox(settings, parent);
}
