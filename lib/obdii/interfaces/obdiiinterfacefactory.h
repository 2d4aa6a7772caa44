#pragma once
// Creating a vehicle interface driver from its type name ("ELM", "T16", "Autotap", "Ozen",
// "J2534", "AVT838", "AVT841", "Innovate", "GoPoint" or "goLINK", "Superchips"; compared
// ignoring case). A type whose driver is not part of this build answers like an unknown one.
#include "base/text/pstring.h"
#include "obdii/obdiistatus.h"

class ObdiiInstance;
class ObdiiInterface;

// Opens the port named by portName (the T21 USB port for "T16" on "USB" or "T21-USB-HID", the
// LM-2 USB port for "Innovate" on "INNOVATE-USB"; none for "J2534") and
// creates the driver on it, owning the port: 0 with the driver in out (given the instance), 100
// when the port cannot be opened, 112 for an unknown type (nothing is opened then).
ObdiiStatus CreateObdiiInterface(const PString &typeName, const PString &interfaceName,
                                 const PString &portName, ObdiiInstance *instance,
                                 ObdiiInterface *&out);
// The driver made with its name alone (no port), given the instance; none for an unknown type.
ObdiiInterface *NewObdiiInterfaceByTypeName(const PString &typeName, const PString &interfaceName,
                                            ObdiiInstance *instance);
