// The lists of the settings file: PID scripts and the examples, recent dashboards, plug-in paths
// and plug-in settings, each through the real file in a home folder of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/text/pstringconv.h"
#include "base/xml/pxml.h"
#include "brevik/app/globalsettings.h"
#include "support/ownhome.h"

namespace
{

// Copies into a std::string before the temporary conversion result goes away, so the text can be
// kept and compared freely.
std::string Utf8(const PString &text)
{
    return std::string(WideToUtf8String(text.GetData()).GetData());
}

// Loading in a fresh home leaves the example scripts in m_settings. Tests that need a list of
// their own therefore call ClearPidScripts() first, while the test of the examples relies on
// finding them.
class SettingsListsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT_ in SetUp() keeps Google Test from running the test body, so no test
        // works on a store that did not load.
        ASSERT_TRUE(m_settings.Load(kGlobalSettingsRootName));
    }

    // Saves and loads the file into a new store.
    GlobalSettings &Reloaded()
    {
        // EXPECT_ and not ASSERT_, because ASSERT_ returns without a value and cannot stand in a
        // function that returns a reference.
        EXPECT_TRUE(m_settings.Save());
        // Replaces the store of an earlier call, so a reference from a previous Reloaded() must
        // not be used after the next one.
        m_reloaded = std::make_unique<GlobalSettings>();
        EXPECT_TRUE(m_reloaded->Load(kGlobalSettingsRootName));
        return *m_reloaded;
    }

    // Declared before the stores: members are built in this order and destroyed in reverse, so the
    // home folder is there for as long as they are.
    testsupport::OwnHome m_home;
    GlobalSettings m_settings;
    std::unique_ptr<GlobalSettings> m_reloaded;
};

// Fills every field that ExpectSameItem() compares, mostly with values that are easy to damage in
// a file: markup characters, a degree sign outside ASCII, a negative precision, and a script with
// tabs, quotes and line ends.
PidScriptListItem MakeItem(const char16_t *id, int32_t executionOrder)
{
    PidScriptListItem item;
    item.UniqueId = id;
    item.Name = u"Name <&>";
    item.Category = u"Cat";
    item.Manufacturer = u"Maker";
    item.EnglishUnits = u"\u00b0F";
    item.MetricUnits = u"\u00b0C";
    item.Priority = 2;
    item.EnglishPrecision = -3;
    item.MetricPrecision = 4;
    item.ExecutionOrder = executionOrder;
    item.PidScript = u"var x = 1;\n\tObdii.PidValue.English = x < 2 && \"a\";\n";
    return item;
}

// Compares field by field so that a failure tells which one was lost. A field added to
// PidScriptListItem needs a line here and a value in MakeItem(), or its loss goes unnoticed.
void ExpectSameItem(const PidScriptListItem &got, const PidScriptListItem &want)
{
    EXPECT_EQ(got.UniqueId, want.UniqueId);
    EXPECT_EQ(got.Name, want.Name);
    EXPECT_EQ(got.Category, want.Category);
    EXPECT_EQ(got.Manufacturer, want.Manufacturer);
    EXPECT_EQ(got.EnglishUnits, want.EnglishUnits);
    EXPECT_EQ(got.MetricUnits, want.MetricUnits);
    EXPECT_EQ(got.Priority, want.Priority);
    EXPECT_EQ(got.EnglishPrecision, want.EnglishPrecision);
    EXPECT_EQ(got.MetricPrecision, want.MetricPrecision);
    EXPECT_EQ(got.ExecutionOrder, want.ExecutionOrder);
    EXPECT_EQ(got.PidScript, want.PidScript);
}

