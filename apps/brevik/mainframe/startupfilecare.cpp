#include "brevik/mainframe/startupfilecare.h"

#include <vector>

#include <wx/intl.h>

#include "brevik/app/globalsettings.h"
#include "brevik/app/owneronlyfile.h"
#include "brevik/app/staletemporaryfiles.h"
#include "brevik/pages/startupnotice.h"

namespace {

// At most this many paths in the box; the console names every one.
constexpr size_t kNamedTemporaries = 10;

void ShowRemovedTemporariesBox(const std::vector<PString> &removed, wxWindow *parent)
{
    if (removed.empty())
        return;
    wxString list;
    for (size_t i = 0; i < removed.size() && i < kNamedTemporaries; ++i)
        list += removed[i].ToWxString() + wxS("\n");
    if (removed.size() > kNamedTemporaries)
        list += wxString::Format(_("and %zu more (the console names them)\n"),
                                 removed.size() - kNamedTemporaries);
    StartUpNotice::Show(parent,
                        wxString::Format(_("Saves that were interrupted (the program was closed "
                                           "while they were written) left these temporary "
                                           "files, which were removed:\n\n%s\nThe files "
                                           "they were saving were kept as they were before."),
                                         list),
                        _("Interrupted Saves"), wxOK | wxICON_INFORMATION);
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
    const std::vector<PString> removed = RemoveInterruptedSaveTemporaries();
    const PString database = settings.GetDatabasePath();
    for (const char16_t *suffix : {u"", u"-journal", u"-wal", u"-shm"})
        TightenToOwnerOnly(database + suffix);
    ShowSetAsideSettingsBox(settings, parent);
    ShowRemovedTemporariesBox(removed, parent);
}
