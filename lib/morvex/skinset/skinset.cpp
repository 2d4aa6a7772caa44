#include "morvex/skinset/skinset.h"

#include <chrono>
#include <string>

#include "base/archive/parchive.h"
#include "base/archive/parchivezip.h"
#include "base/files/pfile.h"
#include "morvex/quentengine.h"
#include "morvex/skinset/skinscreen.h"
#include "morvex/skinset/skinscreenobject.h"
#include "pgraphics/pgimage.h"

namespace {

// Entries come from archives of unknown origin: none is read when it holds more than this.
constexpr uint64_t kMaxEntryBytes = 64ull * 1024 * 1024;
constexpr int32_t kPreviewSide = 100;

const char16_t *const kDescriptionEntries[] = {u"short_description.txt", u"long_description.txt", u"tags.txt"};

int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The entry whole, or null when it is missing or larger than the cap.
std::unique_ptr<PFile> OpenEntryForReading(PArchive &archive, const PString &name)
{
    std::unique_ptr<PFile> file;
    if (name.IsEmpty() || archive.OpenEntry(name, PARCHIVE_OPEN_READ, PFILE_MODE_OPEN_EXISTING, file) != PFILE_SUCCESS)
        return nullptr;
    int64_t size = 0;
    if (!file || file->GetSize(size) != PFILE_SUCCESS || size < 0 || uint64_t(size) > kMaxEntryBytes)
        return nullptr;
    return file;
}

// Bytes of a text entry with zero bytes left out, as the line reader gives them.
PStringA ReadBytes(PFile &file)
{
    std::string bytes;
    char buffer[16 * 1024];
    uint32_t done = 0;
    while (bytes.size() < kMaxEntryBytes && file.Read(buffer, sizeof(buffer), done) == PFILE_SUCCESS && done > 0 &&
           done <= sizeof(buffer)) {
        for (uint32_t i = 0; i < done; ++i)
            if (buffer[i] != 0)
                bytes.push_back(buffer[i]);
    }
    PStringA text;
    if (!bytes.empty())
        text.SetChars(bytes.data(), int32_t(bytes.size()));
    return text;
}

int32_t CloseWritten(PFile &file, bool written)
{
    const bool closed = file.Close() == PFILE_SUCCESS;
    return written && closed ? SKINSET_SAVE_OK : SKINSET_SAVE_WRITE_FAILED;
}

} // namespace

SkinSet::SkinSet() : m_animation(*this) {}

SkinSet::~SkinSet()
{
    Close();
}

void SkinSet::SetClock(Clock clock)
{
    m_clock = std::move(clock);
}

int64_t SkinSet::Now() const
{
    return m_clock ? m_clock() : SteadyMilliseconds();
}

void SkinSet::Close()
{
    // The pressed-object record and the animation point at screens about to go.
    m_mouseRouter.Clear();
    m_animation.Clear();
    m_displayMode = SkinDisplayMode::Normal;
    m_loaded = false;
    m_mainIni.Clear();
    m_mainIniName.Empty();
    m_mainSection.Empty();
    m_shortDescription.Empty();
    m_longDescription.Empty();
    m_tags.Empty();
    m_currentScreen = nullptr;
    m_screens.clear();
    m_prerenderNeeded = true;
    m_lastWidth = m_lastHeight = -1;
    m_errorScreen.reset();
    m_messages.clear();
    m_background.reset();
    m_foreground.reset();
    m_brightness = 100.0;
    m_userValues.Clear();
}

bool SkinSet::Open(PArchive &archive, const PString &mainIniName, const PString &mainSection, bool closeArchive)
{
    Close();
    auto *zip = dynamic_cast<PArchiveZip *>(&archive);
    if (zip)
        zip->SetExtractLimit(kMaxEntryBytes);
    auto release = [&]() {
        if (zip)
            zip->SetExtractLimit(UINT64_MAX);
        if (closeArchive)
            archive.Close();
    };

    m_errorScreen = std::make_unique<SkinScreen>();
    if (!m_errorScreen->CreateErrorScreen(*this)) {
        m_errorScreen.reset();
        AddMessage(u"Failed to create error message screen.");
        release();
        return false;
    }
    std::unique_ptr<PFile> mainIni = OpenEntryForReading(archive, mainIniName);
    if (!mainIni) {
        AddMessage(u"Failed to open main configuration file.");
        release();
        return false;
    }
    m_mainIni.Parse(*mainIni, false);
    m_mainIniName = mainIniName;
    m_mainSection = mainSection;
    mainIni->Close();
    mainIni.reset();
    m_prerenderNeeded = true;
    m_lastWidth = m_lastHeight = -1;
    if (LoadScreens(archive)) {
        LoadDescriptions(archive);
        m_loaded = true;
    }
    release();
    return m_loaded;
}

