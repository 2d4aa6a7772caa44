#pragma once
// Creating an aux input from the type name the application stores ("Innovate MTS", "AEM",
// "TechEdge", "PLX", "Zeitronix", "Proceiver"; compared case-sensitively). A kind that is not
// part of this build answers like an unknown one, before any port is opened.
#include <cstdint>

#include "base/text/pstring.h"
#include "obdii/obdiistatus.h"

class ObdiiInstance;

// The type code of the name (1 to 6), or 0.
uint32_t GetObdiiAuxInputTypeCode(const PString &typeName);
// 800 for an unknown name; otherwise CreateObdiiAuxInput with the name's code.
ObdiiStatus NewObdiiAuxInputByTypeName(const PString &portName, const PString &typeName,
                                       ObdiiInstance *instance, bool asImport);
// Opens the input's port and gives the new input to the instance: as its import input (the
// previous one is deleted) or appended to its aux inputs. 800 for a code without a kind, 100 when
// the port cannot be opened.
ObdiiStatus CreateObdiiAuxInput(const PString &portName, uint32_t typeCode,
                                ObdiiInstance *instance, bool asImport);
