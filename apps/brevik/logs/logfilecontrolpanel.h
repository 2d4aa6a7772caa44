#pragma once
// The Data Control Panel: the playback controls of the current log file, docked at the bottom of
// the main window. For now an empty panel under its own class; the playback controls join it
// with the log-file document.
#include <wx/panel.h>

class LogFileControlPanel : public wxPanel
{
public:
    LogFileControlPanel(wxWindow *parent, wxWindowID id, const wxPoint &position,
                        const wxSize &size, long style);
    ~LogFileControlPanel() override = default;

    // Moves the slider and labels to the current frame of the log.
    void UpdateFramePosition() {}
};
