#pragma once
// The calculator window, opened from the Tools menu (any number of them at
// once). For now the window under its own class, id and title; its contents
// come with its own work.
#include <wx/frame.h>

class PCalc : public wxFrame
{
public:
    PCalc(wxWindow *parent, wxWindowID id, const wxString &title,
          const wxPoint &position = wxDefaultPosition, const wxSize &size = wxSize(400, 300),
          long style = wxDEFAULT_FRAME_STYLE);
    ~PCalc() override = default;
};
