// Dialogs open centred on their window and inside the screen's work area, also when that window
// stands at the screen's edge or the dialog is taller than the screen; the desktop's own boxes
// are left to place themselves.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "brevik/app/dialogplacement.h"
#include "brevik/app/modaldialogtracker.h"

namespace {

wxRect WorkArea()
{
    return wxDisplay(0u).GetClientArea();
}

bool Inside(const wxRect &outer, const wxRect &inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.GetRight() <= outer.GetRight() &&
           inner.GetBottom() <= outer.GetBottom();
}

TEST(DialogPlacement, CentredOnItsWindowAndInsideTheWorkArea)
{
    const wxRect area = WorkArea();
    wxFrame owner(nullptr, wxID_ANY, wxS("owner"), wxPoint(area.x + 100, area.y + 100),
                  wxSize(600, 400));
    owner.Show();
    const struct
    {
        wxPoint ownerAt;
        wxSize dialog;
        bool centred;
    } cases[] = {
        {{area.x + 100, area.y + 100}, {300, 200}, true},
        // Owner at the right and bottom edges: the dialog is pushed back inside.
        {{area.GetRight() - 200, area.GetBottom() - 150}, {500, 400}, false},
        // Taller than the screen: shrunk to the work area.
        {{area.x, area.y}, {400, area.height + 300}, false},
    };
    for (const auto &c : cases) {
        owner.Move(c.ownerAt);
        wxDialog dialog(&owner, wxID_ANY, wxS("dialog"), wxDefaultPosition, c.dialog);
        PlaceDialogInWorkArea(dialog);
        const wxRect placed = dialog.GetScreenRect();
        EXPECT_TRUE(Inside(area, placed)) << placed.x << "," << placed.y << " " << placed.width
                                          << "x" << placed.height;
        if (c.centred) {
            const wxRect o = owner.GetScreenRect();
            EXPECT_NEAR(placed.x + placed.width / 2, o.x + o.width / 2, 2);
            EXPECT_NEAR(placed.y + placed.height / 2, o.y + o.height / 2, 2);
        }
    }
}

TEST(DialogPlacement, TheTrackerPlacesTheProgramsDialogsAsTheyOpen)
{
    const wxRect area = WorkArea();
    wxFrame owner(nullptr, wxID_ANY, wxS("owner"), wxPoint(area.GetRight() - 100, area.y),
                  wxSize(400, 300));
    owner.Show();
    ModalDialogTracker tracker;
    wxDialog dialog(&owner, wxID_ANY, wxS("dialog"), wxPoint(area.GetRight() - 50, area.y),
                    wxSize(300, 200));
    wxRect shown;
    dialog.CallAfter([&] {
        shown = dialog.GetScreenRect();
        dialog.EndModal(wxID_OK);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(Inside(area, shown)) << shown.x << "," << shown.y;

    wxFileDialog files(&owner);
    wxMessageDialog box(&owner, wxS("text"));
    EXPECT_FALSE(IsPlacedByProgram(files));
    EXPECT_FALSE(IsPlacedByProgram(box));
    EXPECT_TRUE(IsPlacedByProgram(dialog));
}

} // namespace
