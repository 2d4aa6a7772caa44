#include "brevik/app/privatelabel.h"

#include <wx/intl.h>

namespace {

struct InterfaceFamilyRow
{
    const char *displayName;
    const char *name;
    const char *coreName;
    bool isDefault;
};

const InterfaceFamilyRow kInterfaceFamilies[] = {
    {"ELM", "ELM", "ELM", true},
    {"J2534", "J2534", "J2534", false},
    {"Innovate", "Innovate", "Innovate", false},
};

const InterfaceFamilyRow *FindFamilyByName(const wxString &name)
{
    for (const InterfaceFamilyRow &row : kInterfaceFamilies) {
        if (name.CmpNoCase(row.name) == 0)
            return &row;
    }
    return nullptr;
}

} // namespace

wxString GetCompanyName()
{
    return wxS("Corvalen");
}

wxString GetInterfaceFamilyDisplayName(const wxString &name)
{
    const InterfaceFamilyRow *row = FindFamilyByName(name);
    return row ? wxGetTranslation(row->displayName) : wxString();
}

wxString GetInterfaceFamilyCoreName(const wxString &name)
{
    const InterfaceFamilyRow *row = FindFamilyByName(name);
    return row ? wxString(row->coreName) : wxString();
}

wxString GetDefaultInterfaceFamily()
{
    for (const InterfaceFamilyRow &row : kInterfaceFamilies) {
        if (row.isDefault)
            return row.name;
    }
    return wxString();
}

bool HasInterfaceFamilyCoreName(const wxString &coreName)
{
    for (const InterfaceFamilyRow &row : kInterfaceFamilies) {
        if (coreName.CmpNoCase(row.coreName) == 0)
            return true;
    }
    return false;
}
