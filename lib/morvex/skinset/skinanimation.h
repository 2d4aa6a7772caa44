#pragma once
// The skin set's part of a screen switch: Prepare stores the effect and both screens; the next
// frame renders both screens once into images of the panel size and starts the transition, and
// every frame after draws it.
#include <cairo.h>
#include <cstdint>

#include "base/text/pstring.h"
#include "morvex/skinset/screentransition.h"

class SkinScreen;
class SkinSet;

class SkinAnimation {
public:
    explicit SkinAnimation(SkinSet &owner) : m_owner(owner) {}

    // The effect number of a name; 0 adds "Unknown animation type: %s" to the owner's messages.
    int32_t LookupType(const PString &name);
    void Prepare(int32_t effect, uint32_t duration, SkinScreen *oldScreen, SkinScreen *newScreen);
    void Render(cairo_t *cr, int32_t width, int32_t height);
    bool IsFinished();
    // Drops a prepared or running animation (its screens may be about to go).
    void Clear();
    bool IsPending() const { return m_pending; }
    ScreenTransition &GetTransition() { return m_transition; }

private:
    cairo_surface_t *RenderScreenImage(SkinScreen *screen, cairo_t *cr, int32_t width, int32_t height);

    SkinSet &m_owner;
    ScreenTransition m_transition;
    bool m_pending = false;
    int32_t m_effect = 0;
    uint32_t m_duration = 0;
    SkinScreen *m_oldScreen = nullptr;
    SkinScreen *m_newScreen = nullptr;
};
