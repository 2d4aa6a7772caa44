// Frames made from identifier-and-frame records, as the Ozen and AutoTap devices deliver them.
#include <gtest/gtest.h>

#include <vector>

#include "obdii/interfaces/obdiicanframerecord.h"

namespace {

std::vector<uint8_t> Of(const PArrayUint8 &bytes)
{
    return std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetCount());
}

} // namespace

TEST(CanFrameRecord, PciKindsLengthsAndHeaders)
{
    const uint8_t id11[] = {0x07, 0xE8};
    const uint8_t id29[] = {0x18, 0xDA, 0xF1, 0x10};
    // The high half of the first byte gives the kind of frame. 02 is a single frame, kept as kind
    // 0 with length 2. A first frame has a 12-bit length, so 11 02 gives 0x102 = 258. A following
    // frame such as 21 keeps its whole byte and has length 0. A first frame cut off after one byte
    // gets length 0 and no data.
    struct Case {
        std::vector<uint8_t> frame;
        uint8_t pci;
        uint16_t length;
        std::vector<uint8_t> data;
    } cases[] = {
        {{0x02, 0x41, 0x00}, 0x00, 2, {0x41, 0x00}},
        {{0x10, 0x0A, 0x49, 0x02}, 0x10, 10, {0x49, 0x02}},
        {{0x11, 0x02, 0x49}, 0x11, 258, {0x49}},
        {{0x21, 0x55, 0x66}, 0x21, 0, {0x55, 0x66}},
        {{0x30, 0x00}, 0x00, 0, {0x00}},
        {{0x10}, 0x10, 0, {}},
    };
    for (const Case &c : cases) {
        OBDII_CAN_FRAME frame =
            MakeCanFrameFromRecord(id11, 2, c.frame.data(), static_cast<uint32_t>(c.frame.size()));
        // A two-byte identifier is padded with zeros on the left to four bytes; a four-byte one is
        // kept as it is.
        EXPECT_EQ((std::vector<uint8_t>{0x00, 0x00, 0x07, 0xE8}), Of(frame.headerBytes));
        EXPECT_EQ(c.pci, frame.pciByte);
        EXPECT_EQ(c.length, frame.length);
        EXPECT_EQ(c.data, Of(frame.dataBytes));
    }
    const uint8_t single[] = {0x01, 0x44};
    OBDII_CAN_FRAME extended = MakeCanFrameFromRecord(id29, 4, single, 2);
    EXPECT_EQ(std::vector<uint8_t>(id29, id29 + 4), Of(extended.headerBytes));
    // A null frame pointer is accepted along with size 0.
    OBDII_CAN_FRAME empty = MakeCanFrameFromRecord(id11, 2, nullptr, 0);
    EXPECT_EQ(0u, empty.dataBytes.GetCount());
}
