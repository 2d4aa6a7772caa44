#pragma once
// One animated screen switch: an effect drawn between an old and a new screen image (cairo image
// surfaces, one reference each) over a duration. Times are milliseconds of the caller's clock.
#include <cairo.h>
#include <cstdint>

#include "base/text/pstring.h"

enum : int32_t {
    SKIN_EFFECT_UNKNOWN = 0,
    SKIN_EFFECT_NONE = 1,
    SKIN_EFFECT_SLIDE_LEFT = 2,
    SKIN_EFFECT_SLIDE_RIGHT = 3,
    SKIN_EFFECT_SLIDE_UP = 4,
    SKIN_EFFECT_SLIDE_DOWN = 5,
    SKIN_EFFECT_CROSS_FADE = 6,
    SKIN_EFFECT_SWAP_FADE = 7,
    SKIN_EFFECT_FADE_OUT = 8,
    SKIN_EFFECT_FADE_IN = 9,
    SKIN_EFFECT_ROUND_SHUTTER = 10,
    SKIN_EFFECT_SQUARE_SHUTTER = 11,
};

constexpr uint32_t kSkinTransitionDurationMs = 500;
constexpr uint32_t kSkinTransitionMaxDurationMs = 5000;

class ScreenTransition {
public:
    ScreenTransition() = default;
    ~ScreenTransition();
    ScreenTransition(const ScreenTransition &) = delete;
    ScreenTransition &operator=(const ScreenTransition &) = delete;

    // The effect number of a name (without regard to case); 0 for a name not in the table.
    static int32_t LookupEffect(const PString &name);

    void Start(int32_t effect, uint32_t duration, cairo_surface_t *oldImage, cairo_surface_t *newImage,
               int64_t now);
    void Draw(cairo_t *cr, int32_t width, int32_t height, int64_t now);
    // Draws one frame at an eased progress p (0..1) directly.
    void DrawAt(cairo_t *cr, int32_t width, int32_t height, double p);
    // True (and the images released) once now has reached the end time.
    bool IsFinished(int64_t now);
    void Release();
    // Mode 2 eases: sin(90 degrees * p). A result that is not finite counts as 1.
    double GetProgress(int32_t mode, int64_t now) const;
    static double Ease(double p);

    int32_t GetEffect() const { return m_effect; }
    uint32_t GetDuration() const { return m_duration; }
    bool HoldsImages() const { return m_oldImage || m_newImage; }

private:
    void DrawSlide(cairo_t *cr, int32_t width, int32_t height, double p);
    void DrawFade(cairo_t *cr, int32_t width, int32_t height, double p);
    void DrawShutter(cairo_t *cr, int32_t width, int32_t height, double p);

    int32_t m_effect = 0;
    cairo_surface_t *m_oldImage = nullptr;
    cairo_surface_t *m_newImage = nullptr;
    int64_t m_start = 0;
    int64_t m_end = 0;
    uint32_t m_duration = 0;
};