TEST_F(SettingsListsTest, PidScriptsComeBackInTheOrderAddedWithEveryField)
{
    // Removes the examples that loading put in, so that the indexes 0 and 1 below are the two
    // scripts added here.
    m_settings.ClearPidScripts();
    EXPECT_EQ(m_settings.GetPidScriptCount(), 0u);
    PidScriptListItem item;
    EXPECT_FALSE(m_settings.GetPidScript(0, item));

    const PidScriptListItem first = MakeItem(u"SCRIPT.ONE", -1);
    const PidScriptListItem second = MakeItem(u"SCRIPT.TWO", 7);
    m_settings.AddPidScript(first);
    m_settings.AddPidScript(second);

    // Negative numbers are kept as the decimal text of their 32-bit pattern.
    PXml *xml = m_settings.GetXml();
    // Looks at the elements themselves, two levels below the root, because a round trip alone
    // would also pass if writing and reading shared the same wrong format.
    PXmlElement list = xml->FindChildElement(
        xml->FindChildElement(m_settings.GetRootElement(), u"PidScript"), u"PidScriptList");
    PXmlElement element = xml->FirstChildElement(list);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(Utf8(xml->GetNodeName(element)), "PidScriptListItem");
    // The order -1 is stored as 2^32 - 1 = 4294967295, and the precision -3 below as 2^32 - 3 =
    // 4294967293.
    EXPECT_EQ(Utf8(xml->GetChildText(element, u"ExecutionOrder")), "4294967295");
    EXPECT_EQ(Utf8(xml->GetChildText(element, u"EnglishPrecision")), "4294967293");
    std::vector<std::string> children;
    for (PXmlElement child = xml->FirstChildElement(element); child;
         child = xml->NextSiblingElement(element, child))
        children.push_back(Utf8(xml->GetNodeName(child)));
    // The exact order of the children is checked too, so moving or adding a field in the written
    // item fails here.
    EXPECT_EQ(children, (std::vector<std::string>{"UniqueId", "Name", "Category", "Manufacturer",
                                                  "EnglishUnits", "MetricUnits", "Priority",
                                                  "EnglishPrecision", "MetricPrecision",
                                                  "ExecutionOrder", "PidScript"}));

    GlobalSettings &reloaded = Reloaded();
    ASSERT_EQ(reloaded.GetPidScriptCount(), 2u);
    ASSERT_TRUE(reloaded.GetPidScript(0, item));
    ExpectSameItem(item, first);
    ASSERT_TRUE(reloaded.GetPidScript(1, item));
    ExpectSameItem(item, second);
    // An index equal to the count is already past the end and gives false, which is what lets
    // callers loop until GetPidScript() fails.
    EXPECT_FALSE(reloaded.GetPidScript(2, item));

    reloaded.ClearPidScripts();
    EXPECT_EQ(reloaded.GetPidScriptCount(), 0u);
}

TEST_F(SettingsListsTest, StoredNumbersAreReadThroughTheirLow32Bits)
{
    m_settings.ClearPidScripts();
    m_settings.AddPidScript(MakeItem(u"SCRIPT.N", 0));
    PXml *xml = m_settings.GetXml();
    PXmlElement element = xml->FirstChildElement(xml->FindChildElement(
        xml->FindChildElement(m_settings.GetRootElement(), u"PidScript"), u"PidScriptList"));
    // 4294967298 is 2^32 + 2, so its low 32 bits give 2; 2147483648 is 2^31, which has only the
    // sign bit set and reads as INT32_MIN. A leading space is skipped, and text without a number
    // gives 0 and not a failure.
    const struct
    {
        const char16_t *text;
        int32_t value;
    } cases[] = {
        {u"4294967295", -1}, {u"-1", -1},       {u"4294967298", 2}, {u"12", 12},
        {u"", 0},            {u"garbage", 0},   {u" 7", 7},         {u"2147483648", INT32_MIN},
    };
    for (const auto &c : cases) {
        // Written straight into the element because AddPidScript() takes a 32-bit number and could
        // not produce most of these texts.
        xml->SetChildText(element, u"Priority", c.text);
        PidScriptListItem item;
        ASSERT_TRUE(m_settings.GetPidScript(0, item));
        EXPECT_EQ(item.Priority, c.value) << Utf8(c.text);
    }
    // A missing child reads as empty text or 0.
    xml->RemoveChildElements(element, u"Priority");
    // With the child gone the item must still be readable: GetPidScript() returns true and only
    // the missing fields fall back.
    xml->RemoveChildElements(element, u"Name");
    PidScriptListItem item;
    ASSERT_TRUE(m_settings.GetPidScript(0, item));
    EXPECT_EQ(item.Priority, 0);
    EXPECT_TRUE(item.Name.IsEmpty());
}

