#pragma once
// The pressed-object record through which the skin set routes mouse events to the objects of its
// screens: a left press on an object records it until the next left release on that screen or
// the next press.
#include <cstdint>

class SkinScreen;
class SkinScreenObject;

class SkinMouseRouter {
public:
    // One mouse event (codes of SkinSet::OnMouseEvent) on one screen; true when handled.
    bool Dispatch(SkinScreen *screen, int32_t code, int32_t width, int32_t height, int32_t x, int32_t y);
    // Forgets the record without touching the object (its screen may be gone).
    void Clear();
    bool IsPressed() const { return m_pressed; }
    SkinScreenObject *GetObject() const { return m_object; }

private:
    void ReleasePressed();

    bool m_pressed = false;
    SkinScreen *m_screen = nullptr;
    SkinScreenObject *m_object = nullptr;
};
