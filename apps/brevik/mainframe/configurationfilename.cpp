/*
 * Tries the configuration's own file name, then the vehicle title, then a translated default, and
 * takes the first that is not blank. Each candidate goes through WithExtension, so they all obey
 * the same rules.
 */
#include "brevik/mainframe/configurationfilename.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include "base/files/ppath.h"
#include "brevik/app/privatelabel.h"

namespace {

const wxString kExtension = wxS(".cfg");

wxString WithExtension(wxString name)
{
    name.Trim(true).Trim(false);
    if (name.empty())
        return wxString();
    // The test ignores case: "Car.CFG" stays as it is, while "Car" becomes "Car.cfg".
    if (!name.Lower().EndsWith(kExtension))
        name += kExtension;
    // The settings file's name would be refused by the chooser.
    if (name.IsSameAs(GetGlobalSettingsFileName(), false))
        name = name.Left(name.length() - kExtension.length()) + wxS(" 1") + kExtension;
    return name;
}

} // namespace

wxString ProposeConfigurationFileName(const PString &currentPath, const PString &vehicleTitle)
{
    if (!currentPath.IsEmpty()) {
        // GetFullName drops the folder and keeps the extension.
        const wxString own = WithExtension(wxFileName(currentPath.ToWxString()).GetFullName());
        if (!own.empty())
            return own;
    }
    const wxString fromVehicle = WithExtension(MakeSafeFileName(vehicleTitle).ToWxString());
    if (!fromVehicle.empty())
        return fromVehicle;
    return WithExtension(_("Configuration"));
}
