#pragma once
// While a capture runs the window loop turns over a hundred times a second (frames, refreshes,
// paints), and after every turn the toolkit would send an update-UI event to every window, each
// climbing to the main window's long event table. During a capture the commands' states are
// brought up to date at most every kCaptureUpdateUiMs instead (menus still update as they open);
// otherwise after every turn, as the toolkit does by default.
constexpr long kCaptureUpdateUiMs = 100;

// Sets the toolkit's update-UI interval for whether a capture runs.
void PaceUpdateUi(bool capturing);