std::unique_ptr<SkinScreen> SkinSet::LoadScreen(PArchive &archive, const PString &section, bool listed,
                                                bool transparent)
{
    PString iniName, dashboardName;
    if (!m_mainIni.GetStringIfPresent(u"IniFile", section, iniName)) {
        AddMessage(PString::Format(u"%s key (in section %s) not found in .ini file.", u"IniFile", section.GetData()));
        return nullptr;
    }
    if (!m_mainIni.GetStringIfPresent(u"DashboardFile", section, dashboardName)) {
        AddMessage(
            PString::Format(u"%s key (in section %s) not found in .ini file.", u"DashboardFile", section.GetData()));
        return nullptr;
    }
    std::unique_ptr<PFile> iniFile = OpenEntryForReading(archive, iniName);
    if (!iniFile) {
        AddMessage(PString::Format(u"Error opening file %s.", iniName.GetData()));
        return nullptr;
    }
    std::unique_ptr<PFile> dashboardFile = OpenEntryForReading(archive, dashboardName);
    if (!dashboardFile) {
        AddMessage(PString::Format(u"Error opening file %s.", dashboardName.GetData()));
        return nullptr;
    }
    auto screen = std::make_unique<SkinScreen>();
    const bool loaded = screen->Load(*this, *iniFile, *dashboardFile, iniName, dashboardName, transparent);
    iniFile->Close();
    dashboardFile->Close();
    if (!loaded)
        return nullptr;
    (void)listed;
    return screen;
}

bool SkinSet::LoadScreens(PArchive &archive)
{
    PString section;
    if (m_mainIni.GetStringIfPresent(u"Background", m_mainSection, section)) {
        m_background = LoadScreen(archive, section, false, false);
        if (!m_background) {
            AddMessage(PString::Format(u"Failed to load background screen from section: %s", section.GetData()));
            return false;
        }
    }
    if (m_mainIni.GetStringIfPresent(u"Foreground", m_mainSection, section)) {
        m_foreground = LoadScreen(archive, section, false, true);
        if (!m_foreground) {
            AddMessage(PString::Format(u"Failed to load foreground screen from section: %s", section.GetData()));
            return false;
        }
    }
    PString mainScreen;
    const bool hasMainScreen = m_mainIni.GetStringIfPresent(u"MainScreen", m_mainSection, mainScreen);
    const IniSection *main = m_mainIni.FindSection(m_mainSection);
    if (!main || main->items.empty()) {
        AddMessage(u"No dashboard screens loaded.");
        return false;
    }
    const bool transparent = GetBackgroundScreen() != nullptr;
    for (const auto &item : main->items) {
        if (item->isComment || item->key.CompareNoCase(u"Screen") != 0)
            continue;
        std::unique_ptr<SkinScreen> screen = LoadScreen(archive, item->value, true, transparent);
        if (!screen) {
            AddMessage(PString::Format(u"Failed to load screen from section: %s", item->value.GetData()));
            return false;
        }
        SkinScreen *loaded = screen.get();
        m_screens.push_back(std::move(screen));
        if (hasMainScreen ? loaded->GetScreenId().CompareNoCase(mainScreen) == 0 : m_screens.size() == 1)
            m_currentScreen = loaded;
    }
    if (m_screens.empty()) {
        AddMessage(u"No dashboard screens loaded.");
        return false;
    }
    if (!m_currentScreen) {
        AddMessage(u"Main screen not set.");
        SwitchToNextScreen(u"None", true);
    }
    double brightness = 100.0;
    m_brightness = m_mainIni.GetDoubleIfPresent(u"Brightness", m_mainSection, brightness) ? brightness : 100.0;
    return true;
}

void SkinSet::LoadDescriptions(PArchive &archive)
{
    PStringA *targets[] = {&m_shortDescription, &m_longDescription, &m_tags};
    for (size_t i = 0; i < 3; ++i) {
        std::unique_ptr<PFile> file = OpenEntryForReading(archive, kDescriptionEntries[i]);
        if (!file)
            continue;
        *targets[i] = ReadBytes(*file);
        file->Close();
    }
}

