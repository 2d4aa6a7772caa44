#pragma once
// The product identity: everything that names the product, its maker, its version, its files and
// the vehicle-interface families this edition offers. Free functions without state, callable from
// any thread except those that build toolkit images (GUI thread only).
#include <vector>

#include <wx/arrstr.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/string.h>

#include "base/text/pstring.h"

// Version and build.
PString GetVersionText();
uint32_t GetBuildNumber();
// "v3.5.1 (Build 2770)", as a wide string and as a toolkit string.
PString GetVersionWithBuild();
wxString GetVersionString();
PString GetBuildType();

// Names and titles. The edition title carries the trade mark sign (U+2122).
wxString GetEditionTitle();
wxString GetApplicationTitle();
wxString GetProductName();
// The maker's name: the vendor of the application and the company of the core's calculated
// parameters.
wxString GetCompanyName();
wxString GetCopyrightText();
wxString GetCompanyWebAddress();
// Where the usage statistics go: the setting "Analytics"/UploadUrl; empty (the default, and
// before the application's settings exist) means nothing is uploaded.
PString GetAnalyticsUploadUrl();

// Files.
wxString GetGlobalSettingsFileName();
wxString GetGlobalSettingsRootName();
wxString GetHelpPath(const wxString &languageCode);
wxString GetScriptApiHelpPath(const wxString &languageCode);
wxString GetConfigurationFileTag();
wxString GetDynoPullFileTag();
wxString GetDragStripRunFileTag();
wxString GetPidScriptFileTag();
// The default fleet database: the application-data folder's "lyx_fleetdb.vdb".
wxString GetFleetDatabaseFileName();
// Whether the port lists offer the serial ports "COM1" to "COM32".
bool OffersSerialPorts();

// Pictures (GUI thread). The logo is 412 by 65 pixels, the drag-strip logo 301 by 50.
wxIconBundle GetApplicationIcons();
wxImage GetProductImage();
wxImage GetLogoImage();
wxImage GetDragStripLogoImage();

// Interface families: the name stored in the setting ObdiiInterfaceType, its translated display
// name and the core's interface type name. Look-ups ignore case and answer from the first
// matching family; a name no family has gives the empty text.
struct InterfaceFamily
{
    wxString displayName;
    wxString name;
    wxString coreName;
    bool isDefault = false;
};
using InterfaceFamilyArray = std::vector<InterfaceFamily>;

InterfaceFamilyArray GetInterfaceFamilies();
wxArrayString GetInterfaceFamilyDisplayNames();
wxString GetInterfaceFamilyNameForDisplayName(const wxString &displayName);
wxString GetInterfaceFamilyDisplayName(const wxString &name);
wxString GetInterfaceFamilyCoreName(const wxString &name);
// The first family marked default ("ELM").
wxString GetDefaultInterfaceFamily();
bool HasInterfaceFamilyCoreName(const wxString &coreName);
