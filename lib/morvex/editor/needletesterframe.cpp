/*
 * Builds a small tool window from a check box and a slider, and turns either control's event into
 * one full pass over the dashboard's object tree. Both handlers lead to the same method, which
 * reads the two controls afresh, so no percent value is stored between events. After the pass the
 * view is repainted and its selection display rebuilt.
 */
#include "morvex/editor/needletesterframe.h"

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>

#include "morvex/editor/dasheditframe.h"
#include "morvex/editor/quentboardview.h"
#include "morvex/model/quentboard.h"

NeedleTesterFrame::NeedleTesterFrame(DashEditFrame *editor)
    : EditorToolFrame(editor, kWindowId, wxGetTranslation("Needle Tester"), wxSize(400, 300),
                      wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxFRAME_TOOL_WINDOW |
                          wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR)
{
    auto *panel = new wxPanel(this, kPanelId, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    m_enable = new wxCheckBox(panel, kCheckBoxId, wxEmptyString);
    m_slider = new wxSlider(panel, kSliderId, 0, 0, 100, wxDefaultPosition, wxSize(200, -1), wxSL_HORIZONTAL);
    row->Add(m_enable, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    row->Add(m_slider, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    panel->SetSizer(row);
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
    Centre();
    // The frame can bind by control id because command events travel up from the panel to its
    // parent.
    Bind(wxEVT_CHECKBOX, &NeedleTesterFrame::OnCheckBoxClicked, this, kCheckBoxId);
    Bind(wxEVT_SLIDER, &NeedleTesterFrame::OnSliderUpdated, this, kSliderId);
}

void NeedleTesterFrame::SetPercentValueRecursive(Quentboard &board, QuentObject &object, double percent)
{
    // A null child is skipped without ending the loop, and an object without children ends the
    // recursion.
    for (uint32_t i = 0; i < object.GetChildCount(); ++i) {
        QuentObject *child = object.GetChildAt(i);
        if (!child)
            continue;
        child->SetTestValue(board, percent);
        SetPercentValueRecursive(board, *child, percent);
    }
}

void NeedleTesterFrame::OnCheckBoxClicked(wxCommandEvent &)
{
    ApplyTestValue();
}

void NeedleTesterFrame::OnSliderUpdated(wxCommandEvent &)
{
    ApplyTestValue();
}

void NeedleTesterFrame::ApplyTestValue()
{
    // Moving the slider while the box is cleared still runs the pass: slider 70 gives 70.0 when
    // ticked, 0.0 when not.
    const double percent = m_enable->GetValue() ? double(m_slider->GetValue()) : 0.0;
    Quentboard &board = GetEditor()->GetDashboard();
    SetPercentValueRecursive(board, board, percent);
    QuentboardView *view = GetEditor()->GetView();
    view->Refresh(true);
    // Comes after the pass, since new values can move the selected object and its outline.
    view->UpdateSelectionDisplay();
}