int32_t SkinSet::Save(PArchive &archive)
{
    if (!m_loaded)
        return SKINSET_SAVE_NOTHING;
    std::unique_ptr<PFile> entry;
    PFileResult rc = archive.OpenEntry(m_mainIniName, PARCHIVE_OPEN_WRITE, PFILE_MODE_CREATE_NEW, entry);
    if (rc != PFILE_SUCCESS)
        return int32_t(rc);
    if (!entry)
        return SKINSET_SAVE_WRITE_FAILED;
    m_mainIni.SetLineEnding(u"\r\n");
    int32_t result = CloseWritten(*entry, m_mainIni.Save(*entry));
    if (result != SKINSET_SAVE_OK)
        return result;
    for (SkinScreen *screen : {m_background.get(), m_foreground.get()})
        if (screen && (result = screen->Save(archive)) != SKINSET_SAVE_OK)
            return result;
    for (const auto &screen : m_screens)
        if ((result = screen->Save(archive)) != SKINSET_SAVE_OK)
            return result;
    if ((result = SaveDescriptions(archive)) != SKINSET_SAVE_OK)
        return result;
    return SavePreview(archive);
}

int32_t SkinSet::SaveDescriptions(PArchive &archive)
{
    const PStringA *sources[] = {&m_shortDescription, &m_longDescription, &m_tags};
    for (size_t i = 0; i < 3; ++i) {
        std::unique_ptr<PFile> entry;
        PFileResult rc = archive.OpenEntry(kDescriptionEntries[i], PARCHIVE_OPEN_WRITE, PFILE_MODE_CREATE_NEW, entry);
        if (rc != PFILE_SUCCESS)
            return int32_t(rc);
        if (!entry)
            return SKINSET_SAVE_WRITE_FAILED;
        const PStringA &text = *sources[i];
        uint32_t done = 0;
        bool written = true;
        if (!text.IsEmpty())
            written = entry->Write(text.GetData(), uint32_t(text.GetLength()), done) == PFILE_SUCCESS &&
                      done == uint32_t(text.GetLength());
        if (int32_t result = CloseWritten(*entry, written))
            return result;
    }
    return SKINSET_SAVE_OK;
}

int32_t SkinSet::SavePreview(PArchive &archive)
{
    std::unique_ptr<PFile> entry;
    PFileResult rc = archive.OpenEntry(u"preview.png", PARCHIVE_OPEN_WRITE, PFILE_MODE_CREATE_NEW, entry);
    if (rc != PFILE_SUCCESS)
        return int32_t(rc);
    if (!entry)
        return SKINSET_SAVE_WRITE_FAILED;
    SkinScreen *main = GetMainScreen();
    if (!main) {
        // Nothing to show: the entry stays empty and the rest of the set is saved all the same.
        return CloseWritten(*entry, true);
    }
    PGImage image;
    const bool written = main->RenderPreview(image, kPreviewSide, kPreviewSide) &&
                         image.SavePng(*entry, PGImage::kSaveTypePng);
    return CloseWritten(*entry, written);
}

void SkinSet::AddMessage(const PString &text)
{
    m_messages.push_back(text);
}

void SkinSet::DismissMessage()
{
    if (!m_messages.empty())
        m_messages.pop_back();
}

PString SkinSet::GetLastMessage() const
{
    return m_messages.empty() ? PString() : m_messages.back();
}

void SkinSet::SetDisplayMode(SkinDisplayMode mode)
{
    m_displayMode = m_messages.empty() ? mode : SkinDisplayMode::ErrorMessage;
}

SkinScreen *SkinSet::GetBackgroundScreen() const
{
    return m_background && !m_background->IsDisabled() ? m_background.get() : nullptr;
}

SkinScreen *SkinSet::GetForegroundScreen() const
{
    return m_foreground && !m_foreground->IsDisabled() ? m_foreground.get() : nullptr;
}

void SkinSet::RefreshLiveValues()
{
    if (m_displayMode != SkinDisplayMode::Normal)
        return;
    for (SkinScreen *screen : {GetBackgroundScreen(), m_currentScreen, GetForegroundScreen()})
        if (screen)
            screen->RefreshLiveValues();
}

void SkinSet::RenderLayer(SkinScreen *screen, cairo_t *cr, int32_t width, int32_t height)
{
    if (screen)
        screen->Render(cr, width, height);
}

void SkinSet::Render(cairo_t *cr, int32_t width, int32_t height)
{
    if (!cr)
        return;
    if (m_prerenderNeeded || width != m_lastWidth || height != m_lastHeight) {
        for (const auto &screen : m_screens)
            if (!screen->IsPrerenderingDisabled())
                screen->Render(cr, width, height);
        m_prerenderNeeded = false;
        m_lastWidth = width;
        m_lastHeight = height;
    }
    // The error screen always draws at full brightness: a skin dimmed to black still shows it.
    const bool errorScreen = m_displayMode == SkinDisplayMode::ErrorMessage;
    RenderDisplayMode(cr, width, height);
    if (!errorScreen && m_brightness >= 0.0 && m_brightness < 100.0) {
        cairo_save(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, (100.0 - m_brightness) * 0.01);
        cairo_paint(cr);
        cairo_restore(cr);
    }
}

