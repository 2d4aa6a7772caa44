#pragma once
// The skin-set player: a ".mvxs" zip archive of ini texts and vector dashboards shown as layered
// screens (an optional background, the current screen, an optional foreground) with buttons,
// sliders, hot keys, object actions, animated screen switches, a brightness overlay, a built-in
// error screen for its own messages and a table of user-defined values the dashboards can show.
// The archive is used only inside Open and Save; everything else is kept in memory. GUI thread.
#include <cairo.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/text/pstring.h"
#include "base/text/pstringa.h"
#include "morvex/skinset/inidocument.h"
#include "morvex/skinset/skinanimation.h"
#include "morvex/skinset/skinmouserouter.h"
#include "morvex/skinset/skinuservaluetable.h"

class PArchive;
class SkinScreen;

// Requests the player cannot carry out itself go to the host: (code, argument 1, argument 2,
// 0, 0). Argument 1 is always a text (a number is passed as its decimal text), argument 2 a text
// or null. The result is ignored.
using SkinHostCallback =
    std::function<int32_t(int32_t code, const char16_t *first, const char16_t *second, uint32_t, uint32_t)>;

// Host request codes.
enum : int32_t {
    SKIN_HOST_SCREEN_SWITCHED = 1,
    SKIN_HOST_SET_LOGGING_MODE = 2,
    SKIN_HOST_RESET_LOGGED_VALUES = 3,
    SKIN_HOST_READ_CODES = 4,
    SKIN_HOST_CLEAR_CODES = 5,
    SKIN_HOST_REFRESH_PID_LIST = 6,
    SKIN_HOST_CLEAR_PID_STATE_DATA = 7,
    SKIN_HOST_SET_PID_STATE_DATA = 8,
};

// Mouse event codes of OnMouseEvent.
enum : int32_t {
    SKIN_MOUSE_LEFT_DOWN = 1,
    SKIN_MOUSE_LEFT_UP = 2,
    SKIN_MOUSE_RIGHT_DOWN = 3,
    SKIN_MOUSE_RIGHT_UP = 4,
    SKIN_MOUSE_MOTION = 7,
};

// Hot-key modifier bits (a key number 1..68 is added to them).
enum : int32_t {
    SKIN_HOTKEY_CTRL = 1 << 24,
    SKIN_HOTKEY_ALT = 1 << 25,
    SKIN_HOTKEY_SHIFT = 1 << 26,
};

enum class SkinDisplayMode : int32_t {
    Normal = 1,
    Transition = 2,
    ErrorMessage = 3,
};

// Save result codes beyond the archive's own.
enum : int32_t {
    SKINSET_SAVE_OK = 0,
    SKINSET_SAVE_NOTHING = 1,
    SKINSET_SAVE_WRITE_FAILED = 7,
};

class SkinSet {
public:
    // Milliseconds of a monotonic clock; tests replace it.
    using Clock = std::function<int64_t()>;

    SkinSet();
    ~SkinSet();
    SkinSet(const SkinSet &) = delete;
    SkinSet &operator=(const SkinSet &) = delete;

    // Closes what was loaded, then loads the set from the open archive. With closeArchive the
    // archive is closed before returning; the caller keeps ownership of the object either way.
    bool Open(PArchive &archive, const PString &mainIniName, const PString &mainSection, bool closeArchive);
    void Close();
    bool IsLoaded() const { return m_loaded; }
    // 0 success; 1 nothing loaded; 7 a write failed; else the archive's entry creation code.
    // Without a main screen every other entry is written, "preview.png" stays empty and the
    // result is still 0.
    int32_t Save(PArchive &archive);

    void SetHostCallback(SkinHostCallback callback) { m_hostCallback = std::move(callback); }
    void RefreshLiveValues();
    void Render(cairo_t *cr, int32_t width, int32_t height);
    bool OnMouseEvent(int32_t code, int32_t width, int32_t height, int32_t x, int32_t y);
    bool OnHotKey(int32_t code);
    // A key event as the toolkit gives it (its key code, the wx WXK_ numbering) into a hot-key code.
    static int32_t KeyEventToHotKey(int32_t keyCode, bool ctrl, bool alt, bool shift);
    // Hot-key text ("Ctrl+Shift+F1") into a code; 0 for anything not understood.
    static int32_t ParseHotKey(const PString &text);
    // Skin sets always fill the panel.
    void SetZoom(double) {}

