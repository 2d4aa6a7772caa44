#pragma once
// A file-name row of a property grid whose button runs the program's file chooser (RunFileDialog),
// so it opens where its kind was last used, else at home, never in the working folder; the
// toolkit's own row shows its dialog by itself.
#include <wx/propgrid/props.h>

class ChooserFileProperty : public wxFileProperty
{
public:
    ChooserFileProperty(const wxString &label, const wxString &name, const wxString &value);

protected:
    bool DisplayEditorDialog(wxPropertyGrid *grid, wxVariant &value) override;
};
