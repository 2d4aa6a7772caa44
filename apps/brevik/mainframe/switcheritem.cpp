#include "brevik/mainframe/switcheritem.h"

wxIMPLEMENT_DYNAMIC_CLASS(wxSwitcherItem, wxObject);
