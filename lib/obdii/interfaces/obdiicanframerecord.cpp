#include "obdii/interfaces/obdiicanframerecord.h"

OBDII_CAN_FRAME MakeCanFrameFromRecord(const uint8_t *identifier, uint32_t identifierCount,
                                       const uint8_t *frame, uint32_t frameCount)
{
    OBDII_CAN_FRAME out;
    if (identifierCount < 4) {
        for (uint32_t i = identifierCount; i < 4; ++i)
            out.headerBytes.Add(0);
    }
    for (uint32_t i = 0; i < identifierCount && i < 4; ++i)
        out.headerBytes.Add(identifier[i]);
    if (frameCount == 0)
        return out;
    uint8_t pci = frame[0];
    uint32_t dataStart = 1;
    switch (pci >> 4) {
    case 0:
        out.pciByte = 0;
        out.length = pci;
        break;
    case 1:
        out.pciByte = pci;
        out.length = static_cast<uint16_t>((pci & 0x0F) * 256 + (frameCount > 1 ? frame[1] : 0));
        dataStart = 2;
        break;
    case 2:
        out.pciByte = pci;
        out.length = 0;
        break;
    default:
        out.pciByte = 0;
        out.length = 0;
        break;
    }
    for (uint32_t i = dataStart; i < frameCount; ++i)
        out.dataBytes.Add(frame[i]);
    return out;
}
