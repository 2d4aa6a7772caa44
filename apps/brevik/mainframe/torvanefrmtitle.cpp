// The main window's title: the open configuration's name and the log file's state after the
// application title.
#include "brevik/app/configurationdocument.h"
#include "brevik/logs/currentlogfile.h"
#include "brevik/mainframe/torvanefrm.h"

void TorvaneFrame::UpdateTitle()
{
    ConfigurationDocument &configuration = GetConfigurationDocument();
    wxString title = configuration.IsUntitled() ? _("New Configuration")
                                                : configuration.GetFileName().ToWxString();
    if (configuration.IsModified())
        title += wxS("*");
    title += wxS(" - [");
    // The log file's own name joins here once the log-file controller names its file.
    title += _("New Log File");
    if (CurrentLogFile::IsModified())
        title += wxS("*");
    title += wxS("]");
    SetTitle(title);
}