// The list is read just as SetUp() left it, so this also shows that loading in a fresh home adds
// the examples, in this order.
TEST_F(SettingsListsTest, TheExampleScriptsCarryTheirFieldsAndTexts)
{
    const struct
    {
        const char *id, *name, *category, *english, *metric;
        int32_t englishPrecision, metricPrecision;
    } expected[] = {
        {"SCRIPT.FUEL_FR", "Fuel Flow Rate", "Fuel", "gal./hr", "l/hr", 3, 3},
        {"SCRIPT.FUEL_ECONOMY", "Instantaneous Fuel Economy", "Fuel", "mi/gal", "km/l", 1, 1},
        {"SCRIPT.BOOST", "Boost Pressure", "Airflow", "PSI", "BAR", 2, 2},
    };
    // Must stop the test on a different count, since expected and items have room for exactly
    // three.
    ASSERT_EQ(m_settings.GetPidScriptCount(), 3u);
    PidScriptListItem items[3];
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].id);
        ASSERT_TRUE(m_settings.GetPidScript(i, items[i]));
        EXPECT_EQ(Utf8(items[i].UniqueId), expected[i].id);
        EXPECT_EQ(Utf8(items[i].Name), expected[i].name);
        EXPECT_EQ(Utf8(items[i].Category), expected[i].category);
        EXPECT_EQ(Utf8(items[i].Manufacturer), "Corvalen");
        EXPECT_EQ(Utf8(items[i].EnglishUnits), expected[i].english);
        EXPECT_EQ(Utf8(items[i].MetricUnits), expected[i].metric);
        EXPECT_EQ(items[i].Priority, 1);
        EXPECT_EQ(items[i].EnglishPrecision, expected[i].englishPrecision);
        EXPECT_EQ(items[i].MetricPrecision, expected[i].metricPrecision);
        EXPECT_EQ(items[i].ExecutionOrder, 1);
        // Every example script ends with a line end. The index is the length less one, so this
        // needs a script that is not empty.
        EXPECT_EQ(items[i].PidScript.GetData()[items[i].PidScript.GetLength() - 1], u'\n');
    }

    // Compared in full, comments and tabs included, because users see and edit this text; a change
    // to the example has to be made here as well.
    EXPECT_EQ(Utf8(items[2].PidScript),
              "function GetRequiredPids()\n"
              "{\n"
              "\tObdii.AddRequiredPid(\"SAE.MAP\");\n"
              "\tObdii.AddRequiredPid(\"SAE.BARO\");\n"
              "}\n"
              "\n"
              "// Script for scaling -15 to +20 PSI Boost Gauge\n"
              "var ManifoldRelativePressurePSI = Obdii.GetPidValueEnglish(\"SAE.MAP\") / 2.04; "
              "// inHg to PSI\n"
              "var BarometricPressurePSI = Obdii.GetPidValueEnglish(\"SAE.BARO\") / 2.04; // inHg "
              "to PSI\n"
              "//var BoostPSI = ManifoldRelativePressurePSI - BarometricPressurePSI - 14.70; // "
              "Zero at atmospheric\n"
              "var BoostPSI = ManifoldRelativePressurePSI - BarometricPressurePSI; // Zero at "
              "atmospheric\n"
              "Obdii.PidValue.English = BoostPSI;\n"
              "Obdii.PidValue.Metric = BoostPSI / 14.50; // PSI to Bar\n");

    // The fuel economy script is the fuel flow script's first 19 lines with the speed added to
    // the required parameters, then its own ending.
    const std::string flow = Utf8(items[0].PidScript);
    const std::string economy = Utf8(items[1].PidScript);
    const std::string vss = "\tObdii.AddRequiredPid(\"SAE.VSS\");\n";
    // The offset of the brace that closes GetRequiredPids(). Up to there both scripts are equal;
    // there the second has its extra line, so what follows in it lies vss.size() characters
    // further on.
    const size_t head = flow.find("}\n");
    const size_t flowBodyEnd = flow.find("\nObdii.PidValue.English");
    // Without this position the lengths computed below would be meaningless, so the test stops
    // here.
    ASSERT_NE(flowBodyEnd, std::string::npos);
    EXPECT_EQ(economy.substr(0, head), flow.substr(0, head));
    EXPECT_EQ(economy.substr(head, vss.size()), vss);
    // Skips the inserted line in the second script and compares the rest of the shared part, from
    // the closing brace up to the first script's own output lines.
    EXPECT_EQ(economy.substr(head + vss.size(), flowBodyEnd - head), flow.substr(head, flowBodyEnd - head));
    EXPECT_EQ(std::count(flow.begin(), flow.end(), '\n'), 22);
    // 34 line ends: 4 lines before the inserted one, the inserted one, 15 more shared lines (4 +
    // 15 are the 19 named above) and 14 of its own ending.
    EXPECT_EQ(std::count(economy.begin(), economy.end(), '\n'), 4 + 1 + 15 + 14);
    EXPECT_NE(flow.find("var FuelFlowGallonsPerSecond = FuelFlowLitersPerSecond * 0.26417;\n\n"
                        "Obdii.PidValue.English = FuelFlowGallonsPerSecond * 3600; // Convert to "
                        "gallons per hour\n"),
              std::string::npos);
    // The metric value can also be a text and not a number, so this branch of the example must
    // survive as written.
    EXPECT_NE(economy.find("\tObdii.PidValue.Metric = \"N/A\";\n"), std::string::npos);
}

