#pragma once
// The product identity: everything that names the product, its maker and the vehicle-interface
// families this edition offers. Free functions without state, callable from any thread.
#include <wx/string.h>

// The maker's name: the vendor of the application and the company of the core's calculated
// parameters.
wxString GetCompanyName();

// Interface families: the name stored in the setting ObdiiInterfaceType, its translated display
// name and the core's interface type name. Look-ups ignore case and answer from the first
// matching family; a name no family has gives the empty text.
wxString GetInterfaceFamilyDisplayName(const wxString &name);
wxString GetInterfaceFamilyCoreName(const wxString &name);
// The first family marked default ("ELM").
wxString GetDefaultInterfaceFamily();
bool HasInterfaceFamilyCoreName(const wxString &coreName);
