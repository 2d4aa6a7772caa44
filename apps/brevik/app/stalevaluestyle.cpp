#include "brevik/app/stalevaluestyle.h"

#include <wx/intl.h>

#include "brevik/app/pidfreshness.h"
#include "pgraphics/pgcontrast.h"

namespace {

// Past this an age reads in minutes.
constexpr int64_t kSecondsShownUpTo = 120;
// How far the text moves toward its background before its contrast is brought back.
constexpr double kDimShare = 0.5;

unsigned char Mix(unsigned char from, unsigned char to)
{
    return static_cast<unsigned char>(from + (to - from) * kDimShare + 0.5);
}

} // namespace

wxString StaleAgeText(int64_t ageMs)
{
    const int64_t seconds = ageMs > 0 ? ageMs / 1000 : 0;
    // The translated words are text, never the format.
    if (seconds < kSecondsShownUpTo)
        return wxString::Format(wxS("%lld %s"), static_cast<long long>(seconds), _("s old"));
    return wxString::Format(wxS("%lld %s"), static_cast<long long>(seconds / 60), _("min old"));
}

wxColour StaleTextColour(const wxColour &text, const wxColour &background)
{
    const wxColour dimmed(Mix(text.Red(), background.Red()), Mix(text.Green(), background.Green()),
                          Mix(text.Blue(), background.Blue()), text.Alpha());
    return PGReadableOn(dimmed, background, kPGTextContrast);
}

bool IsCapturedValueStale(const PString &uniqueId, int64_t *ageMs)
{
    return CapturePidFreshness().IsStaleNow(uniqueId, ageMs);
}
