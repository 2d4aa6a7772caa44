#pragma once
// The settings shared by the sliders over the frames of the current log (the Data Control
// Panel's and the full-screen tool bar's).
class wxSlider;

// Brings a frame slider to the log: the range 0 to last, the position, a line of one frame and
// the page given. Only what changed is set: every set goes through the toolkit's adjustment and
// its signals, and the pages refresh many times a second while a capture runs.
void SetFrameSlider(wxSlider &slider, int last, int position, int pageSize);
