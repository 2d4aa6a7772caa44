#pragma once
// One interactive object of a skin screen, described by a section of the screen's ini text and
// standing for a dashboard object by id: buttons run their action when clicked, sliders turn the
// pointer position along a needle into a value, passive objects act only through their hot key.
// Only ObjectId, ObjectType and HotKey are read at load; the other keys are read when used.
#include <cstdint>

#include "base/text/pstring.h"

class IniDocument;
class SkinScreen;
class SkinSet;

enum : int32_t {
    SKIN_OBJECT_INVALID = 0,
    SKIN_OBJECT_NONE = 1,
    SKIN_OBJECT_BUTTON = 2,
    SKIN_OBJECT_SLIDER = 3,
};

class SkinScreenObject {
public:
    // "ExecuteMultipleObjectActions" lists nested deeper than this stop with the recursion
    // message, so that a long chain in a file cannot exhaust the stack.
    static constexpr int32_t kMaxActionDepth = 32;

    bool Load(SkinSet &skinSet, IniDocument &ini, const PString &section, SkinScreen &screen);
    void Clear();

    bool HitTest(int32_t width, int32_t height, int32_t x, int32_t y) const;
    void OnPress();
    void OnRelease();
    void OnClick();
    void OnHotKey();
    void ApplyMapping(int32_t x, int32_t y, int32_t width, int32_t height);

    bool Execute();
    bool ExecuteAction();
    bool ExecuteMultipleActions(const PString &target, const PString &value);

    const PString &GetObjectId() const { return m_objectId; }
    int32_t GetHotKey() const { return m_hotKey; }
    int32_t GetType() const { return m_type; }
    const PString &GetSection() const { return m_section; }
    SkinScreen *GetScreen() const { return m_screen; }

private:
    void SetType(const PString &text);
    PString Key(const char16_t *key) const;
    void SetPressedState(bool pressed);
    // "...\nScreen: %s Object: %s" with this object's names.
    PString Where() const;
    void Report(const PString &text);
    bool ReportTarget(const char16_t *format, const PString &first, const PString &target);

    SkinSet *m_skinSet = nullptr;
    SkinScreen *m_screen = nullptr;
    IniDocument *m_ini = nullptr;
    PString m_section;
    PString m_objectId;
    int32_t m_type = SKIN_OBJECT_INVALID;
    int32_t m_hotKey = 0;
    bool m_executing = false;
};
