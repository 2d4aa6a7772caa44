/*
 * Runs a point pick as a blocking call on top of a nested event loop. SelectPoint hides the other
 * tool windows, captures the mouse and runs the loop; the mouse and key handlers record a point or
 * a cancel and end it. SelectPoint then releases the mouse, restores the windows and hands out the
 * result. A non-null m_loop marks a running pick, and without one the mouse and key handlers pass
 * their events on.
 */
#include "morvex/editor/floatingstatusframe.h"

#include <cmath>

#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "morvex/editor/dasheditframe.h"
#include "morvex/editor/dashobjectproperties.h"
#include "morvex/editor/dashobjectview.h"
#include "morvex/editor/needletesterframe.h"
#include "morvex/editor/quentboardview.h"
#include "morvex/model/quentboard.h"
#include "morvex/core/quentmath.h"

FloatingStatusFrame::FloatingStatusFrame(DashEditFrame *editor)
    : EditorToolFrame(editor, kWindowId, wxGetTranslation("Floating Status Frame"), wxSize(400, 300),
                      wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT |
                          wxFRAME_NO_TASKBAR)
{
    // Pure green, so the author sees at once that the editor waits for a click.
    SetBackgroundColour(wxColour(0, 255, 0, 255));
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_status = new wxStaticText(this, wxID_STATIC, wxGetTranslation("Floating Status Frame Description Text"),
                                wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    sizer->Add(m_status, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    sizer->Add(new wxStaticText(this, wxID_STATIC, wxGetTranslation("Hit ESC to cancel...")), 0,
               wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    sizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizerAndFit(sizer);
    Bind(wxEVT_LEFT_DOWN, &FloatingStatusFrame::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &FloatingStatusFrame::OnLeftUp, this);
    Bind(wxEVT_MOTION, &FloatingStatusFrame::OnMotion, this);
    Bind(wxEVT_CHAR, &FloatingStatusFrame::OnChar, this);
    // The hook sees ESC even when a child control has the focus; wxEVT_CHAR alone goes to the
    // focused window.
    Bind(wxEVT_CHAR_HOOK, &FloatingStatusFrame::OnChar, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &FloatingStatusFrame::OnCaptureLost, this);
}

void FloatingStatusFrame::SetStatusText(const wxString &text)
{
    m_status->SetLabel(text);
    Layout();
    Fit();
}

wxString FloatingStatusFrame::GetStatusText() const
{
    return m_status->GetLabel();
}

bool FloatingStatusFrame::SelectPoint(PGPoint &point)
{
    if (m_loop)
        return false; // one pick at a time
    // Cleared first, so that the outcome of an earlier pick cannot end this one.
    m_cancelled = false;
    m_picked = false;
    // Has to come before Raise and SetFocus below: it gives the focus to the editor, and
    // HasPickFocus would then refuse the clicks.
    HideEditorWindows();
    SetTitle(wxGetTranslation("Select Point"));
    SetStatusText(wxGetTranslation("Click to select point."));
    CentreOnParent();
    Show();
    Raise();
    SetFocus();
    // With the capture, clicks over the canvas arrive at this frame instead, in this frame's
    // coordinates.
    if (!HasCapture())
        CaptureMouse();
    // The pick waits for events in a loop of its own rather than polling a busy core.
    wxGUIEventLoop loop;
    m_loop = &loop;
    // A cancel that came in before Run could not exit the loop, so the flags are tested here to
    // avoid waiting for nothing.
    if (!m_cancelled && !m_picked)
        loop.Run();
    // The loop lives on this function's stack, so the pointer must not outlast it.
    m_loop = nullptr;
    if (HasCapture())
        ReleaseMouse();
    Hide();
    RestoreEditorWindows();
    if (m_cancelled || !m_picked)
        return false;
    // The caller's point is written only here, after the tests for a cancelled pick.
    point.x = QuentTruncateToThousandths(m_pickedPoint.x);
    point.y = QuentTruncateToThousandths(m_pickedPoint.y);
    return true;
}

void FloatingStatusFrame::CancelPick()
{
    m_cancelled = true;
    EndLoop();
}

void FloatingStatusFrame::EndLoop()
{
    // Exit may only be called on a running loop.
    if (m_loop && m_loop->IsRunning())
        m_loop->Exit();
}

// Climbs from the focused window through its parents, so focus on this frame or a child in it
// counts, while focus in the editor frame or its canvas does not.
bool FloatingStatusFrame::HasPickFocus() const
{
    for (const wxWindow *focus = wxWindow::FindFocus(); focus; focus = focus->GetParent()) {
        if (focus == this)
            return true;
    }
    return false;
}

void FloatingStatusFrame::HideEditorWindows()
{
    DashEditFrame *editor = GetEditor();
    // Visibility is recorded before the first Hide, since IsShown would answer false afterwards.
    m_objectViewWasShown = editor->GetObjectView() && editor->GetObjectView()->IsShown();
    m_propertiesWasShown = editor->GetObjectProperties() && editor->GetObjectProperties()->IsShown();
    m_needleTesterWasShown = editor->GetNeedleTester() && editor->GetNeedleTester()->IsShown();
    if (editor->GetObjectView())
        editor->GetObjectView()->Hide();
    if (editor->GetObjectProperties())
        editor->GetObjectProperties()->Hide();
    if (editor->GetNeedleTester())
        editor->GetNeedleTester()->Hide();
    editor->Raise();
    editor->SetFocus();
}

// Show(false) keeps a window hidden that was already hidden before the pick.
void FloatingStatusFrame::RestoreEditorWindows()
{
    DashEditFrame *editor = GetEditor();
    if (editor->GetObjectView())
        editor->GetObjectView()->Show(m_objectViewWasShown);
    if (editor->GetObjectProperties())
        editor->GetObjectProperties()->Show(m_propertiesWasShown);
    if (editor->GetNeedleTester())
        editor->GetNeedleTester()->Show(m_needleTesterWasShown);
}

// Goes through screen coordinates, as the two windows share no origin. The result is negative or
// beyond the canvas size when the pointer is outside the canvas.
wxPoint FloatingStatusFrame::ToCanvas(const wxPoint &position) const
{
    return GetEditor()->GetView()->ScreenToClient(ClientToScreen(position));
}

// Swallows the press during a pick; the release is what picks the point.
void FloatingStatusFrame::OnLeftDown(wxMouseEvent &event)
{
    if (!m_loop || !HasPickFocus())
        event.Skip();
}

void FloatingStatusFrame::OnLeftUp(wxMouseEvent &event)
{
    if (!m_loop || !HasPickFocus()) {
        event.Skip();
        return;
    }
    QuentboardView *view = GetEditor()->GetView();
    const wxSize size = view->GetClientSize();
    const wxPoint pixel = ToCanvas(event.GetPosition());
    m_pickedPixel = pixel;
    m_picked = true;
    // The origin is 0, 0 because the pixel is already relative to the canvas.
    m_pickedPoint = view->GetDashboard().PixelToDashboard(pixel.x, pixel.y, 0, 0, size.GetWidth(), size.GetHeight());
    EndLoop();
}

void FloatingStatusFrame::OnMotion(wxMouseEvent &event)
{
    if (!m_loop || !HasPickFocus()) {
        event.Skip();
        return;
    }
    // Both positions are taken before Move, which shifts the origin that the event's coordinates
    // refer to.
    const wxPoint screen = ClientToScreen(event.GetPosition());
    const wxPoint pixel = ToCanvas(event.GetPosition());
    // The canvas draws its cross-hair in its buffered picture: moving it is a new position.
    GetEditor()->GetView()->DrawCrosshair(pixel);
    m_lastMousePos = pixel;
    // Out of the pointer's way: the other horizontal half of the display, the same vertical half.
    int display = wxDisplay::GetFromPoint(screen);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetGeometry();
    const wxSize own = GetSize();
    const int W = area.GetWidth();
    const int H = area.GetHeight();
    // Centres the window on a quarter point of the display. On a 1920 by 1080 primary display,
    // with the pointer at 400, 300 and a window of 300 by 100, x is 1440 - 150 = 1290 and y is 270
    // - 50 = 220.
    const int x = (screen.x < W / 2 ? W * 75 / 100 : W * 25 / 100) - own.x / 2;
    const int y = (screen.y < H / 2 ? H * 25 / 100 : H * 75 / 100) - own.y / 2;
    Move(x, y);
}

void FloatingStatusFrame::OnChar(wxKeyEvent &event)
{
    if (m_loop && event.GetKeyCode() == WXK_ESCAPE) {
        CancelPick();
        return;
    }
    event.Skip();
}

// The capture is already gone here, which is why SelectPoint asks HasCapture before it releases
// the mouse.
void FloatingStatusFrame::OnCaptureLost(wxMouseCaptureLostEvent &)
{
    // Another window took the mouse: the pick cannot see the click any more.
    CancelPick();
}
