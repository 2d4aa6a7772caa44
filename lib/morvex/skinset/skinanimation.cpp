/*
 * Connects the skin set's screens and clock to a ScreenTransition. Prepare only records the
 * request; the first Render after it draws both screens into images, starts the transition and
 * forgets the screens, and later frames need the images alone.
 */
#include "morvex/skinset/skinanimation.h"

#include "morvex/skinset/skinscreen.h"
#include "morvex/skinset/skinset.h"

int32_t SkinAnimation::LookupType(const PString &name)
{
    int32_t effect = ScreenTransition::LookupEffect(name);
    if (effect == SKIN_EFFECT_UNKNOWN)
        m_owner.AddMessage(PString::Format(u"Unknown animation type: %s", name.GetData()));
    return effect;
}

// The screen pointers are borrowed: both screens must live until the next Render, or Clear must be
// called before either goes.
void SkinAnimation::Prepare(int32_t effect, uint32_t duration, SkinScreen *oldScreen, SkinScreen *newScreen)
{
    m_effect = effect;
    m_duration = duration;
    m_oldScreen = oldScreen;
    m_newScreen = newScreen;
    m_pending = true;
}

void SkinAnimation::Clear()
{
    m_pending = false;
    m_oldScreen = nullptr;
    m_newScreen = nullptr;
    m_transition.Release();
}

// The caller owns the returned surface. Null means that the surface could not be created; a null
// screen still gives an image, left as cairo created it. Alpha is kept only if there is a
// background screen.
cairo_surface_t *SkinAnimation::RenderScreenImage(SkinScreen *screen, cairo_t *cr, int32_t width,
                                                  int32_t height)
{
    const cairo_content_t content =
        m_owner.GetBackgroundScreen() ? CAIRO_CONTENT_COLOR_ALPHA : CAIRO_CONTENT_COLOR;
    cairo_surface_t *image = cairo_surface_create_similar_image(
        cairo_get_target(cr), content == CAIRO_CONTENT_COLOR ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
        width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    cairo_t *context = cairo_create(image);
    if (screen)
        screen->Render(context, width, height);
    cairo_destroy(context);
    cairo_surface_flush(image);
    return image;
}

void SkinAnimation::Render(cairo_t *cr, int32_t width, int32_t height)
{
    if (m_pending) {
        cairo_surface_t *oldImage = RenderScreenImage(m_oldScreen, cr, width, height);
        cairo_surface_t *newImage = RenderScreenImage(m_newScreen, cr, width, height);
        // The clock is read after both screens are rendered, so a slow rendering does not use up
        // part of the animation. Start holds its own references, hence the two releases below.
        m_transition.Start(m_effect, m_duration, oldImage, newImage, m_owner.Now());
        if (oldImage)
            cairo_surface_destroy(oldImage);
        if (newImage)
            cairo_surface_destroy(newImage);
        m_pending = false;
        m_oldScreen = nullptr;
        m_newScreen = nullptr;
    }
    m_transition.Draw(cr, width, height, m_owner.Now());
}

bool SkinAnimation::IsFinished()
{
    // Until the first frame the transition still has the times of an earlier run, which could
    // report an end too soon.
    if (m_pending)
        return false;
    return m_transition.IsFinished(m_owner.Now());
}
