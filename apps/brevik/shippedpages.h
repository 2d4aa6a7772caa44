#pragma once
// Fills the page registry with every kind of page the program ships, each window folder
// registering its own. The program's start calls it once before the main window makes its
// pages; so do the window tests' and the benchmarks' starts. Registering again changes nothing.
void RegisterShippedPages();
