// The main window's title: the open configuration's name and the log file's state after the
// application title.
#include "brevik/app/configurationdocument.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/mainframe/torvanefrm.h"

void TorvaneFrame::UpdateTitle()
{
    ConfigurationDocument &configuration = GetConfigurationDocument();
    wxString title = configuration.IsUntitled() ? _("New Configuration")
                                                : configuration.GetFileName().ToWxString();
    if (configuration.IsModified())
        title += wxS("*");
    title += wxS(" - [");
    title += m_logFileController.NeedsSaveAs() ? _("New Log File")
                                               : m_logFileController.GetFileName().ToWxString();
    if (m_logFileController.IsModified())
        title += wxS("*");
    title += wxS("]");
    SetTitle(title);
}
