/*
 * Draws single frames of an animated switch between two cairo images, given an effect number and a
 * progress value. Start takes hold of the images and fixes the time span, Draw turns the clock
 * into an eased progress, and DrawAt passes that to the slide, fade or shutter routine according
 * to the range the effect number falls in. IsFinished drops the images when it answers true, so a
 * Draw after that paints plain black until the next Start.
 */
#include "morvex/skinset/screentransition.h"

#include <cmath>

#include "pgraphics/pgpath.h"

namespace {

struct EffectName {
    const char16_t *name;
    int32_t effect;
};

// A skin that spells out "Unknown" gets the same number as a name that is not listed, so callers
// cannot tell the two apart.
const EffectName kEffects[] = {
    {u"", SKIN_EFFECT_UNKNOWN},
    {u"Unknown", SKIN_EFFECT_UNKNOWN},
    {u"None", SKIN_EFFECT_NONE},
    {u"SlideLeft", SKIN_EFFECT_SLIDE_LEFT},
    {u"SlideRight", SKIN_EFFECT_SLIDE_RIGHT},
    {u"SlideUp", SKIN_EFFECT_SLIDE_UP},
    {u"SlideDown", SKIN_EFFECT_SLIDE_DOWN},
    {u"CrossFade", SKIN_EFFECT_CROSS_FADE},
    {u"SwapFade", SKIN_EFFECT_SWAP_FADE},
    {u"FadeOut", SKIN_EFFECT_FADE_OUT},
    {u"FadeIn", SKIN_EFFECT_FADE_IN},
    {u"RoundShutter", SKIN_EFFECT_ROUND_SHUTTER},
    {u"SquareShutter", SKIN_EFFECT_SQUARE_SHUTTER},
};

constexpr double kPi = 3.14159265358979323846;

void PaintImage(cairo_t *cr, cairo_surface_t *image, double alpha)
{
    cairo_set_source_surface(cr, image, 0, 0);
    if (alpha >= 1.0)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
}

void PaintBlack(cairo_t *cr, double alpha)
{
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint_with_alpha(cr, alpha);
}

void FillImageAt(cairo_t *cr, cairo_surface_t *image, int32_t x, int32_t y, int32_t width, int32_t height)
{
    cairo_set_source_surface(cr, image, x, y);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
}

// Rounds toward zero: 7.5 gives 7 and -2.5 gives -2. The finite test comes first because
// converting NaN or infinity to an integer is undefined.
int32_t Truncate(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int32_t(std::trunc(value));
}

} // namespace

ScreenTransition::~ScreenTransition()
{
    Release();
}

int32_t ScreenTransition::LookupEffect(const PString &name)
{
    for (const EffectName &entry : kEffects)
        if (name.CompareNoCase(entry.name) == 0)
            return entry.effect;
    return SKIN_EFFECT_UNKNOWN;
}

// Nulling both pointers lets Start, IsFinished and the destructor all come through here without
// dropping a reference twice.
void ScreenTransition::Release()
{
    if (m_oldImage)
        cairo_surface_destroy(m_oldImage);
    if (m_newImage)
        cairo_surface_destroy(m_newImage);
    m_oldImage = nullptr;
    m_newImage = nullptr;
}

// Takes references of its own, so the caller still has to drop the ones it holds. Either image may
// be null.
void ScreenTransition::Start(int32_t effect, uint32_t duration, cairo_surface_t *oldImage,
                             cairo_surface_t *newImage, int64_t now)
{
    m_effect = effect;
    Release();
    m_oldImage = oldImage ? cairo_surface_reference(oldImage) : nullptr;
    m_newImage = newImage ? cairo_surface_reference(newImage) : nullptr;
    m_duration = duration > kSkinTransitionMaxDurationMs ? kSkinTransitionMaxDurationMs : duration;
    // With an end time of 0, IsFinished answers true at any clock value from 0 up and lets go of
    // the images taken above.
    if (effect == SKIN_EFFECT_NONE) {
        m_start = m_end = 0;
        m_duration = 0;
        return;
    }
    m_start = now;
    m_end = now + int64_t(m_duration);
}

bool ScreenTransition::IsFinished(int64_t now)
{
    if (now < m_end)
        return false;
    Release();
    return true;
}

// The cosine of 90p - 90 degrees is the sine of 90p degrees, which moves fast at first and slows
// toward the end: p = 0.5 gives about 0.707.
double ScreenTransition::Ease(double p)
{
    double eased = std::cos((90.0 * p - 90.0) * kPi / 180.0);
    return std::isfinite(eased) ? eased : 1.0;
}

double ScreenTransition::GetProgress(int32_t mode, int64_t now) const
{
    // A frame that comes late is held at the end time, so progress does not pass 1.
    if (now > m_end)
        now = m_end;
    // For a duration of 0 the capped time equals the start, and 0 / 0 gives NaN. That passes
    // through the cosine and becomes 1 in the return, the end of the effect.
    double p = double(now - m_start) / double(m_duration);
    if (mode == 2)
        p = std::cos((90.0 * p - 90.0) * kPi / 180.0);
    return std::isfinite(p) ? p : 1.0;
}

void ScreenTransition::Draw(cairo_t *cr, int32_t width, int32_t height, int64_t now)
{
    DrawAt(cr, width, height, GetProgress(2, now));
}

