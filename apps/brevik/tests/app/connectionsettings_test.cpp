/*
 * Checks the connection settings as a value object and through their XML form. WriteXml builds an
 * element, a printer turns it into text, and ReadFromText parses that text and feeds it to ReadXml
 * of another object. ReadXml first returns to the reset values and then takes what the element
 * holds, so the values a new object starts with are also the result for absent children. The last
 * test counts calls of the modified handler.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "base/xml/xmlfunctions.h"
#include "brevik/documents/connectionsettings.h"

namespace {

// Parses a "connection_info_data" text and hands its element to ReadXml.
void ReadFromText(ConnectionSettings &settings, const char *xml)
{
    TiXmlDocument document;
    document.Parse(xml);
    // A failed ASSERT leaves only this helper: ReadXml is then skipped, and the calling test goes
    // on with unchanged settings.
    ASSERT_FALSE(document.Error());
    // The element belongs to the local document and dies with it on return, so the settings may
    // not hold on to it.
    settings.ReadXml(document.RootElement());
}

TEST(ConnectionSettingsTest, StartsWithTheResetValues)
{
    ConnectionSettings settings;
    EXPECT_EQ(0u, settings.GetPrimaryEcu());
    EXPECT_TRUE(settings.GetModuleInfoText().IsEmpty());
    EXPECT_TRUE(settings.GetDiagnosticSystem() == u"OBDII_GENERIC");
    EXPECT_EQ(3000u, settings.GetKeepAliveInterval());
    EXPECT_EQ(200u, settings.GetObdiiResponseTimeout());
    EXPECT_FALSE(settings.GetDisableMode09Support());
    EXPECT_EQ(0u, settings.GetMinimumBusIdleTime());
    EXPECT_EQ(200u, settings.GetElmResponseTimeout());
}

// The diagnostic system is not among the seven children written, so FORD_CAN is lost on the way
// and the copy keeps its starting value OBDII_GENERIC.
TEST(ConnectionSettingsTest, WriteAndReadBackRestoresAllButTheDiagnosticSystem)
{
    ConnectionSettings source;
    source.SetPrimaryEcu(0x7E8);
    source.SetModuleInfoText(u"<root_element><vehicle_module_info_v1/></root_element>");
    source.SetDiagnosticSystem(u"FORD_CAN");
    source.SetKeepAliveInterval(2500);
    source.SetObdiiResponseTimeout(350);
    source.SetDisableMode09Support(true);
    source.SetMinimumBusIdleTime(40);

    std::unique_ptr<TiXmlElement> element = source.WriteXml();
    ASSERT_TRUE(element);
    EXPECT_STREQ("connection_info_data", element->Value());
    const char *order[] = {"primary_ecu", "vehicle_module_info_v1", "iso_kwp_keep_alive_interval",
                           "obdii_response_timeout", "disable_mode_09_support",
                           "minimum_vehicle_bus_idle_time", "elm_response_timeout"};
    const TiXmlElement *child = element->FirstChildElement();
    for (const char *name : order) {
        // Has to be an ASSERT, because the next line dereferences child.
        ASSERT_NE(nullptr, child) << name;
        EXPECT_STREQ(name, child->Value());
        child = child->NextSiblingElement();
    }
    // After the seven expected names no further child may follow, so a newly written element must
    // be added to the list above at its place.
    EXPECT_EQ(nullptr, child);
    EXPECT_STREQ("yes", element->FirstChildElement("disable_mode_09_support")->GetText());

    // Through a real document text, as the configuration file stores it.
    TiXmlPrinter printer;
    element->Accept(&printer);
    ConnectionSettings copy;
    ReadFromText(copy, printer.CStr());
    EXPECT_EQ(0x7E8u, copy.GetPrimaryEcu());
    EXPECT_TRUE(copy.GetModuleInfoText() == source.GetModuleInfoText());
    EXPECT_EQ(2500u, copy.GetKeepAliveInterval());
    EXPECT_EQ(350u, copy.GetObdiiResponseTimeout());
    EXPECT_TRUE(copy.GetDisableMode09Support());
    EXPECT_EQ(40u, copy.GetMinimumBusIdleTime());
    EXPECT_EQ(200u, copy.GetElmResponseTimeout());
    EXPECT_TRUE(copy.GetDiagnosticSystem() == u"OBDII_GENERIC");
}

// The values 900 and 0x10 set beforehand must not survive a read that lacks their elements; they
// fall back to 200 and 0, and only the interval comes from the text.
TEST(ConnectionSettingsTest, ReadingKeepsDefaultsForMissingChildrenAndResetsFirst)
{
    ConnectionSettings settings;
    settings.SetObdiiResponseTimeout(900);
    settings.SetPrimaryEcu(0x10);
    ReadFromText(settings, "<connection_info_data><iso_kwp_keep_alive_interval>4000"
                           "</iso_kwp_keep_alive_interval></connection_info_data>");
    EXPECT_EQ(200u, settings.GetObdiiResponseTimeout());
    EXPECT_EQ(0u, settings.GetPrimaryEcu());
    EXPECT_EQ(4000u, settings.GetKeepAliveInterval());

    settings.SetKeepAliveInterval(1234);
    // A null element is allowed and amounts to a plain reset: 1234 becomes 3000 again.
    settings.ReadXml(nullptr);
    EXPECT_EQ(3000u, settings.GetKeepAliveInterval());
}

TEST(ConnectionSettingsTest, OnlyTheExactTextYesDisablesMode09)
{
    const struct {
        const char *text;
        bool disabled;
    } cases[] = {{"yes", true}, {"YES", false}, {"1", false}, {"no", false}, {"", false}};
    // Each case gets a new object, so a "yes" read earlier cannot carry over. The last case gives
    // an element without any text child.
    for (const auto &c : cases) {
        ConnectionSettings settings;
        std::string xml = std::string("<connection_info_data><disable_mode_09_support>") +
                          c.text + "</disable_mode_09_support></connection_info_data>";
        ReadFromText(settings, xml.c_str());
        EXPECT_EQ(c.disabled, settings.GetDisableMode09Support()) << c.text;
    }
}

TEST(ConnectionSettingsTest, OnlyARealChangeMarksTheConfigurationModified)
{
    ConnectionSettings settings;
    int changes = 0;
    settings.SetModifiedHandler([&changes] { ++changes; });

    // These four calls pass the values the object already has, so the handler stays silent.
    settings.SetKeepAliveInterval(3000);
    settings.SetDiagnosticSystem(u"OBDII_GENERIC");
    settings.SetModuleInfoText(u"");
    settings.SetDisableMode09Support(false);
    EXPECT_EQ(0, changes);

    settings.SetKeepAliveInterval(4000);
    EXPECT_EQ(1, changes);
    settings.SetDiagnosticSystem(u"obdii_generic"); // texts compare exactly
    EXPECT_EQ(2, changes);
    settings.SetPrimaryEcu(0x7E8);
    settings.SetObdiiResponseTimeout(100);
    settings.SetDisableMode09Support(true);
    settings.SetMinimumBusIdleTime(5);
    settings.SetModuleInfoText(u"x");
    // Five setters with new values, one call each, on top of the 2 counted before.
    EXPECT_EQ(7, changes);
}

} // namespace
