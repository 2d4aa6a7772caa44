#include "brevik/pages/chooserfileproperty.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "brevik/pages/filedialogrunner.h"

ChooserFileProperty::ChooserFileProperty(const wxString &label, const wxString &name,
                                         const wxString &value)
    : wxFileProperty(label, name, value)
{
}

bool ChooserFileProperty::DisplayEditorDialog(wxPropertyGrid *grid, wxVariant &value)
{
    // The file chosen before: the chooser opens beside it while its folder is there.
    const wxFileName current(value.GetString());
    const wxString folder = wxDirExists(current.GetPath()) ? current.GetPath() : wxString();
    wxFileDialog dialog(grid->GetPanel(), m_dlgTitle.empty() ? _("Choose a file") : m_dlgTitle,
                        folder, folder.empty() ? wxString() : current.GetFullName(),
                        m_wildcard.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : m_wildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (m_indFilter >= 0)
        dialog.SetFilterIndex(m_indFilter);
    wxString path;
    if (!RunFileDialog(dialog, path))
        return false;
    m_indFilter = dialog.GetFilterIndex();
    value = path;
    return true;
}
