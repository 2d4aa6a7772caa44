/*
 * Checks the list of detected systems and the way a module record travels through text. One record
 * is filled, saved and loaded into a second, which must then answer the same questions. A text
 * that cannot be read must leave nothing of the earlier content behind.
 */
#include <gtest/gtest.h>

#include "obdii/diagnostics/vehiclemoduleinfo.h"

namespace {

TEST(VehicleModuleInfoDocumentTest, DetectedSystemsAreKeptOnceIgnoringCase)
{
    VehicleModuleInfo info;
    info.AddDetectedSystem(u"OBDII_GENERIC");
    info.AddDetectedSystem(u"obdii_generic");
    info.AddDetectedSystem(u"FORD_CAN");
    PArrayString systems = info.GetDetectedSystems();
    ASSERT_EQ(2u, systems.GetCount());
    // The first spelling is the one that stays.
    EXPECT_TRUE(*systems.GetAt(0) == u"OBDII_GENERIC");
    EXPECT_TRUE(*systems.GetAt(1) == u"FORD_CAN");
    EXPECT_TRUE(info.HasDetectedSystem(u"ford_can"));
    EXPECT_FALSE(info.HasDetectedSystem(u"GM_CAN"));
}

TEST(VehicleModuleInfoDocumentTest, LoadingATextKeepsItsModulesAndSystems)
{
    VehicleModuleInfo source;
    source.AddEcu(0x7E8, u"ECM", 0x14);
    source.AddEcuData(0x7E8, 1, u"VIN", u"1FTEST");
    source.AddDetectedSystem(u"OBDII_GENERIC");

    VehicleModuleInfo copy;
    ASSERT_TRUE(copy.LoadFromText(source.SaveToText()));
    ASSERT_EQ(1u, copy.GetEcuCount());
    EXPECT_EQ(0x7E8u, copy.GetEcuAddress(0));
    EXPECT_TRUE(copy.HasEcuData(0x7E8, 1, u"VIN", u"1FTEST"));
    EXPECT_TRUE(copy.HasDetectedSystem(u"OBDII_GENERIC"));
}

TEST(VehicleModuleInfoDocumentTest, TextThatDoesNotParseLeavesAClearedRecord)
{
    for (const char16_t *text : {u"", u"<root_element><ecu_list>", u"not xml"}) {
        VehicleModuleInfo info;
        // The entry is there to be lost: without it, a failed load that cleared nothing would look
        // the same.
        info.AddEcu(0x10, u"X", 1);
        EXPECT_FALSE(info.LoadFromText(text));
        VehicleModuleInfo cleared;
        // Comparing the whole saved text also shows leftovers that the ECU count would miss.
        EXPECT_TRUE(info.SaveToText() == cleared.SaveToText());
        EXPECT_EQ(0u, info.GetEcuCount());
    }
}

} // namespace
