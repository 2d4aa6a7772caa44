#include "morvex/editor/dasheditframe.h"

#include <wx/intl.h>

#include "morvex/quentengine.h"

DashEditFrame::DashEditFrame()
    : wxFrame(nullptr, kWindowId, wxGetTranslation("Morvex Editor"), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE)
{
    Bind(wxEVT_CLOSE_WINDOW, &DashEditFrame::OnClose, this);
}

DashEditFrame::~DashEditFrame()
{
    QuentForgetEditor(this);
}

void DashEditFrame::OnClose(wxCloseEvent &event)
{
    QuentForgetEditor(this);
    event.Skip();
}
