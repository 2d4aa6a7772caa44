#include "morvex/editor/floatingstatusframe.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

FloatingStatusFrame::FloatingStatusFrame(DashEditFrame *editor)
    : EditorToolFrame(editor, kWindowId, wxGetTranslation("Floating Status Frame"), wxSize(400, 300),
                      wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT |
                          wxFRAME_NO_TASKBAR)
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_status = new wxStaticText(this, wxID_STATIC, wxGetTranslation("Floating Status Frame Description Text"),
                                wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    sizer->Add(m_status, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    sizer->Add(new wxStaticText(this, wxID_STATIC, wxGetTranslation("Hit ESC to cancel...")), 0,
               wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    sizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizerAndFit(sizer);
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
