#include "morvex/editor/dashobjectproperties.h"

#include <wx/intl.h>

DashObjectProperties::DashObjectProperties(DashEditFrame *editor)
    : EditorToolFrame(editor, kWindowId, wxGetTranslation("Dashboard Object Properties"), wxSize(300, 350),
                      wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxFRAME_TOOL_WINDOW |
                          wxFRAME_FLOAT_ON_PARENT)
{
}
