#pragma once
// The editor's floating status window: it runs the point pick. The author clicks a point of the
// dashboard in the editor's canvas (ESC cancels) while the window shows what to do, keeps out of
// the pointer's way and the canvas follows the mouse with its cross-hair and readout.
#include "morvex/editor/editortoolframe.h"
#include "pgraphics/pggeometry.h"

class wxEventLoopBase;
class wxStaticText;

class FloatingStatusFrame : public EditorToolFrame {
public:
    static constexpr int kWindowId = 10021;

    explicit FloatingStatusFrame(DashEditFrame *editor);

    // Puts the text into the status label and fits the window to it.
    void SetStatusText(const wxString &text);
    wxString GetStatusText() const;

    // Waits for a click in the canvas and answers it in dashboard units, truncated to three
    // decimals; false (the point unchanged) when ESC or the editor's close ended the pick.
    bool SelectPoint(PGPoint &point);
    bool IsPicking() const { return m_loop != nullptr; }
    // Ends a running pick as ESC does.
    void CancelPick();

private:
    bool HasPickFocus() const;
    void HideEditorWindows();
    void RestoreEditorWindows();
    wxPoint ToCanvas(const wxPoint &position) const;
    void EndLoop();
    void OnLeftDown(wxMouseEvent &event);
    void OnLeftUp(wxMouseEvent &event);
    void OnMotion(wxMouseEvent &event);
    void OnChar(wxKeyEvent &event);
    void OnCaptureLost(wxMouseCaptureLostEvent &event);

    wxStaticText *m_status = nullptr;
    bool m_cancelled = false;
    bool m_picked = false;
    wxPoint m_lastMousePos{-1, -1};
    wxPoint m_pickedPixel{0, 0};
    PGPoint m_pickedPoint{0, 0};
    bool m_objectViewWasShown = false;
    bool m_propertiesWasShown = false;
    bool m_needleTesterWasShown = false;
    wxEventLoopBase *m_loop = nullptr;
};
