#include "brevik/logs/logfilecontrolpanel.h"

LogFileControlPanel::LogFileControlPanel(wxWindow *parent, wxWindowID id, const wxPoint &position,
                                         const wxSize &size, long style)
    : wxPanel(parent, id, position, size, style)
{
}
