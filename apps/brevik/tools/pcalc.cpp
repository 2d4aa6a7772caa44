#include "brevik/tools/pcalc.h"

PCalc::PCalc(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &position,
             const wxSize &size, long style)
    : wxFrame(parent, id, title, position, size, style, wxS("PCalc"))
{
}
