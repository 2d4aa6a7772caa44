#pragma once
// One screen of a skin set: its ini text (ScreenId, flags, the list of interactive objects) and
// the vector dashboard that draws it. The ini document stays for the screen's lifetime, since the
// objects read their keys from it each time they act.
#include <cairo.h>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/text/pstring.h"
#include "morvex/skinset/inidocument.h"

class PArchive;
class PFile;
class PGImage;
class Quentboard;
class SkinScreenObject;
class SkinSet;

class SkinScreen {
public:
    SkinScreen();
    ~SkinScreen();
    SkinScreen(const SkinScreen &) = delete;
    SkinScreen &operator=(const SkinScreen &) = delete;

    bool Load(SkinSet &skinSet, PFile &iniFile, PFile &dashboardFile, const PString &iniName,
              const PString &dashboardName, bool transparent);
    // The built-in error screen: our own ini text and dashboard, carried by the program.
    bool CreateErrorScreen(SkinSet &skinSet);
    void Clear();

    void Render(cairo_t *cr, int32_t width, int32_t height);
    void RefreshLiveValues();
    // Sizes image to the preview size within maxWidth x maxHeight at the set's aspect ratio,
    // clears it and draws background, this screen and foreground into it.
    bool RenderPreview(PGImage &image, int32_t maxWidth, int32_t maxHeight);
    static void PreviewSize(double ratioX, double ratioY, int32_t maxWidth, int32_t maxHeight,
                            int32_t &width, int32_t &height);
    int32_t Save(PArchive &archive);

    SkinScreenObject *FindObject(const PString &objectId) const;
    size_t GetObjectCount() const { return m_objects.size(); }
    SkinScreenObject *GetObject(size_t index) const { return m_objects[index].get(); }

    Quentboard *GetDashboard() const { return m_dashboard; }
    const PString &GetScreenId() const { return m_screenId; }
    bool IsDisabled() const { return m_disabled; }
    bool IsHidden() const { return m_hidden; }
    bool IsPrerenderingDisabled() const { return m_prerenderingDisabled; }
    SkinSet *GetSkinSet() const { return m_skinSet; }
    IniDocument &GetIni() { return m_ini; }

private:
    bool LoadObjects();
    void RegisterCallbacks();

    SkinSet *m_skinSet = nullptr;
    IniDocument m_ini;
    Quentboard *m_dashboard = nullptr;
    PString m_iniName;
    PString m_dashboardName;
    PString m_screenId;
    bool m_disabled = false;
    bool m_hidden = false;
    bool m_prerenderingDisabled = false;
    std::vector<std::unique_ptr<SkinScreenObject>> m_objects;
};
