#pragma once
// The four 16 by 16 pictures of the connection page's module tree, drawn here with transparent
// backgrounds: a black chip (a module), a bar code (a VIN), a grey chip (a calibration id) and a
// grey chip with a green tick (a calibration verification number).
#include <wx/image.h>

wxImage DrawModuleChipImage();
wxImage DrawBarCodeImage();
wxImage DrawCalibrationIdImage();
wxImage DrawCalibrationCheckImage();
