/*
 * Loads, draws and saves one screen made of an ini text and a dashboard. Load fills everything
 * from two streams, and CreateErrorScreen feeds the same path from data built into the program.
 * The dashboard reaches the skin set's user values through four callbacks that carry the skin set
 * as their context. Drawing goes straight to the dashboard, while the objects kept here serve
 * mouse events and lookups by id.
 */
#include "morvex/skinset/skinscreen.h"

#include <cmath>

#include "base/archive/parchive.h"
#include "base/files/pfilememorybuffer.h"
#include "morvex/model/quentboard.h"
#include "morvex/quentengine.h"
#include "morvex/skinset/skinscreenobject.h"
#include "morvex/skinset/skinset.h"
#include "pgraphics/pgimage.h"

// The built-in error screen's dashboard, embedded at build time from data/morvex/errorscreen.mvx.
extern const unsigned char kSkinErrorScreenDashboard[];
extern const unsigned int kSkinErrorScreenDashboard_size;

namespace {

const char16_t kScreenSection[] = u"Screen";

// Held as 2-byte characters and read through the same line reader as an archive entry.
const char16_t kErrorScreenIni[] = u"[Screen]\n"
                                   u"ScreenId=InternalErrorMessageScreen\n"
                                   u"Object=OkButton\n"
                                   u"\n"
                                   u"[OkButton]\n"
                                   u"ObjectId=%OK_BUTTON%\n"
                                   u"ObjectType=Button\n"
                                   u"ObjectAction=DismissErrorScreen\n"
                                   u"HotKey=Enter\n";

// The context must be the very SkinSet pointer that RegisterCallbacks passed, as the cast has no
// check.
SkinSet *Owner(void *context)
{
    return static_cast<SkinSet *>(context);
}

// A null name or text from the dashboard is turned into an empty string before a PString is built
// from it.
void SetUserText(const char16_t *name, const char16_t *text, void *context)
{
    Owner(context)->GetUserValues().SetText(PString(name ? name : u""), PString(text ? text : u""));
}

void SetUserNumber(const char16_t *name, double value, void *context)
{
    Owner(context)->GetUserValues().SetNumber(PString(name ? name : u""), value);
}

const char16_t *GetUserText(const char16_t *name, void *context)
{
    return Owner(context)->GetUserValues().GetText(PString(name ? name : u"")).GetData();
}

double GetUserNumber(const char16_t *name, void *context)
{
    return Owner(context)->GetUserValues().GetNumber(PString(name ? name : u""));
}

} // namespace

SkinScreen::SkinScreen() = default;

SkinScreen::~SkinScreen()
{
    Clear();
}

// Returns the screen to its unloaded state. Objects go before the ini document they read from, and
// the nulled dashboard pointer keeps the destructor from destroying the same dashboard again. With
// no skin set either, a later Render does nothing and reports nothing.
void SkinScreen::Clear()
{
    m_skinSet = nullptr;
    m_objects.clear();
    m_ini.Clear();
    QuentDestroyDashboard(m_dashboard);
    m_dashboard = nullptr;
    m_iniName.Empty();
    m_dashboardName.Empty();
    m_screenId.Empty();
    m_disabled = m_hidden = m_prerenderingDisabled = false;
}

// Needs both the dashboard and m_skinSet in place. The casts drop the function types, so the
// compiler cannot notice if a function stops fitting the slot number it is registered under.
void SkinScreen::RegisterCallbacks()
{
    QuentSetDashboardCallback(m_dashboard, 3, reinterpret_cast<void (*)()>(&SetUserText), m_skinSet);
    QuentSetDashboardCallback(m_dashboard, 4, reinterpret_cast<void (*)()>(&SetUserNumber), m_skinSet);
    QuentSetDashboardCallback(m_dashboard, 5, reinterpret_cast<void (*)()>(&GetUserText), m_skinSet);
    QuentSetDashboardCallback(m_dashboard, 6, reinterpret_cast<void (*)()>(&GetUserNumber), m_skinSet);
}

