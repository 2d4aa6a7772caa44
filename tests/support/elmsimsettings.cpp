/*
 * Loads the stored settings, replaces the interface type and port on top of whatever the load
 * left, and saves the result, all while the toolkit is initialised.
 */
#include "support/elmsimsettings.h"

#include <wx/init.h>
#include <wx/string.h>

#include "base/text/pstring.h"
#include "brevik/app/globalsettings.h"

bool UseAdapterInProgramSettings(const std::string &portPath, std::string &error)
{
    // Declared before settings, so the toolkit outlives that object on each return path.
    wxInitializer toolkit;
    if (!toolkit.IsOk()) {
        error = "the toolkit could not be initialised";
        return false;
    }
    GlobalSettings settings;
    // A missing file is a first run: the program's defaults with the adapter.
    settings.Load(kGlobalSettingsRootName);
    settings.SetObdiiInterfaceType(u"ELM");
    settings.SetObdiiInterfacePort(PString(wxString::FromUTF8(portPath)).GetData());
    if (!settings.Save()) {
        error = "the settings file could not be written";
        return false;
    }
    return true;
}