TEST_F(SettingsListsTest, ExamplesMarkedAsAddedAreNotAddedAgain)
{
    // Only the second batch missing: it alone comes back, after the user's scripts.
    m_settings.ClearPidScripts();
    m_settings.AddPidScript(MakeItem(u"SCRIPT.MINE", 1));
    // Clears the mark of the second batch only. The first keeps its mark from loading, so
    // SCRIPT.FUEL_FR stays away although it was cleared from the list: the mark decides, not
    // whether the script is present.
    m_settings.SetExamplePidScripts2Added(false);
    // The missing examples are added while loading, so the file has to be saved and loaded before
    // they show up.
    GlobalSettings &reloaded = Reloaded();
    std::vector<std::string> ids;
    PidScriptListItem item;
    for (uint32_t i = 0; reloaded.GetPidScript(i, item); ++i)
        ids.push_back(Utf8(item.UniqueId));
    EXPECT_EQ(ids, (std::vector<std::string>{"SCRIPT.MINE", "SCRIPT.FUEL_ECONOMY", "SCRIPT.BOOST"}));
}

// Gives the list as UTF-8 strings, newest first, so that whole lists can be compared at once.
std::vector<std::string> Dashboards(GlobalSettings &settings)
{
    std::vector<std::string> list;
    for (const wxString &path : settings.GetRecentDashboards())
        list.push_back(path.ToStdString(wxConvUTF8));
    return list;
}

TEST_F(SettingsListsTest, RecentDashboardsMoveToTheTopAndTheTenthDropsOut)
{
    EXPECT_TRUE(m_settings.GetRecentDashboards().empty());
    // Added from d9 down to d0: each new path goes to the top, so the list ends up as d0 to d9 and
    // is exactly full.
    for (int i = 9; i >= 0; --i)
        m_settings.AddRecentDashboard(PString::Format(u"/dash/d%d.mvx", i));
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i)
        expected.push_back("/dash/d" + std::to_string(i) + ".mvx");
    ASSERT_EQ(Dashboards(m_settings), expected);

    // One at index 3 goes to the top, 0 to 2 move down, 4 to 9 stay (found without regard to
    // case, written as given).
    m_settings.AddRecentDashboard(u"/DASH/D3.mvx");
    // Still ten entries: the path that matched was moved, not added a second time, so d9 has not
    // been pushed out.
    EXPECT_EQ(Dashboards(m_settings),
              (std::vector<std::string>{"/DASH/D3.mvx", "/dash/d0.mvx", "/dash/d1.mvx",
                                        "/dash/d2.mvx", "/dash/d4.mvx", "/dash/d5.mvx",
                                        "/dash/d6.mvx", "/dash/d7.mvx", "/dash/d8.mvx",
                                        "/dash/d9.mvx"}));

    // The first stays first.
    m_settings.AddRecentDashboard(u"/DASH/D3.mvx");
    // Adding the path that is already on top changes nothing; d0 in second place shows that no
    // duplicate came in.
    EXPECT_EQ(Dashboards(m_settings)[0], "/DASH/D3.mvx");
    EXPECT_EQ(Dashboards(m_settings)[1], "/dash/d0.mvx");

    // A new one enters at the top and the last drops out.
    m_settings.AddRecentDashboard(u"/dash/new.mvx");
    // Before this the list was D3, d0, d1, d2, d4 to d9. The new path pushes d9 out and leaves d8
    // last. Reading it after a reload checks that the file holds the same order.
    const std::vector<std::string> list = Dashboards(Reloaded());
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0], "/dash/new.mvx");
    EXPECT_EQ(list[1], "/DASH/D3.mvx");
    EXPECT_EQ(list[9], "/dash/d8.mvx");
}

// A list that is not full follows the same rule without empty places: a, then b a, then a b once a
// is added again, then c a b.
TEST_F(SettingsListsTest, AShortDashboardListGrowsFromTheTop)
{
    m_settings.AddRecentDashboard(u"/a.mvx");
    m_settings.AddRecentDashboard(u"/b.mvx");
    m_settings.AddRecentDashboard(u"/a.mvx");
    EXPECT_EQ(Dashboards(m_settings), (std::vector<std::string>{"/a.mvx", "/b.mvx"}));
    m_settings.AddRecentDashboard(u"/c.mvx");
    EXPECT_EQ(Dashboards(m_settings), (std::vector<std::string>{"/c.mvx", "/a.mvx", "/b.mvx"}));
}

