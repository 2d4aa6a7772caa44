#pragma once
// The "Tools" start page: two entries bring the console and the terminal page to the front,
// three run the Tools-menu commands of the calculator, the script editor and the plug-in manager.
#include "brevik/mainframe/startpagelayout.h"
#include "brevik/pages/torvanechildframe.h"

class ToolsStartFrame : public TorvaneChildFrame
{
public:
    ToolsStartFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                    const wxPoint &position = wxDefaultPosition,
                    const wxSize &size = wxSize(600, 500), long style = wxDEFAULT_FRAME_STYLE);

    static constexpr int kPanelId = 21501;
    const StartPageControls &GetControls() const { return m_controls; }

private:
    void OnConsole(wxCommandEvent &event);
    void OnObdiiTerminal(wxCommandEvent &event);
    void OnCalculator(wxCommandEvent &event);
    void OnScriptEditor(wxCommandEvent &event);
    void OnPluginManager(wxCommandEvent &event);

    StartPageControls m_controls;

    wxDECLARE_ABSTRACT_CLASS(ToolsStartFrame);
    wxDECLARE_EVENT_TABLE();
};
