#include "morvex/skinset/skinset.h"

#include "base/archive/parchive.h"
#include "morvex/skinset/skinscreen.h"
#include "morvex/skinset/skinscreenobject.h"

// Not loaded yet: the player opens nothing and draws nothing until its pieces land.

SkinScreen::SkinScreen() = default;
SkinScreen::~SkinScreen() = default;
ScreenTransition::~ScreenTransition() = default;

SkinSet::SkinSet() : m_animation(*this) {}
SkinSet::~SkinSet() = default;

bool SkinSet::Open(PArchive &, const PString &, const PString &, bool)
{
    return false;
}

void SkinSet::Close() {}
int32_t SkinSet::Save(PArchive &) { return SKINSET_SAVE_NOTHING; }
void SkinSet::RefreshLiveValues() {}
void SkinSet::Render(cairo_t *, int32_t, int32_t) {}
bool SkinSet::OnMouseEvent(int32_t, int32_t, int32_t, int32_t, int32_t) { return false; }
bool SkinSet::OnHotKey(int32_t) { return false; }
int32_t SkinSet::KeyEventToHotKey(int32_t, bool, bool, bool) { return 0; }
int32_t SkinSet::ParseHotKey(const PString &) { return 0; }
void SkinSet::SetClock(Clock clock) { m_clock = std::move(clock); }
int64_t SkinSet::Now() const { return 0; }