void ScreenTransition::DrawAt(cairo_t *cr, int32_t width, int32_t height, double p)
{
    // With an image missing there is nothing to blend, so effect and progress are ignored.
    if (!m_oldImage || !m_newImage) {
        if (m_oldImage)
            PaintImage(cr, m_oldImage, 1.0);
        else if (m_newImage)
            PaintImage(cr, m_newImage, 1.0);
        else
            PaintBlack(cr, 1.0);
        return;
    }
    // With both images present, the effects below the slides leave the target untouched. This test
    // and the ones below rely on the numeric order of the constants: slides 2 to 5, fades 6 to 9,
    // shutters 10 and 11.
    if (m_effect < SKIN_EFFECT_SLIDE_LEFT || m_effect > SKIN_EFFECT_SQUARE_SHUTTER)
        return;
    // Under the identity matrix the images land at device coordinates whatever the caller had set.
    // The save and restore pair also undoes the clip and fill rule that DrawShutter leaves behind.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    if (m_effect <= SKIN_EFFECT_SLIDE_DOWN)
        DrawSlide(cr, width, height, p);
    else if (m_effect <= SKIN_EFFECT_FADE_IN)
        DrawFade(cr, width, height, p);
    else
        DrawShutter(cr, width, height, p);
    cairo_restore(cr);
}

// Both images move by the same distance, one leaving as the other enters. For width 10 and p =
// 0.25, a slide to the left puts the old image at -2 and the new one at 7.
void ScreenTransition::DrawSlide(cairo_t *cr, int32_t width, int32_t height, double p)
{
    const double w = width;
    const double h = height;
    int32_t oldX = 0, oldY = 0, newX = 0, newY = 0;
    switch (m_effect) {
    case SKIN_EFFECT_SLIDE_LEFT:
        oldX = Truncate(-p * w);
        newX = Truncate(w - p * w);
        break;
    case SKIN_EFFECT_SLIDE_RIGHT:
        oldX = Truncate(p * w);
        newX = Truncate(p * w) - width;
        break;
    case SKIN_EFFECT_SLIDE_UP:
        oldY = Truncate(-p * h);
        newY = Truncate(h - p * h);
        break;
    default:
        oldY = Truncate(p * h);
        newY = Truncate(p * h - h);
        break;
    }
    // The new image goes on last: rounding can make the two overlap by a pixel, as in the example
    // where the old one still reaches to 8, and the new one then covers it.
    FillImageAt(cr, m_oldImage, oldX, oldY, width, height);
    FillImageAt(cr, m_newImage, newX, newY, width, height);
}

void ScreenTransition::DrawFade(cairo_t *cr, int32_t, int32_t, double p)
{
    switch (m_effect) {
    case SKIN_EFFECT_CROSS_FADE:
        PaintImage(cr, m_oldImage, 1.0 - p);
        PaintImage(cr, m_newImage, p);
        break;
    // Goes through black: at p = 0.25 the old image is half darkened, at 0.5 all is black, and at
    // 0.75 the new image is half darkened. The image changes just past the black point, so the
    // change itself is not seen.
    case SKIN_EFFECT_SWAP_FADE:
        if (p <= 0.5) {
            PaintImage(cr, m_oldImage, 1.0);
            PaintBlack(cr, 2.0 * p);
        } else {
            PaintImage(cr, m_newImage, 1.0);
            PaintBlack(cr, 1.0 - 2.0 * (p - 0.5));
        }
        break;
    // The new image plays no part here; the effect ends in full black.
    case SKIN_EFFECT_FADE_OUT:
        PaintImage(cr, m_oldImage, 1.0);
        PaintBlack(cr, p);
        break;
    default:
        PaintImage(cr, m_newImage, 1.0);
        PaintBlack(cr, 1.0 - p);
        break;
    }
}

void ScreenTransition::DrawShutter(cairo_t *cr, int32_t width, int32_t height, double p)
{
    const bool round = m_effect == SKIN_EFFECT_ROUND_SHUTTER;
    const double f = round ? 0.66 : 0.5;
    // The opening shrinks to nothing at p = 0.5 and then grows again. For the square shutter, p =
    // 0.25 gives r = 0.25, an opening half as wide and half as high as the screen.
    const double r = p < 0.5 ? f * (1.0 - 2.0 * p) : f * (2.0 * p - 1.0);
    PaintImage(cr, p < 0.5 ? m_oldImage : m_newImage, 1.0);
    const double w = width;
    const double h = height;
    // The outer rectangle runs one way and the opening the other, so with the non-zero rule
    // the opening is a hole in what turns black.
    cairo_new_path(cr);
    // The outer rectangle lies one unit beyond each side, which keeps its own edges out of the
    // picture.
    cairo_move_to(cr, -1, -1);
    cairo_line_to(cr, -1, h + 1);
    cairo_line_to(cr, w + 1, h + 1);
    cairo_line_to(cr, w + 1, -1);
    cairo_close_path(cr);
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    const double rx = r * w;
    const double ry = r * h;
    if (round) {
        PGDrawEllipse(cr, cx, cy, rx, ry);
    } else {
        cairo_move_to(cr, cx - rx, cy - ry);
        cairo_line_to(cr, cx + rx, cy - ry);
        cairo_line_to(cr, cx + rx, cy + ry);
        cairo_line_to(cr, cx - rx, cy + ry);
        cairo_close_path(cr);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The path becomes a clip, so the full paint that follows blackens only what lies outside the
    // opening.
    cairo_clip(cr);
    PaintBlack(cr, 1.0);
}
