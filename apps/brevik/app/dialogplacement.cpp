#include "brevik/app/dialogplacement.h"

#include <algorithm>

#include <wx/colordlg.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

namespace {

wxRect WorkAreaFor(const wxWindow &window)
{
    int index = wxDisplay::GetFromWindow(&window);
    if (index == wxNOT_FOUND)
        index = 0;
    return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

int Clamp(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

} // namespace

bool IsPlacedByProgram(const wxDialog &dialog)
{
    return !dynamic_cast<const wxFileDialogBase *>(&dialog) &&
           !dynamic_cast<const wxMessageDialogBase *>(&dialog) &&
           !dynamic_cast<const wxColourDialog *>(&dialog) &&
           !dynamic_cast<const wxFontDialogBase *>(&dialog);
}

void PlaceDialogInWorkArea(wxTopLevelWindow &dialog)
{
    wxWindow *owner = dialog.GetParent() ? wxGetTopLevelParent(dialog.GetParent()) : nullptr;
    if (owner && !owner->IsShown())
        owner = nullptr;
    const wxRect area = WorkAreaFor(owner ? *owner : static_cast<wxWindow &>(dialog));
    if (area.IsEmpty())
        return;
    wxSize size = dialog.GetSize();
    size.DecTo(area.GetSize());
    if (size != dialog.GetSize())
        dialog.SetSize(size);
    const wxRect around = owner ? owner->GetScreenRect() : area;
    const wxPoint centre(around.x + around.width / 2, around.y + around.height / 2);
    const wxPoint at(Clamp(centre.x - size.x / 2, area.x, area.GetRight() + 1 - size.x),
                     Clamp(centre.y - size.y / 2, area.y, area.GetBottom() + 1 - size.y));
    dialog.Move(at);
}
