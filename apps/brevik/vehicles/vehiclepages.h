#pragma once
// The vehicle folder's pages in the page registry: vehicle settings, vehicle and owner
// information and the parameter configuration. The program's start calls it once.
void RegisterVehiclePages();
