/*
 * Runs a colour dialog through the installed runner or, with none installed, modally.
 */
#include "brevik/dashboards/colordialogrunner.h"

namespace {

ColorDialogRunner &Runner()
{
    static ColorDialogRunner runner;
    return runner;
}

} // namespace

void SetColorDialogRunner(ColorDialogRunner runner)
{
    Runner() = std::move(runner);
}

bool RunColorDialog(wxColourDialog &dialog, wxColour &colour)
{
    if (Runner()) {
        // The runner works on this copy, so a cancelled run leaves the caller's colour as it was.
        wxColour chosen = dialog.GetColourData().GetColour();
        if (Runner()(dialog, chosen) != wxID_OK)
            return false;
        colour = chosen;
        return true;
    }
    if (dialog.ShowModal() != wxID_OK)
        return false;
    colour = dialog.GetColourData().GetColour();
    return true;
}
