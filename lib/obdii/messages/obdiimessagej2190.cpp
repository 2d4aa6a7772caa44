/*
 * Supplies an empty constructor and destructor; SetMode fills byte 0 afterwards.
 */
#include "obdii/messages/obdiimessagej2190.h"

ObdiiMessageJ2190::ObdiiMessageJ2190() = default;

ObdiiMessageJ2190::~ObdiiMessageJ2190() = default;