void SkinSet::RenderDisplayMode(cairo_t *cr, int32_t width, int32_t height)
{
    switch (m_displayMode) {
    case SkinDisplayMode::Normal:
        RenderLayer(GetBackgroundScreen(), cr, width, height);
        RenderLayer(m_currentScreen, cr, width, height);
        RenderLayer(GetForegroundScreen(), cr, width, height);
        break;
    case SkinDisplayMode::Transition:
        RenderLayer(GetBackgroundScreen(), cr, width, height);
        m_animation.Render(cr, width, height);
        RenderLayer(GetForegroundScreen(), cr, width, height);
        if (m_animation.IsFinished())
            SetDisplayMode(SkinDisplayMode::Normal);
        break;
    case SkinDisplayMode::ErrorMessage:
        if (m_errorScreen) {
            if (!m_messages.empty())
                QuentSetTextObjectString(m_errorScreen->GetDashboard(), u"%ERROR_MSG_TEXT%", m_messages.back());
            m_errorScreen->Render(cr, width, height);
        }
        if (m_messages.empty())
            SetDisplayMode(SkinDisplayMode::Normal);
        break;
    }
    if (!m_messages.empty())
        SetDisplayMode(SkinDisplayMode::ErrorMessage);
}

bool SkinSet::DispatchMouse(SkinScreen *screen, int32_t code, int32_t width, int32_t height, int32_t x, int32_t y)
{
    return screen && m_mouseRouter.Dispatch(screen, code, width, height, x, y);
}

bool SkinSet::OnMouseEvent(int32_t code, int32_t width, int32_t height, int32_t x, int32_t y)
{
    switch (m_displayMode) {
    case SkinDisplayMode::Transition:
        return false;
    case SkinDisplayMode::ErrorMessage:
        DispatchMouse(m_errorScreen.get(), code, width, height, x, y);
        return true;
    case SkinDisplayMode::Normal:
        break;
    }
    // A handler may switch screens, so the current screen is read once before routing.
    SkinScreen *current = m_currentScreen;
    SkinScreen *background = GetBackgroundScreen();
    return DispatchMouse(GetForegroundScreen(), code, width, height, x, y) ||
           DispatchMouse(current, code, width, height, x, y) || DispatchMouse(background, code, width, height, x, y);
}

bool SkinSet::DispatchHotKeyToScreen(SkinScreen *screen, int32_t code)
{
    if (!screen || code == 0)
        return false;
    for (size_t i = 0; i < screen->GetObjectCount(); ++i) {
        SkinScreenObject *object = screen->GetObject(i);
        if (object->GetHotKey() != 0 && object->GetHotKey() == code) {
            object->OnHotKey();
            return true;
        }
    }
    return false;
}

bool SkinSet::OnHotKey(int32_t code)
{
    switch (m_displayMode) {
    case SkinDisplayMode::Transition:
        return false;
    case SkinDisplayMode::ErrorMessage:
        DispatchHotKeyToScreen(m_errorScreen.get(), code);
        return true;
    case SkinDisplayMode::Normal:
        break;
    }
    SkinScreen *current = m_currentScreen;
    SkinScreen *background = GetBackgroundScreen();
    return DispatchHotKeyToScreen(GetForegroundScreen(), code) || DispatchHotKeyToScreen(current, code) ||
           DispatchHotKeyToScreen(background, code);
}

void SkinSet::SetInternalVariable(const PString &name, double value)
{
    if (name.CompareNoCase(u"INTERNAL.BRIGHTNESS") != 0)
        return;
    if (!(value >= 40.0))
        value = 40.0;
    else if (value > 100.0)
        value = 100.0;
    m_brightness = value;
    RefreshLiveValues();
}

SkinScreen *SkinSet::FindScreen(const PString &screenId) const
{
    for (SkinScreen *screen : {GetBackgroundScreen(), GetForegroundScreen()})
        if (screen && screen->GetScreenId().CompareNoCase(screenId) == 0)
            return screen;
    for (const auto &screen : m_screens)
        if (screen->GetScreenId().CompareNoCase(screenId) == 0)
            return screen.get();
    return nullptr;
}

