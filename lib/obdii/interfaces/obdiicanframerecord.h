#pragma once
// The CAN frame of a received record that carries the CAN identifier and the frame bytes (PCI
// byte first), as adapters that pass whole frames deliver them: a 2-byte identifier gets the
// header $00 $00 in front, a 4-byte one is the header as it is. PCI: $00-$0F single frame of that
// length; $1x first frame with the 12-bit length (low nibble and the next byte, which is no data);
// $2x consecutive frame; any other value PCI $00 and length 0. The rest is data.
#include <cstdint>

#include "obdii/messages/obdiicanframehelper.h"

OBDII_CAN_FRAME MakeCanFrameFromRecord(const uint8_t *identifier, uint32_t identifierCount,
                                       const uint8_t *frame, uint32_t frameCount);
