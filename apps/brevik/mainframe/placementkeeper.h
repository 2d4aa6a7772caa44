#pragma once
// Keeps the main window's place stored as it changes, not only at a clean exit: each move or
// resize restarts a short one-shot wait, and when the window has stood still that long the
// place is stored (a drag stores once, at its end). Nothing runs while the window stays put.
#include <functional>

#include <wx/timer.h>

class PlacementKeeper : public wxTimer
{
public:
    explicit PlacementKeeper(std::function<void()> store);
    ~PlacementKeeper() override;
    PlacementKeeper(const PlacementKeeper &) = delete;
    PlacementKeeper &operator=(const PlacementKeeper &) = delete;

    // The window moved or changed its size.
    void Changed();

private:
    void Notify() override;

    std::function<void()> m_store;
};