// On failure the parts loaded so far stay until the next Load, Clear or destruction, so a false
// result means that the screen is not to be used.
bool SkinScreen::Load(SkinSet &skinSet, PFile &iniFile, PFile &dashboardFile, const PString &iniName,
                      const PString &dashboardName, bool transparent)
{
    Clear();
    // Set first, because the callbacks and LoadObjects use it, and because Render reports a
    // missing dashboard through it.
    m_skinSet = &skinSet;
    m_ini.Parse(iniFile, false);
    m_dashboard = QuentLoadDashboardFromStream(&dashboardFile);
    if (!m_dashboard) {
        skinSet.AddMessage(u"Error loading dashboard file.");
        return false;
    }
    RegisterCallbacks();
    QuentSetValueSmoothing(m_dashboard, true, 500, 1, 500);
    m_iniName = iniName;
    m_dashboardName = dashboardName;
    if (transparent)
        QuentSetDashboardFlag(m_dashboard, kQuentRenderTransparent);
    // The id is the one key a screen must have; the flags below are read without a test for their
    // presence.
    if (!m_ini.GetStringIfPresent(u"ScreenId", kScreenSection, m_screenId)) {
        skinSet.AddMessage(PString::Format(u"%s not specified.", u"ScreenId"));
        return false;
    }
    m_disabled = m_ini.GetBool(u"Disabled", kScreenSection);
    m_hidden = m_ini.GetBool(u"Hidden", kScreenSection);
    m_prerenderingDisabled = m_ini.GetBool(u"DisablePrerendering", kScreenSection);
    return LoadObjects();
}

bool SkinScreen::LoadObjects()
{
    const IniSection *section = m_ini.FindSection(kScreenSection);
    if (!section)
        return true;
    // Walks the lines itself because the key "Object" may occur many times, each value naming one
    // object. The order of the lines becomes the order in which the mouse router tests the
    // objects, so it decides which of two overlapping ones is hit.
    for (const auto &item : section->items) {
        if (item->isComment || item->key.CompareNoCase(u"Object") != 0)
            continue;
        auto object = std::make_unique<SkinScreenObject>();
        // One object that fails to load fails the whole screen.
        if (!object->Load(*m_skinSet, m_ini, item->value, *this))
            return false;
        m_objects.push_back(std::move(object));
    }
    return true;
}

bool SkinScreen::CreateErrorScreen(SkinSet &skinSet)
{
    PFileMemoryBuffer iniFile;
    PFileMemoryBuffer dashboardFile;
    // The count leaves out the terminating zero character and is then turned into bytes: a text of
    // 10 characters gives 20.
    const uint64_t iniBytes = (sizeof(kErrorScreenIni) / sizeof(char16_t) - 1) * sizeof(char16_t);
    if (iniFile.AttachReadOnly(kErrorScreenIni, iniBytes) != PFILE_SUCCESS)
        return false;
    if (dashboardFile.AttachReadOnly(kSkinErrorScreenDashboard, kSkinErrorScreenDashboard_size) != PFILE_SUCCESS)
        return false;
    // The names stay empty, as this screen does not come from archive entries.
    return Load(skinSet, iniFile, dashboardFile, PString(), PString(), false);
}

void SkinScreen::Render(cairo_t *cr, int32_t width, int32_t height)
{
    if (!m_dashboard) {
        if (m_skinSet)
            m_skinSet->AddMessage(u"Error loading dashboard file.");
        return;
    }
    QuentRenderObject(m_dashboard, cr, width, height);
}

void SkinScreen::RefreshLiveValues()
{
    if (m_dashboard)
        QuentUpdateLiveValues(m_dashboard);
}

