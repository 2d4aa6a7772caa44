#pragma once
// Asks the worker to detect the modules of the selected vehicle, starting from the module
// document stored for it in the fleet database (an empty one when none).
void RequestVehicleInfoDetection();
// The same request under the name the main window's result handling uses.
void PostDetectVehicleInfoRequest();
