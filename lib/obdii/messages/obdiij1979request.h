#pragma once
// The one exchange the J1979 monitor and oxygen-sensor reads share: a functional request to all
// ECUs and the primary ECU's answer to it.
#include <cstdint>
#include <initializer_list>

#include "obdii/obdiistatus.h"

class ObdiiInstance;
class ObdiiMessage;

// Sends the data bytes with the standard OBD-II protocols and takes the primary ECU's answer
// (another ECU's when the primary one stays silent): 200 not sent, 201 not answered, 203 refused.
ObdiiStatus J1979Exchange(ObdiiInstance *instance, std::initializer_list<uint8_t> data,
                          ObdiiMessage &reply);
