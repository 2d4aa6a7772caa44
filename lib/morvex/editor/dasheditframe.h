#pragma once
// The dashboard editor's top-level frame (id 10000, "Morvex Editor"). It stays empty until the
// editor's windows land; closing it tells the engine, so the next open makes a new one.
#include <wx/frame.h>

class DashEditFrame : public wxFrame {
public:
    static constexpr int kWindowId = 10000;

    DashEditFrame();
    ~DashEditFrame() override;

private:
    void OnClose(wxCloseEvent &event);
};
