/*
 * Checks the lookup from status code to text: a table of exact texts with entries from 0 to 1207,
 * a sweep over unassigned ranges that must give the fallback text, and a repeated lookup that must
 * give equal results.
 */
#include "obdii/obdiistatus.h"

#include "base/text/pstring.h"

#include <gtest/gtest.h>

namespace {

std::u16string Text(ObdiiStatus code)
{
    return ObdiiGetStatusText(code);
}

} // namespace

TEST(StatusCodes, KnownTextsOfEveryBlock)
{
    const struct {
        ObdiiStatus code;
        const char16_t *text;
    } cases[] = {
        {0, u"Success."},
        {10, u"Error."},
        {15, u"Recursive call."},
        {58, u"Not created."},
        {72, u"Error - the vehicle must NOT be moving or running to use this feature."},
        {107, u"OBD-II interface is not connected."},
        {117, u"Re-establishing OBD-II connection."},
        {201, u"No OBD-II response. Try increasing the OBD-II response timeout."},
        {307, u"Error instanciating database."},
        {410, u"Invalid parameter type."},
        {602, u"Error: environment variable type is not number."},
        {710, u"Logging is already started."},
        {804, u"Aux input data not ready."},
        {902, u"Module info data type not found."},
        {1008, u"Plugin is already loaded."},
        {1100, u"Invalid O2 sensor number."},
        {1200, u"Error creating Telvar server."},
        {1207, u"General Telvar error."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.code), c.text) << c.code;
}

TEST(StatusCodes, GapsAndOutOfRangeReadUnknown)
{
    // Both ends are inclusive, so {2, 9} walks 2 to 9. Codes between two ranges, such as 80, are
    // not checked here. Giving a code inside a range its own text means splitting that range.
    const ObdiiStatus gaps[][2] = {{2, 9},     {16, 49},   {59, 69},     {73, 79},    {81, 99},
                                   {118, 199}, {208, 299}, {313, 399},   {411, 599},  {603, 699},
                                   {711, 799}, {805, 899}, {903, 999},   {1009, 1099}, {1101, 1199},
                                   {1208, 5000}};
    for (const auto &gap : gaps)
        for (ObdiiStatus code = gap[0]; code <= gap[1]; ++code)
            ASSERT_EQ(Text(code), u"Unknown error.") << code;
    // The largest 32-bit code must fall back too, so the code cannot serve as an unchecked table
    // index.
    EXPECT_EQ(Text(0xFFFFFFFFu), u"Unknown error.");
}

TEST(StatusCodes, TextIsStatic)
{
    // Calls the lookup directly, because Text() would copy both results and compare characters
    // alone.
    EXPECT_EQ(ObdiiGetStatusText(12), ObdiiGetStatusText(12));
}