    void SetClock(Clock clock);
    int64_t Now() const;

    // Messages: the most recent last.
    void AddMessage(const PString &text);
    void DismissMessage();
    bool HasMessages() const { return !m_messages.empty(); }
    PString GetLastMessage() const;
    size_t GetMessageCount() const { return m_messages.size(); }
    const PString &GetMessage(size_t index) const { return m_messages[index]; }

    SkinDisplayMode GetDisplayMode() const { return m_displayMode; }
    void SetDisplayMode(SkinDisplayMode mode);
    double GetBrightness() const { return m_brightness; }
    void SetInternalVariable(const PString &name, double value);
    SkinUserValueTable &GetUserValues() { return m_userValues; }

    SkinScreen *FindScreen(const PString &screenId) const;
    SkinScreen *GetCurrentScreen() const { return m_currentScreen; }
    SkinScreen *GetMainScreen() const;
    size_t GetScreenCount() const { return m_screens.size(); }
    SkinScreen *GetScreen(size_t index) const { return m_screens[index].get(); }
    SkinScreen *GetBackgroundScreen() const;
    SkinScreen *GetForegroundScreen() const;
    SkinScreen *GetErrorScreen() const { return m_errorScreen.get(); }
    void SwitchToScreen(SkinScreen *screen, const PString &transitionName);
    bool SwitchToScreenById(const PString &screenId, const PString &transitionName);
    bool SwitchToNextScreen(const PString &transitionName, bool wrap);
    bool SwitchToPreviousScreen(const PString &transitionName, bool wrap);
    void StartTransition(SkinScreen *oldScreen, SkinScreen *newScreen, const PString &transitionName);

    void NotifyHost(int32_t code, const PString &first, const char16_t *second);

    double GetAspectRatioX() const;
    double GetAspectRatioY() const;
    const PStringA &GetShortDescription() const { return m_shortDescription; }
    const PStringA &GetLongDescription() const { return m_longDescription; }
    const PStringA &GetTags() const { return m_tags; }
    IniDocument &GetMainIni() { return m_mainIni; }
    SkinMouseRouter &GetMouseRouter() { return m_mouseRouter; }

private:
    bool LoadScreens(PArchive &archive);
    std::unique_ptr<SkinScreen> LoadScreen(PArchive &archive, const PString &section, bool listed,
                                           bool transparent);
    void LoadDescriptions(PArchive &archive);
    int32_t SaveDescriptions(PArchive &archive);
    int32_t SavePreview(PArchive &archive);
    void RenderDisplayMode(cairo_t *cr, int32_t width, int32_t height);
    void RenderLayer(SkinScreen *screen, cairo_t *cr, int32_t width, int32_t height);
    bool DispatchMouse(SkinScreen *screen, int32_t code, int32_t width, int32_t height, int32_t x, int32_t y);
    bool DispatchHotKeyToScreen(SkinScreen *screen, int32_t code);
    bool IsEligible(const SkinScreen *screen) const;
    int FindListIndex(const SkinScreen *screen) const;

    bool m_loaded = false;
    IniDocument m_mainIni;
    PString m_mainIniName;
    PString m_mainSection;
    PStringA m_shortDescription;
    PStringA m_longDescription;
    PStringA m_tags;
    std::vector<std::unique_ptr<SkinScreen>> m_screens;
    bool m_prerenderNeeded = true;
    int32_t m_lastWidth = -1;
    int32_t m_lastHeight = -1;
    SkinScreen *m_currentScreen = nullptr;
    std::unique_ptr<SkinScreen> m_errorScreen;
    std::vector<PString> m_messages;
    std::unique_ptr<SkinScreen> m_background;
    std::unique_ptr<SkinScreen> m_foreground;
    SkinMouseRouter m_mouseRouter;
    SkinAnimation m_animation;
    SkinDisplayMode m_displayMode = SkinDisplayMode::Normal;
    double m_brightness = 100.0;
    SkinUserValueTable m_userValues;
    SkinHostCallback m_hostCallback;
    Clock m_clock;
};
