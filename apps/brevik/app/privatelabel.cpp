#include "brevik/app/privatelabel.h"

#include <wx/intl.h>

#include "base/files/ppath.h"
#include "base/text/pstringconv.h"
#include "brevik/app/globalsettings.h"
#include "images/imagearchive.h"

// The application's settings; null before the application object exists.
GlobalSettings *GetGlobalSettings();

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

const char kBuildText[] = "2770";

const InterfaceFamilyRow *FindFamilyByName(const wxString &name)
{
    for (const InterfaceFamilyRow &row : kInterfaceFamilies) {
        if (name.CmpNoCase(row.name) == 0)
            return &row;
    }
    return nullptr;
}

// The drag-strip logo, drawn from a few shapes: a chequered start band on the left, then three
// lane stripes that taper towards the finish, and a finish post on the right.
void PutPixel(wxImage &image, int x, int y, unsigned char r, unsigned char g, unsigned char b)
{
    if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight())
        image.SetRGB(x, y, r, g, b);
}

void FillRect(wxImage &image, int x0, int y0, int w, int h, unsigned char r, unsigned char g,
              unsigned char b)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            PutPixel(image, x, y, r, g, b);
}

wxImage DrawDragStripLogo()
{
    const int width = 301;
    const int height = 50;
    wxImage image(width, height);
    FillRect(image, 0, 0, width, height, 255, 255, 255);
    const int square = 5;
    for (int row = 0; row < height / square; ++row)
        for (int col = 0; col < 6; ++col)
            if ((row + col) % 2 == 0)
                FillRect(image, 4 + col * square, row * square, square, square, 20, 20, 20);
    const unsigned char lanes[3][3] = {{30, 90, 200}, {240, 130, 20}, {120, 120, 120}};
    for (int lane = 0; lane < 3; ++lane) {
        const int y = 8 + lane * 13;
        const int length = 250 - lane * 30;
        for (int x = 0; x < length; ++x) {
            const int thickness = 8 - (x * 4) / length;
            FillRect(image, 40 + x, y + (8 - thickness) / 2, 1, thickness, lanes[lane][0],
                     lanes[lane][1], lanes[lane][2]);
        }
    }
    FillRect(image, 292, 2, 4, height - 4, 200, 20, 30);
    return image;
}

} // namespace

PString GetVersionText()
{
    return PString(u"v3.5.1");
}

uint32_t GetBuildNumber()
{
    return 2770;
}

PString GetVersionWithBuild()
{
    const PString build = Utf8ToWideString(kBuildText);
    return PString(wxString::Format(wxS("%s (Build %s)"), GetVersionText().ToWxString(),
                                    build.ToWxString()));
}

wxString GetVersionString()
{
    return GetVersionWithBuild().ToWxString();
}

PString GetBuildType()
{
    return PString(u"Release");
}

wxString GetEditionTitle()
{
    return wxString::Format(wxS("Brevik%s Professional"), wxString(wxUniChar(0x2122)));
}

wxString GetApplicationTitle()
{
    return GetEditionTitle();
}

wxString GetProductName()
{
    return wxS("Brevik Professional");
}

wxString GetCompanyName()
{
    return wxS("Corvalen");
}

wxString GetCopyrightText()
{
    return wxString::Format(wxS("Copyright %s 2026 Corvalen. All rights reserved."),
                            wxString(wxUniChar(0x00A9)));
}

wxString GetCompanyWebAddress()
{
    // A reserved example domain: the edition names no real site.
    return wxS("https://www.corvalen.example");
}

PString GetAnalyticsUploadUrl()
{
    GlobalSettings *settings = GetGlobalSettings();
    if (!settings)
        return PString();
    return settings->GetStringValue(u"Analytics", u"UploadUrl");
}

wxString GetGlobalSettingsFileName()
{
    return wxS("brevikpro.cfg");
}

wxString GetGlobalSettingsRootName()
{
    return wxS("brevikpro_global_config_settings");
}

wxString GetHelpPath(const wxString &)
{
    return wxS("help/en/virurara");
}

wxString GetScriptApiHelpPath(const wxString &)
{
    return wxS("help/en/scriptapi");
}

wxString GetConfigurationFileTag()
{
    return wxS("brevikpro_configuration_file");
}

wxString GetDynoPullFileTag()
{
    return wxS("brevikpro_dyno_pull");
}

wxString GetDragStripRunFileTag()
{
    return wxS("brevikpro_drag_strip_run");
}

wxString GetPidScriptFileTag()
{
    return wxS("brevikpro_pid_script_file");
}

wxString GetFleetDatabaseFileName()
{
    return GetAppDataFolder(true).ToWxString() + wxS("lyx_fleetdb.vdb");
}

bool OffersSerialPorts()
{
    return true;
}

wxIconBundle GetApplicationIcons()
{
    wxIconBundle bundle;
    bundle.AddIcon(LoadIconFromImageArchive(u"torvane16x16.png", wxBITMAP_TYPE_PNG));
    bundle.AddIcon(LoadIconFromImageArchive(u"torvane32x32.png", wxBITMAP_TYPE_PNG));
    return bundle;
}

wxImage GetProductImage()
{
    return LoadBitmapFromImageArchive(u"torvane32x32.png", wxBITMAP_TYPE_PNG).ConvertToImage();
}

wxImage GetLogoImage()
{
    return LoadImageFromImageArchive(u"images/lyx_logo.png", wxBITMAP_TYPE_PNG);
}

wxImage GetDragStripLogoImage()
{
    return DrawDragStripLogo();
}

InterfaceFamilyArray GetInterfaceFamilies()
{
    InterfaceFamilyArray families;
    for (const InterfaceFamilyRow &row : kInterfaceFamilies)
        families.push_back({wxGetTranslation(row.displayName), row.name, row.coreName, row.isDefault});
    return families;
}

wxArrayString GetInterfaceFamilyDisplayNames()
{
    wxArrayString names;
    for (const InterfaceFamily &family : GetInterfaceFamilies())
        names.Add(family.displayName);
    return names;
}

wxString GetInterfaceFamilyNameForDisplayName(const wxString &displayName)
{
    for (const InterfaceFamily &family : GetInterfaceFamilies()) {
        if (displayName.CmpNoCase(family.displayName) == 0)
            return family.name;
    }
    return wxString();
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
