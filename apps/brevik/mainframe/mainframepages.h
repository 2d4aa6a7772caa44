#pragma once
// The main window folder's own pages in the page registry: the five start pages, the console and
// the unit-format settings. The program's start calls it once.
void RegisterMainFramePages();
