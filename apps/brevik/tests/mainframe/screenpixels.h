#pragma once
// The display's pixels, read from the X server: shared with the widget library's tests.
#include "support/screenpixels.h"