// Fits the largest area of the given aspect ratio into the limits by shrinking one side. For 16:9
// within 500 x 400, r is about 1.42, so the width stays 500 and the height becomes 281; for 4:3
// within 500 x 310, r is about 0.83 and the width becomes 413.
void SkinScreen::PreviewSize(double ratioX, double ratioY, int32_t maxWidth, int32_t maxHeight, int32_t &width,
                             int32_t &height)
{
    const double r = (ratioX / ratioY) / (double(maxWidth) / double(maxHeight));
    width = maxWidth;
    height = maxHeight;
    // A zero in the ratio or the limits can make r zero, infinite or NaN; the limits are then
    // returned unchanged.
    if (!std::isfinite(r) || r <= 0.0)
        return;
    if (r <= 1.0)
        width = int32_t(std::trunc(maxWidth * r));
    else
        height = int32_t(std::trunc(maxHeight / r));
}

bool SkinScreen::RenderPreview(PGImage &image, int32_t maxWidth, int32_t maxHeight)
{
    if (!m_skinSet)
        return false;
    int32_t width = 0, height = 0;
    PreviewSize(m_skinSet->GetAspectRatioX(), m_skinSet->GetAspectRatioY(), maxWidth, maxHeight, width, height);
    // PreviewSize can hand back a side of 0, from a zero limit or from rounding down, so the size
    // is tested before the image is created.
    if (width <= 0 || height <= 0 || !image.Create(width, height, PG_PIXEL_ORDER_BGRA_PREMULTIPLIED))
        return false;
    cairo_surface_t *surface = image.CreateSurface();
    if (!surface)
        return false;
    cairo_t *cr = cairo_create(surface);
    // Clearing makes the image fully transparent, so whatever the three layers leave open stays
    // transparent. The operator must go back to OVER or the layers would erase instead of draw.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    if (SkinScreen *background = m_skinSet->GetBackgroundScreen())
        background->Render(cr, width, height);
    Render(cr, width, height);
    if (SkinScreen *foreground = m_skinSet->GetForegroundScreen())
        foreground->Render(cr, width, height);
    cairo_destroy(cr);
    // Pending drawing has to reach the pixels before the caller reads the image.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return true;
}

// Writes the ini entry, closes it, and only then opens the dashboard entry. The result is either a
// PFileResult from opening an entry, cast to an integer, or one of the SKINSET_SAVE codes. If the
// ini part fails, the dashboard is not written.
int32_t SkinScreen::Save(PArchive &archive)
{
    std::unique_ptr<PFile> entry;
    PFileResult rc = archive.OpenEntry(m_iniName, PARCHIVE_OPEN_WRITE, PFILE_MODE_CREATE_NEW, entry);
    if (rc != PFILE_SUCCESS)
        return int32_t(rc);
    // This changes the document itself, so the line ending remains in force after the save.
    m_ini.SetLineEnding(u"\r\n");
    // An open that succeeds without giving an entry counts as a failed write.
    if (!entry || !m_ini.Save(*entry)) {
        if (entry)
            entry->Close();
        return SKINSET_SAVE_WRITE_FAILED;
    }
    entry->Close();
    entry.reset();
    rc = archive.OpenEntry(m_dashboardName, PARCHIVE_OPEN_WRITE, PFILE_MODE_CREATE_NEW, entry);
    if (rc != PFILE_SUCCESS)
        return int32_t(rc);
    const bool written = entry && QuentSaveDashboardToStream(m_dashboard, entry.get());
    if (entry)
        entry->Close();
    return written ? SKINSET_SAVE_OK : SKINSET_SAVE_WRITE_FAILED;
}

// Ids compare without regard to case. Of several objects with the same id only the first is found;
// null means none. The screen keeps ownership of the result.
SkinScreenObject *SkinScreen::FindObject(const PString &objectId) const
{
    for (const auto &object : m_objects)
        if (object->GetObjectId().CompareNoCase(objectId) == 0)
            return object.get();
    return nullptr;
}