SkinScreen *SkinSet::GetMainScreen() const
{
    PString mainScreen;
    if (m_mainIni.GetStringIfPresent(u"MainScreen", m_mainSection, mainScreen))
        if (SkinScreen *screen = FindScreen(mainScreen))
            return screen;
    for (const auto &screen : m_screens)
        if (IsEligible(screen.get()))
            return screen.get();
    return nullptr;
}

bool SkinSet::IsEligible(const SkinScreen *screen) const
{
    return screen && !screen->IsDisabled() && !screen->IsHidden();
}

int SkinSet::FindListIndex(const SkinScreen *screen) const
{
    for (size_t i = 0; i < m_screens.size(); ++i)
        if (m_screens[i].get() == screen)
            return int(i);
    return -1;
}

void SkinSet::SwitchToScreen(SkinScreen *screen, const PString &transitionName)
{
    if (!screen)
        return;
    if (screen->IsDisabled()) {
        AddMessage(PString::Format(u"Error: can't switch to disabled dashboard screen.\nScreen: %s",
                                   screen->GetScreenId().GetData()));
        return;
    }
    StartTransition(m_currentScreen, screen, transitionName);
    m_currentScreen = screen;
    NotifyHost(SKIN_HOST_SCREEN_SWITCHED, u"0", nullptr);
}

bool SkinSet::SwitchToScreenById(const PString &screenId, const PString &transitionName)
{
    for (const auto &screen : m_screens) {
        if (screen->GetScreenId().CompareNoCase(screenId) == 0) {
            SwitchToScreen(screen.get(), transitionName);
            return true;
        }
    }
    return false;
}

bool SkinSet::SwitchToNextScreen(const PString &transitionName, bool wrap)
{
    const int count = int(m_screens.size());
    const int current = FindListIndex(m_currentScreen);
    SkinScreen *chosen = nullptr;
    if (current < 0) {
        for (int i = 0; i < count && !chosen; ++i)
            if (IsEligible(m_screens[size_t(i)].get()))
                chosen = m_screens[size_t(i)].get();
    } else {
        for (int i = current + 1; i < count && !chosen; ++i)
            if (IsEligible(m_screens[size_t(i)].get()))
                chosen = m_screens[size_t(i)].get();
        for (int i = 0; wrap && i < current && !chosen; ++i)
            if (IsEligible(m_screens[size_t(i)].get()))
                chosen = m_screens[size_t(i)].get();
    }
    if (!chosen)
        return false;
    SwitchToScreen(chosen, transitionName);
    return true;
}

bool SkinSet::SwitchToPreviousScreen(const PString &transitionName, bool wrap)
{
    const int count = int(m_screens.size());
    const int current = FindListIndex(m_currentScreen);
    SkinScreen *chosen = nullptr;
    if (current < 0) {
        for (int i = count - 1; i >= 0 && !chosen; --i)
            if (IsEligible(m_screens[size_t(i)].get()))
                chosen = m_screens[size_t(i)].get();
    } else {
        for (int i = current - 1; i >= 0 && !chosen; --i)
            if (IsEligible(m_screens[size_t(i)].get()))
                chosen = m_screens[size_t(i)].get();
        for (int i = count - 1; wrap && i > current && !chosen; --i)
            if (IsEligible(m_screens[size_t(i)].get()))
                chosen = m_screens[size_t(i)].get();
    }
    if (!chosen)
        return false;
    SwitchToScreen(chosen, transitionName);
    return true;
}

void SkinSet::StartTransition(SkinScreen *oldScreen, SkinScreen *newScreen, const PString &transitionName)
{
    if (!oldScreen || !newScreen)
        return;
    const int32_t effect = m_animation.LookupType(transitionName);
    m_animation.Prepare(effect, kSkinTransitionDurationMs, oldScreen, newScreen);
    SetDisplayMode(SkinDisplayMode::Transition);
}

void SkinSet::NotifyHost(int32_t code, const PString &first, const char16_t *second)
{
    if (m_hostCallback)
        m_hostCallback(code, first.GetData(), second, 0, 0);
}

double SkinSet::GetAspectRatioX() const
{
    const double x = m_mainIni.GetDouble(u"DesiredAspectRatioX", m_mainSection);
    const double y = m_mainIni.GetDouble(u"DesiredAspectRatioY", m_mainSection);
    return x != 0.0 && y != 0.0 ? x : 16.0;
}

double SkinSet::GetAspectRatioY() const
{
    const double x = m_mainIni.GetDouble(u"DesiredAspectRatioX", m_mainSection);
    const double y = m_mainIni.GetDouble(u"DesiredAspectRatioY", m_mainSection);
    return x != 0.0 && y != 0.0 ? y : 9.0;
}
