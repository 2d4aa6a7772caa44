#pragma once
// The tools folder's pages in the page registry: the dyno and the drag strip. The program's
// start calls it once.
void RegisterToolPages();
