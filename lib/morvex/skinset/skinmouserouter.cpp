/*
 * Turns presses, releases and movements into calls on the object that was pressed. A press picks
 * the object, and later events go to it as long as they come from the same screen.
 */
#include "morvex/skinset/skinmouserouter.h"

#include "morvex/skinset/skinscreen.h"
#include "morvex/skinset/skinscreenobject.h"
#include "morvex/skinset/skinset.h"

void SkinMouseRouter::Clear()
{
    m_pressed = false;
    m_screen = nullptr;
    m_object = nullptr;
}

// The record is cleared before OnRelease runs, so code called from there no longer finds a pressed
// object.
void SkinMouseRouter::ReleasePressed()
{
    SkinScreenObject *object = m_pressed ? m_object : nullptr;
    Clear();
    if (object)
        object->OnRelease();
}

bool SkinMouseRouter::Dispatch(SkinScreen *screen, int32_t code, int32_t width, int32_t height, int32_t x,
                               int32_t y)
{
    if (!screen)
        return false;
    switch (code) {
    case SKIN_MOUSE_LEFT_DOWN:
        // An earlier press is ended even if it was on another screen or the new press hits
        // nothing.
        ReleasePressed();
        for (size_t i = 0; i < screen->GetObjectCount(); ++i) {
            SkinScreenObject *object = screen->GetObject(i);
            // Where objects overlap, the one that comes first in the screen's list takes the
            // press.
            if (!object->HitTest(width, height, x, y))
                continue;
            m_pressed = true;
            m_screen = screen;
            m_object = object;
            object->OnPress();
            return true;
        }
        return false;
    case SKIN_MOUSE_LEFT_UP: {
        if (!m_pressed || m_screen != screen)
            return false;
        SkinScreenObject *object = m_object;
        // The click may switch screens or run actions that report; the record is cleared after,
        // as the release belongs to this press.
        if (object->HitTest(width, height, x, y))
            object->OnClick();
        // If the click cleared or replaced the record, the object may no longer exist and must not
        // be touched.
        if (m_pressed && m_object == object) {
            Clear();
            object->OnRelease();
        }
        return true;
    }
    case SKIN_MOUSE_MOTION:
        if (!m_pressed || m_screen != screen)
            return false;
        // The pressed object gets the movement even when the pointer has left it. The position
        // comes before the size here, the reverse of HitTest.
        m_object->ApplyMapping(x, y, width, height);
        return true;
    default:
        return false;
    }
}
