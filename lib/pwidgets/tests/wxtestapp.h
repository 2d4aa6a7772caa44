#pragma once
// What the widget-library tests know of their toolkit application (wxtestmain.cpp).

// True when the GUI toolkit runs (a display is there); window tests skip themselves otherwise.
bool IsGuiAvailable();
// Lets the toolkit handle what is queued: window events, paints, pending calls.
void DispatchPendingGuiEvents();
