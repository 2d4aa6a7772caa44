#pragma once
// The data views folder's pages in the page registry: the data view, the alerts and the data
// map page (with its place in configurations). The program's start calls it once.
void RegisterDataViewPages();
