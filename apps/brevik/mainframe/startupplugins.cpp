#include "brevik/mainframe/startupplugins.h"

#include <wx/arrstr.h>
#include <wx/intl.h>

#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/pluginloadmarker.h"
#include "brevik/pages/startupnotice.h"

StartUpPlugins::StartUpPlugins(wxWindow *frame, GlobalSettings &settings)
    : m_frame(frame), m_settings(settings)
{
    Bind(ObdiiLoadPluginStatusEventType, &StartUpPlugins::OnLoadStatus, this);
}

StartUpPlugins::~StartUpPlugins() = default;

void StartUpPlugins::PostLoads()
{
    const PString unfinished = TakeUnfinishedPluginLoad();
    bool skipped = false;
    const uint32_t count = m_settings.GetPluginCount();
    for (uint32_t i = 0; i < count; ++i) {
        const PString path = m_settings.GetPluginPath(i);
        if (!unfinished.IsEmpty() && path == unfinished) {
            skipped = true;
            continue;
        }
        PostObdiiWorkerRequest(ObdiiWorkerLoadPluginEvent(path.ToWxString(), this));
    }
    if (!skipped)
        return;
    OfferRemoval(wxString::Format(_("The plugin\n\n%s\n\ndid not finish loading when the "
                                    "program last started: the program stopped (it crashed "
                                    "or was ended) while the plugin loaded. It was not loaded "
                                    "this time.\n\nRemove it from the plugin list?"),
                                  unfinished.ToWxString()),
                 _("Plugin Not Loaded"), unfinished);
}

void StartUpPlugins::OnLoadStatus(ObdiiLoadPluginStatusEvent &event)
{
    if (event.GetLoaded())
        return;
    const wxString reason = event.GetReason().empty() ? wxString(_("the reason is not known"))
                                                      : event.GetReason();
    OfferRemoval(wxString::Format(_("The plugin\n\n%s\n\nwas not loaded: %s.\n\nRemove it "
                                    "from the plugin list?"),
                                  event.GetPath(), reason),
                 _("Plugin Not Loaded"), PString(event.GetPath()));
}

bool StartUpPlugins::OfferRemoval(const wxString &message, const wxString &caption,
                                  const PString &path)
{
    // Keeping is the default (the main button, Return and Escape): the list is the user's.
    StartUpNotice::Answers answers;
    answers.yesLabel = _("&Keep in List");
    answers.noLabel = _("&Remove from List");
    answers.escapeId = wxID_YES;
    if (StartUpNotice::Show(m_frame, message, caption, wxYES_NO | wxICON_WARNING, answers) !=
        wxID_NO)
        return false;
    RemoveFromList(path);
    return true;
}

void StartUpPlugins::RemoveFromList(const PString &path)
{
    wxArrayString kept;
    const uint32_t count = m_settings.GetPluginCount();
    for (uint32_t i = 0; i < count; ++i) {
        const PString listed = m_settings.GetPluginPath(i);
        if (listed != path)
            kept.Add(listed.ToWxString());
    }
    m_settings.SetPluginPaths(kept);
    // Saved now: a plug-in that crashes the program must not come back with the next crash.
    m_settings.Save();
}
