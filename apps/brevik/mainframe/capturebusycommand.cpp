/*
 * Works out one command's state for a single update-UI pass: the capture state is read once, and
 * the enabled flag and both help texts follow from it.
 */
#include "brevik/mainframe/capturebusycommand.h"

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include "brevik/app/obd2thread.h"

void UpdateCaptureBusyCommand(wxUpdateUIEvent &event, wxFrame &frame, const wxString &help,
                              const wxString &reason)
{
    const bool busy = IsCaptureActive() != 0;
    event.Enable(!busy);
    const wxString &text = busy ? reason : help;
    const int id = event.GetId();
    if (wxMenuBar *menus = frame.GetMenuBar()) {
        // FindItem guards the lookups, since the command may have no menu item here.
        if (menus->FindItem(id) && menus->GetHelpString(id) != text)
            menus->SetHelpString(id, text);
    }
    if (wxToolBar *tools = frame.GetToolBar()) {
        if (tools->FindById(id) && tools->GetToolLongHelp(id) != text)
            tools->SetToolLongHelp(id, text);
    }
}
