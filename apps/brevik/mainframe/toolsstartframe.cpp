#include "brevik/mainframe/toolsstartframe.h"

#include <wx/intl.h>
#include "brevik/pages/maincommandids.h"

wxIMPLEMENT_ABSTRACT_CLASS(ToolsStartFrame, TorvaneChildFrame);

namespace {

const StartPageEntry kEntries[] = {
    {21502, "images/text.png", wxTRANSLATE("Console"),
     wxTRANSLATE("Shows the program status and error log")},
    {21511, "images/obdii_terminal.png", wxTRANSLATE("OBD-II Terminal"),
     wxTRANSLATE("Allows you to send custom OBD-II commands to the vehicle")},
    {21519, "images/calculator.png", wxTRANSLATE("Calculator"),
     wxTRANSLATE("Opens the calculator tool")},
    {21517, "images/edit_script_32.png", wxTRANSLATE("Script Editor"),
     wxTRANSLATE("Opens the custom parameter script editor")},
    {21520, "images/plug.png", wxTRANSLATE("Plugin Manager"),
     wxTRANSLATE("Lets you add, remove, and adjust plugin settings")},
};

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(ToolsStartFrame, TorvaneChildFrame)
    EVT_BUTTON(21502, ToolsStartFrame::OnConsole)
    EVT_BUTTON(21511, ToolsStartFrame::OnObdiiTerminal)
    EVT_BUTTON(21519, ToolsStartFrame::OnCalculator)
    EVT_BUTTON(21517, ToolsStartFrame::OnScriptEditor)
    EVT_BUTTON(21520, ToolsStartFrame::OnPluginManager)
wxEND_EVENT_TABLE()
// clang-format on

ToolsStartFrame::ToolsStartFrame(wxAuiMDIParentFrame *parent, wxWindowID id,
                                 const wxString &title, const wxPoint &position,
                                 const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
    BuildStartPage(this, kPanelId, kEntries, m_controls);
    Layout();
}

void ToolsStartFrame::OnConsole(wxCommandEvent &)
{
    ShowFixedPageOfMainFrame(TorvaneFrame::kConsolePage);
}

void ToolsStartFrame::OnObdiiTerminal(wxCommandEvent &)
{
    ShowFixedPageOfMainFrame(TorvaneFrame::kObdiiTerminalPage);
}

void ToolsStartFrame::OnCalculator(wxCommandEvent &)
{
    RunMainFrameMenuCommand(MainCommand::kCalculatorId);
}

void ToolsStartFrame::OnScriptEditor(wxCommandEvent &)
{
    RunMainFrameMenuCommand(MainCommand::kScriptEditorId);
}

void ToolsStartFrame::OnPluginManager(wxCommandEvent &)
{
    RunMainFrameMenuCommand(MainCommand::kPluginManagerId);
}
