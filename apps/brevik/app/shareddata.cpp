#include "brevik/app/shareddata.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace {

wxString &OverrideFolder()
{
    static wxString folder;
    return folder;
}

} // namespace

wxString GetSharedDataFolder()
{
    if (!OverrideFolder().empty())
        return OverrideFolder();
    const wxFileName program(wxStandardPaths::Get().GetExecutablePath());
    if (!program.IsOk() || program.GetPath().empty())
        return wxString();
    const wxString beside = program.GetPath() + wxS("/share/brevik");
    if (wxFileName::DirExists(beside))
        return beside;
    wxFileName installed(program.GetPath(), wxString());
    installed.RemoveLastDir();
    return installed.GetPath() + wxS("/share/brevik");
}

void SetSharedDataFolder(const wxString &folder)
{
    OverrideFolder() = folder;
}
