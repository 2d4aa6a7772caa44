#pragma once
// The plug-ins of the list loaded as the program starts: a plug-in whose load the last start did
// not finish (it crashed or hung the program; the worker's mark says which) is skipped and named
// in a box that offers to take it off the list, and every plug-in the worker refuses is named
// with the reason, with the same offer. The worker's answers come to this handler.
#include <wx/event.h>

#include "base/text/pstring.h"
#include "brevik/app/replytoregistry.h"

class GlobalSettings;
class ObdiiLoadPluginStatusEvent;
class wxWindow;

class StartUpPlugins : public wxEvtHandler
{
public:
    StartUpPlugins(wxWindow *frame, GlobalSettings &settings);
    ~StartUpPlugins() override;
    StartUpPlugins(const StartUpPlugins &) = delete;
    StartUpPlugins &operator=(const StartUpPlugins &) = delete;

    // Asks about the load the last start did not finish, then posts a load for each other
    // plug-in of the list, in the list's order.
    void PostLoads();

private:
    void OnLoadStatus(ObdiiLoadPluginStatusEvent &event);
    // The box with "Keep in List" (the default) and "Remove from List"; true when removed.
    bool OfferRemoval(const wxString &message, const wxString &caption, const PString &path);
    void RemoveFromList(const PString &path);

    wxWindow *m_frame;
    GlobalSettings &m_settings;
    ReplyToRegistration m_registration{this};
};
