#include "brevik/pages/filedialogrunner.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include "base/files/pshareddata.h"
#include "base/text/pstring.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/privatelabel.h"
#include "brevik/app/settingsfilelocation.h"
#include "brevik/app/torvaneapp.h"

namespace {

// The patterns of each filter of a wildcard ("Name|*.a;*.b|Name|*.c"), in order.
wxArrayString FilterPatterns(const wxString &wildcard)
{
    wxArrayString patterns;
    wxStringTokenizer parts(wildcard, wxS("|"), wxTOKEN_RET_EMPTY_ALL);
    bool isPattern = false;
    while (parts.HasMoreTokens()) {
        const wxString part = parts.GetNextToken();
        if (isPattern)
            patterns.Add(part);
        isPattern = !isPattern;
    }
    // A wildcard of one bare pattern ("*.cfg") has no description.
    if (patterns.empty() && !wildcard.empty() && !wildcard.Contains(wxS("|")))
        patterns.Add(wildcard);
    return patterns;
}

// The extension a pattern like "*.cfg;*.CFG" gives, without its dot; empty for "*.*" and "*".
wxString PatternExtension(const wxString &patterns)
{
    const wxString first = patterns.BeforeFirst(';').Strip(wxString::both);
    if (!first.StartsWith(wxS("*.")))
        return wxString();
    const wxString extension = first.Mid(2);
    if (extension.empty() || extension.find_first_of(wxS("*?")) != wxString::npos)
        return wxString();
    return extension.Lower();
}

// The kind of a chooser: the extension of its first filter, as a settings key.
wxString DialogKind(const wxFileDialog &dialog)
{
    const wxArrayString patterns = FilterPatterns(dialog.GetWildcard());
    wxString kind = patterns.empty() ? wxString() : PatternExtension(patterns[0]);
    wxString key = wxS("Folder_");
    for (wxUniChar c : kind)
        if (wxIsalnum(c))
            key += c;
    return key;
}

// The shipped folders of the kinds the program ships files of.
wxString ShippedFolder(const wxString &kind)
{
    struct Shipped {
        const wxChar *kind;
        const wxChar *folder;
    } const shipped[] = {{wxS("Folder_csvet"), wxS("templates")},
                         {wxS("Folder_csvit"), wxS("templates")},
                         {wxS("Folder_vdl"), wxS("vdash")},
                         {wxS("Folder_mvx"), wxS("morvex")},
                         {wxS("Folder_mvxs"), wxS("morvex")},
                         {wxS("Folder_dmt"), wxS("datamaps")}};
    const wxString share = GetSharedDataFolder(true).ToWxString();
    for (const Shipped &entry : shipped) {
        if (kind == entry.kind && !share.empty() && wxDirExists(share + entry.folder))
            return share + entry.folder;
    }
    return wxString();
}

// A chooser given no folder opens where its kind was last left, else in the shipped folder of
// its kind, else in the home folder; never in the process's working folder.
void ChooseStartFolder(wxFileDialog &dialog, const wxString &kind)
{
    if (!dialog.GetDirectory().empty())
        return;
    wxString folder;
    if (GlobalSettings *settings = GetGlobalSettings())
        folder = settings->GetLastFileDialogFolder(PString(kind)).ToWxString();
    if (folder.empty() || !wxDirExists(folder))
        folder = ShippedFolder(kind);
    if (folder.empty())
        folder = wxGetHomeDir();
    dialog.SetDirectory(folder);
}

// The chooser's title is its message (the toolkit's window has no title until it is shown).
wxString BoxTitle(const wxFileDialog &dialog)
{
    return dialog.GetMessage().empty() ? dialog.GetTitle() : dialog.GetMessage();
}

bool IsGlobalSettingsFile(const wxString &path)
{
    const wxFileName name(path);
    // The program's own settings are never a configuration of the user's.
    if (!name.GetFullName().IsSameAs(GetGlobalSettingsFileName(), false))
        return false;
    // Its folder is the configuration folder (the home folder for a file not moved yet).
    for (const PString &settings : {GetGlobalSettingsPath(), GetOldGlobalSettingsPath()}) {
        wxFileName known(settings.ToWxString());
        known.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        wxFileName chosen(name);
        chosen.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        if (chosen.GetPath() == known.GetPath())
            return true;
    }
    return name.GetPath().empty();
}

bool OffersConfigurations(const wxFileDialog &dialog)
{
    for (const wxString &pattern : FilterPatterns(dialog.GetWildcard()))
        if (PatternExtension(pattern) == wxS("cfg"))
            return true;
    return false;
}

// A save with a name typed without an extension gets the chosen filter's; the toolkit's own
// replace question was about the name as typed, so an existing file is asked about here. False
// when the user would not replace it.
bool AddSaveExtension(wxFileDialog &dialog, wxString &path)
{
    if (!dialog.HasFlag(wxFD_SAVE) || !wxFileName(path).GetExt().empty())
        return true;
    // A folder chosen for a file stays that folder, so the save fails on it instead of
    // writing a file beside it.
    if (wxDirExists(path))
        return true;
    const wxArrayString patterns = FilterPatterns(dialog.GetWildcard());
    const int index = dialog.GetFilterIndex();
    if (index < 0 || static_cast<size_t>(index) >= patterns.size())
        return true;
    const wxString extension = PatternExtension(patterns[static_cast<size_t>(index)]);
    if (extension.empty())
        return true;
    path += wxS(".") + extension;
    if (!wxFileName::FileExists(path))
        return true;
    return wxMessageBox(wxString::Format(_("The file %s already exists.\nDo you want to replace "
                                           "it?"),
                                         path),
                        BoxTitle(dialog), wxYES_NO | wxICON_WARNING | wxCENTRE,
                        dialog.GetParent()) == wxYES;
}

} // namespace

bool RunFileDialog(wxFileDialog &dialog, wxString &path)
{
    path.clear();
    const wxString kind = DialogKind(dialog);
    ChooseStartFolder(dialog, kind);
    const int result = ShowFileDialog(dialog, path);
    if (result != wxID_OK || path.empty() || !AddSaveExtension(dialog, path)) {
        path.clear();
        return false;
    }
    if (OffersConfigurations(dialog) && IsGlobalSettingsFile(path)) {
        wxMessageBox(wxString::Format(_("%s holds the program's own settings; it is not a "
                                        "configuration file. Choose another name."),
                                      GetGlobalSettingsFileName()),
                     BoxTitle(dialog), wxOK | wxICON_ERROR | wxCENTRE, dialog.GetParent());
        path.clear();
        return false;
    }
    if (GlobalSettings *settings = GetGlobalSettings())
        settings->SetLastFileDialogFolder(PString(kind),
                                          PString(wxFileName(path).GetPath()));
    return true;
}
