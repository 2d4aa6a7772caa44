#include "obdii/obdiipidvalue.h"
