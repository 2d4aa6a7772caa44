/*
 * Checks how two vehicle records, VehiclePidInfo and VehicleModuleInfo, behave when edited, saved
 * to XML text and loaded back. The tests look both at what the getters return and at the saved
 * text, since the text shows which elements exist and how they nest. An ASSERT guards the steps
 * that later lines depend on, while an EXPECT lets the test run on. Every test builds its own
 * records, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/text/pstringconv.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"
#include "obdii/pids/vehiclepidinfo.h"

namespace {

std::string Text(const PString &text)
{
    // The std::string copies the characters before the temporary UTF-8 buffer dies at the end of
    // this statement.
    return WideToUtf8String(text.GetData()).GetData();
}

TEST(VehiclePidInfoTest, ValidatedSystemsAreKeptOnceAndFoundIgnoringCase)
{
    VehiclePidInfo info;
    info.AddValidatedSystem(u"OBDII_GENERIC");
    info.AddValidatedSystem(u"OBDII_GENERIC");
    // A spelling that differs only in case counts as a duplicate, so four calls leave two entries
    // and FORD_CAN sits at index 1.
    info.AddValidatedSystem(u"obdii_generic");
    info.AddValidatedSystem(u"FORD_CAN");
    PArrayString systems = info.GetValidatedSystems();
    ASSERT_EQ(2u, systems.GetCount());
    EXPECT_TRUE(*systems.GetAt(1) == u"FORD_CAN");
    EXPECT_TRUE(info.IsSystemValidated(u"obdii_generic"));
    EXPECT_FALSE(info.IsSystemValidated(u"GM_CAN"));
}

TEST(VehiclePidInfoTest, TheSettingsElementIsMadeOnAClearedRecordAndSurvivesAText)
{
    VehiclePidInfo info;
    const std::string cleared = Text(info.SaveToText());
    EXPECT_NE(std::string::npos, cleared.find("<root_element"));
    EXPECT_EQ(std::string::npos, cleared.find("pid_info_v1"));
    // The getter has a side effect: it creates the settings element and its container, neither of
    // which a new record has.
    ASSERT_NE(nullptr, info.GetPidSettingsElement());
    const std::string text = Text(info.SaveToText());
    const size_t container = text.find("<pid_info_v1>");
    ASSERT_NE(std::string::npos, container) << text;
    // Searching from the container's offset shows that the settings element comes after the
    // container's opening tag, not merely somewhere in the text.
    EXPECT_NE(std::string::npos, text.find("<pid_settings", container));

    info.AddValidatedSystem(u"OBDII_GENERIC");
    VehiclePidInfo copy;
    ASSERT_TRUE(copy.LoadFromText(info.SaveToText()));
    EXPECT_TRUE(copy.IsSystemValidated(u"OBDII_GENERIC"));
}

TEST(VehiclePidInfoTest, AnyFirstElementServesAsRootAndBadTextsClear)
{
    VehiclePidInfo info;
    ASSERT_TRUE(info.LoadFromText(u"<other><pid_info_v1><validated_systems><system>X</system>"
                                  u"</validated_systems></pid_info_v1></other>"));
    EXPECT_TRUE(info.IsSystemValidated(u"x"));
    for (const char16_t *bad : {u"", u"<root_element><pid_info_v1>", u"plain words"}) {
        // Gives the record something to lose before each bad load, so the comparison with a new
        // record proves that a failed load empties it.
        info.AddValidatedSystem(u"Y");
        EXPECT_FALSE(info.LoadFromText(bad));
        VehiclePidInfo cleared;
        EXPECT_EQ(Text(cleared.SaveToText()), Text(info.SaveToText()));
        EXPECT_EQ(0u, info.GetValidatedSystems().GetCount());
    }
}

TEST(VehicleModuleInfoEdgeTest, UpperCaseAddressesMissingAttributesAndAnyRoot)
{
    VehicleModuleInfo info;
    ASSERT_TRUE(info.LoadFromText(
        u"<stored><vehicle_module_info_v1><ecu_list>"
        u"<ecu module_address=\"7E8\" module_name=\"ECM\" protocol=\"6\">"
        u"<ecu_data_info data_type=\"2\"/></ecu></ecu_list></vehicle_module_info_v1></stored>"));
    // The address attribute is read as hexadecimal, so the text 7E8 becomes 0x7E8, which is 2024.
    EXPECT_TRUE(info.HasEcu(0x7E8));
    EXPECT_EQ(0x7E8u, info.GetEcuAddress(0));
    // Starts at a value the text doesn't hold, so the 2 below can only come from GetEcuData.
    uint32_t type = 9;
    PString name;
    PString value;
    ASSERT_TRUE(info.GetEcuData(0x7E8, 0, type, name, value));
    EXPECT_EQ(2u, type);
    EXPECT_EQ("Unknown", Text(name));
    EXPECT_EQ("None", Text(value));
    // Reading added the missing attributes.
    EXPECT_NE(std::string::npos, Text(info.SaveToText()).find("data_value=\"None\""));

    // Adding a known address again replaces the module name but keeps the stored protocol: it
    // stays 6 and doesn't become 0x99.
    info.AddEcu(0x7E8, u"Engine", 0x99);
    const std::string text = Text(info.SaveToText());
    EXPECT_NE(std::string::npos, text.find("module_name=\"Engine\" protocol=\"6\""));
    EXPECT_NE(std::string::npos, text.find("<stored>"));

    VehicleModuleInfo fresh;
    fresh.AddDetectedSystem(u"OBDII_GENERIC");
    const std::string systems = Text(fresh.SaveToText());
    const size_t container = systems.find("<vehicle_module_info_v1>");
    ASSERT_NE(std::string::npos, container);
    EXPECT_NE(std::string::npos, systems.find("<module_info_detected_systems>", container));
}

} // namespace