TEST_F(SettingsListsTest, ShrinkingThePluginListKeepsOldPathsUncounted)
{
    wxArrayString three;
    three.Add("/plugins/one.so");
    three.Add("/plugins/two.so");
    three.Add("/plugins/three.so");
    m_settings.SetPluginPaths(three);
    wxArrayString one;
    one.Add("/plugins/first.so");
    // Writes the one path over the first place and sets the count to 1; the second and third
    // places keep what the longer list put there.
    m_settings.SetPluginPaths(one);

    GlobalSettings &reloaded = Reloaded();
    // Only the count tells which paths are in use. GetPluginPath() also returns the leftovers
    // beyond it, so a reader has to stop at GetPluginCount(); a place that was never filled gives
    // empty text.
    EXPECT_EQ(reloaded.GetPluginCount(), 1u);
    EXPECT_EQ(Utf8(reloaded.GetPluginPath(0)), "/plugins/first.so");
    EXPECT_EQ(Utf8(reloaded.GetPluginPath(1)), "/plugins/two.so");
    EXPECT_EQ(Utf8(reloaded.GetPluginPath(2)), "/plugins/three.so");
    EXPECT_EQ(Utf8(reloaded.GetPluginPath(3)), "");
}

TEST_F(SettingsListsTest, PluginSettingsRoundTripUnderTheirJoinedKey)
{
    EXPECT_TRUE(m_settings.SetPluginSettingText(u"Boost", u"Mode", u"race"));
    // A number that binary floating point holds exactly (21/8), as is 3.5 below, so the values can
    // be compared without a tolerance after the trip through text.
    EXPECT_TRUE(m_settings.SetPluginSettingNumber(u"Boost", u"Gain", -2.625));
    // Names an element cannot hold must not spoil the file for every other setting.
    EXPECT_TRUE(m_settings.SetPluginSettingText(u"My Plugin", u"a<b>&\"c\"", u"odd"));
    EXPECT_TRUE(m_settings.SetPluginSettingNumber(u"9lives", u"x:y", 3.5));

    PString stored;
    // Reads past the plug-in functions to pin the stored form: one section for all plug-ins, with
    // the plug-in's name and the setting's name joined by an underscore.
    EXPECT_TRUE(m_settings.GetString(u"ObdiiPluginSettings", u"Boost_Mode", stored));
    EXPECT_EQ(Utf8(stored), "race");
    // A character that an element name cannot hold becomes _xHHHH_ with its code in hexadecimal:
    // the space is 0020, the angle brackets are 003C and 003E.
    EXPECT_EQ(Utf8(GlobalSettings::MakePluginSettingKey(u"My Plugin", u"a<b>")),
              "My_x0020_Plugin_a_x003C_b_x003E_");
    // A digit may not begin an XML name, so the leading 9 is escaped as 0039, while the dot and
    // the hyphen are allowed further on and stay.
    EXPECT_EQ(Utf8(GlobalSettings::MakePluginSettingKey(u"9lives", u"x.y-z")), "_x0039_lives_x.y-z");

    GlobalSettings &reloaded = Reloaded();
    PString text;
    double number = 0;
    ASSERT_TRUE(reloaded.GetPluginSettingText(u"Boost", u"Mode", text));
    EXPECT_EQ(Utf8(text), "race");
    ASSERT_TRUE(reloaded.GetPluginSettingNumber(u"Boost", u"Gain", number));
    EXPECT_EQ(number, -2.625);
    // Asked for under the original names: the getter builds the same escaped key, so plug-ins need
    // not know about the escaping.
    ASSERT_TRUE(reloaded.GetPluginSettingText(u"My Plugin", u"a<b>&\"c\"", text));
    EXPECT_EQ(Utf8(text), "odd");
    ASSERT_TRUE(reloaded.GetPluginSettingNumber(u"9lives", u"x:y", number));
    EXPECT_EQ(number, 3.5);
    // A missing setting of a known plug-in and a plug-in without that setting both give false, so
    // a caller can tell "not stored" from a stored value.
    EXPECT_FALSE(reloaded.GetPluginSettingText(u"Boost", u"Missing", text));
    EXPECT_FALSE(reloaded.GetPluginSettingNumber(u"Other", u"Gain", number));
}

} // namespace
