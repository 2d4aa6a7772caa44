// The unit-format settings model: the built-in settings, lookups without regard to case, the
// merge rules of AddSetting, the XML text it writes and the stored texts it reads (also broken
// ones), and its lock under two threads at once.
#include "pwidgets/unitformat/unitformatsettings.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/xml/pxmlpugixml.h"
#include "support/tempdir.h"
#include "testtext.h"

namespace
{

using Strings = std::vector<std::string>;

// One expected setting of a new model: its heading, its name, the known values in order and the
// value it starts with. All texts are UTF-8.
struct BuiltInRow {
    const char *category;
    const char *name;
    Strings known;
    const char *defaultValue;
};

// Builds the 24 known values of "Start of day", in the order of the day, so that the index of a
// text is its hour: "12:00 AM" is 0, "3:00 AM" is 3, "12:00 PM" is 12 and "11:00 PM" is 23.
Strings Hours()
{
    Strings hours;
    for (const char *half : {"AM", "PM"}) {
        // Twelve comes before one in each half of the day, so it is pushed ahead of the loop over
        // 1 to 11.
        hours.push_back(std::string("12:00 ") + half);
        for (int hour = 1; hour < 12; ++hour)
            hours.push_back(std::to_string(hour) + ":00 " + half);
    }
    return hours;
}

// The built-in settings, written out in UTF-8 with the characters outside ASCII spelled by code.
const std::vector<BuiltInRow> &BuiltIns()
{
    // Row order is part of the expectation, both for the categories and for the names in them.
    // Rows of one category must stay next to each other, because the test below starts a new group
    // each time the category differs from that of the row before.
    static const std::vector<BuiltInRow> rows = {
        {"Units", "Distance", {"miles", "km"}, "miles"},
        {"Units", "Temperature", {"\u00B0F", "\u00B0C"}, "\u00B0F"},
        {"Units", "Volume", {"gal (US)", "gal (UK)", "l"}, "gal (US)"},
        {"Units", "Weight", {"lb", "kg"}, "lb"},
        {"Units", "Area", {"ft\u00B2", "m\u00B2"}, "ft\u00B2"},
        {"Units", "Pressure", {"inHg", "kPa", "kg/cm\u00B2"}, "inHg"},
        {"Units", "Fluid pressure", {"psi", "kPa"}, "psi"},
        {"Units", "Boost pressure", {"psi", "bar", "kg/cm\u00B2"}, "psi"},
        {"Units", "Speed", {"mph", "km/h"}, "mph"},
        {"Units", "Acceleration", {"g", "ft/s\u00B2", "m/s\u00B2"}, "g"},
        {"Units", "Torque", {"lb\u00B7ft", "N\u00B7m", "kg\u00B7m"}, "lb\u00B7ft"},
        {"Units", "Power", {"hp", "kW", "ps"}, "hp"},
        {"Units", "CO2 emission", {"oz/mile", "g/km"}, "oz/mile"},
        {"Units", "Fuel economy/consumption", {"mpg", "l/100km"}, "mpg"},
        {"Date & time", "Date format", {"mm/dd/yyyy", "dd/mm/yyyy"}, "mm/dd/yyyy"},
        {"Date & time", "Time format", {"12h", "24h"}, "12h"},
        {"Date & time", "Start of day", Hours(), "3:00 AM"},
        {"Currency", "Currency symbol", {"$", "\u00A3", "\u00A5", "\u20AC"}, "$"},
    };
    // The table is static, so the reference stays valid after the call.
    return rows;
}

// The helpers from here to Current turn the model's output parameters into UTF-8 return values
// that gtest can compare and print.
Strings Categories(UnitFormatSettings &settings)
{
    PArrayString categories;
    settings.GetCategories(categories);
    return Utf8List(categories);
}

// The result of GetSettingNames is dropped here: an unknown category simply gives an empty list.
// The test of unknown names calls the model directly to see the false.
Strings Names(UnitFormatSettings &settings, const char *category)
{
    PArrayString names;
    settings.GetSettingNames(Wide(category), names);
    return Utf8List(names);
}

// Takes the setting name without a category, since the model finds a setting by its name alone. An
// unknown name gives an empty list, the same as a setting without known values; Current can tell
// the two apart.
Strings Known(UnitFormatSettings &settings, const std::string &name)
{
    PArrayString values;
    settings.GetKnownValues(Wide(name), values);
    return Utf8List(values);
}

std::string Current(UnitFormatSettings &settings, const std::string &name)
{
    PString value;
    if (!settings.GetCurrentValue(Wide(name), value))
        return "<none>";
    return Utf8(value);
}

// Every setting as one comparable text: category, name, known values, current value.
std::string Snapshot(UnitFormatSettings &settings)
{
    // Categories and names are written in the order the model lists them, so two equal snapshots
    // also mean equal order. Default values are not in the text, because the model is only asked
    // for known and current values. A line looks like "Distance: miles km = miles".
    std::ostringstream out;
    for (const std::string &category : Categories(settings)) {
        out << "[" << category << "]\n";
        for (const std::string &name : Names(settings, category.c_str())) {
            out << name << ":";
            for (const std::string &value : Known(settings, name))
                out << " " << value;
            out << " = " << Current(settings, name) << "\n";
        }
    }
    return out.str();
}

// A stored text with one category holding the given setting elements.
std::string Stored(const std::string &category, const std::string &settingsXml,
                   const std::string &root = "unit_format_settings")
{
    // The texts are pasted in as they are, without escaping, so a caller has to pass valid XML: a
    // category such as "Date & time" would have to come in with "&amp;". The root name is a
    // parameter because one case reads a text with another root.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root + "><category name=\"" + category +
           "\">" + settingsXml + "</category></" + root + ">";
}

std::string Setting(const std::string &name, const Strings &known, const std::string &def,
                    const std::string &current)
{
    // Writes all three child elements even when their texts are empty, since the reader skips a
    // setting in which one is absent. An empty list gives an empty known_values element, which
    // counts as present.
    std::string xml = "<setting name=\"" + name + "\"><known_values>";
    for (const std::string &value : known)
        xml += "<item>" + value + "</item>";
    return xml + "</known_values><default_value>" + def + "</default_value><current_value>" +
           current + "</current_value></setting>";
}

// Compares the whole table above with a model nobody has touched: first the headings, then the
// names under each, then values and defaults.
TEST(UnitFormatSettingsTest, ANewObjectHoldsTheBuiltInSettingsInOrder)
{
    UnitFormatSettings settings;
    EXPECT_EQ(Categories(settings), (Strings{"Units", "Date & time", "Currency"}));
    std::vector<std::pair<std::string, Strings>> expectedNames;
    for (const BuiltInRow &row : BuiltIns()) {
        // A new group starts when the category changes, so the 18 rows fold into three groups. The
        // empty() check comes first because back() on an empty vector is undefined.
        if (expectedNames.empty() || expectedNames.back().first != row.category)
            expectedNames.push_back({row.category, {}});
        expectedNames.back().second.push_back(row.name);
    }
    for (const auto &[category, names] : expectedNames)
        EXPECT_EQ(Names(settings, category.c_str()), names) << category;
    // A fixed number beside the table, so that a row lost from both the table and the model would
    // still be noticed.
    ASSERT_EQ(Names(settings, "Units").size(), 14u);

    for (const BuiltInRow &row : BuiltIns()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Known(settings, row.name), row.known);
        EXPECT_EQ(Current(settings, row.name), row.defaultValue);
    }
    // These three lines check the Hours helper itself, because the expected values of "Start of
    // day" come from it and not from written-out texts.
    EXPECT_EQ(Hours().size(), 24u);
    EXPECT_EQ(Hours()[3], "3:00 AM");
    EXPECT_EQ(Hours()[12], "12:00 PM");

    // The characters outside ASCII are the single code units they should be.
    PString value;
    // The comparisons above go through the UTF-8 helpers on both sides of the call. Here the
    // model's own text is compared with a UTF-16 literal, so a degree sign stored as two units
    // would show up.
    ASSERT_TRUE(settings.GetCurrentValue(u"Temperature", value));
    EXPECT_EQ(value, PString(u"\u00B0F"));
    ASSERT_TRUE(settings.GetCurrentValue(u"Torque", value));
    EXPECT_EQ(value, PString(u"lb\u00B7ft"));
    PArrayString symbols;
    ASSERT_TRUE(settings.GetKnownValues(u"Currency symbol", symbols));
    ASSERT_EQ(symbols.GetCount(), 4u);
    // GetAt gives a pointer, hence the dereference. The count is asserted before it, so index 3 is
    // known to exist.
    EXPECT_EQ(*symbols.GetAt(3), PString(u"\u20AC"));
}

// Covers the lookup rules for names and categories, found and not found.
TEST(UnitFormatSettingsTest, NamesAndCategoriesMatchWithoutRegardToCase)
{
    UnitFormatSettings settings;
    for (const char *name : {"distance", "DISTANCE", "Distance", "dIsTaNcE"})
        EXPECT_EQ(Current(settings, name), "miles") << name;
    EXPECT_EQ(Names(settings, "date & TIME"), (Strings{"Date format", "Time format", "Start of day"}));

    // Unknown names: false, and the outputs are emptied.
    PString value(u"stale");
    // Each output is filled with "stale" beforehand, so a call that returned false but left its
    // output alone would be caught.
    EXPECT_FALSE(settings.GetCurrentValue(u"No such setting", value));
    EXPECT_TRUE(value.IsEmpty());
    PArrayString values;
    values.Add(u"stale");
    EXPECT_FALSE(settings.GetKnownValues(u"No such setting", values));
    EXPECT_EQ(values.GetCount(), 0u);
    PArrayString names;
    names.Add(u"stale");
    EXPECT_FALSE(settings.GetSettingNames(u"No such category", names));
    EXPECT_EQ(names.GetCount(), 0u);
    // Setting a value does not create a setting: an unknown name is refused.
    EXPECT_FALSE(settings.SetCurrentValue(u"No such setting", u"x"));
    // An empty name is treated like any unknown name and does not match the first setting.
    EXPECT_FALSE(settings.GetCurrentValue(u"", value));
}

// The model does not check a current value against the known values. Whoever shows the value has
// to cope with a text that is not among them.
TEST(UnitFormatSettingsTest, AnyCurrentValueIsStoredAndTheKnownValuesStay)
{
    UnitFormatSettings settings;
    EXPECT_TRUE(settings.SetCurrentValue(u"speed", u"furlongs/fortnight"));
    EXPECT_EQ(Current(settings, "Speed"), "furlongs/fortnight");
    EXPECT_EQ(Known(settings, "Speed"), (Strings{"mph", "km/h"}));
    // The empty text is stored as a value of its own. It does not bring back the default "mph".
    EXPECT_TRUE(settings.SetCurrentValue(u"Speed", u""));
    EXPECT_EQ(Current(settings, "Speed"), "");
}

// Each case adds a setting named like the built-in "Distance" to a new model, and then looks at
// its known values, its current value and the list under "Units".
TEST(UnitFormatSettingsTest, AddSettingMergesIntoAnExistingSetting)
{
    struct Case {
        const char *label;
        const char *category;
        const char *name;
        Strings known;
        const char *defaultValue;
        const char *currentValue;
        Strings expectedKnown;
        const char *expectedCurrent;
        Strings expectedUnits; // the names "Units" lists afterwards
    };
    // Names needs an object it can bind a non-const reference to, and dereferencing the temporary
    // unique_ptr gives one. The model lives until the end of the statement, and the returned list
    // is a copy of its own.
    const Strings allUnits = Names(*std::make_unique<UnitFormatSettings>(), "Units");
    // Distance is the first name under "Units", so leaving out the first element leaves the list
    // as it is once Distance has moved elsewhere.
    Strings unitsWithoutDistance(allUnits.begin() + 1, allUnits.end());
    Strings unitsRenamed = allUnits;
    unitsRenamed[0] = "DISTANCE";
    // The first case shows the rules at work: "KM" and "Miles" match "km" and "miles", so only
    // "leagues" is appended and the old spellings stay. With neither a current value nor a default
    // passed, the first of the passed known values becomes current, in its passed spelling: "KM".
    // The third case passes nothing to choose from, so the current value becomes empty even though
    // the setting still has known values.
    const Case cases[] = {
        {"known values merged without regard to case, none removed", "Units", "DISTANCE",
         {"KM", "leagues", "Miles"}, "", "", {"miles", "km", "leagues"}, "KM", unitsRenamed},
        {"default given, no current: the default", "Units", "Distance", {}, "km", "",
         {"miles", "km"}, "km", allUnits},
        {"no default, no known values: both empty", "Units", "Distance", {}, "", "",
         {"miles", "km"}, "", allUnits},
        {"current given wins", "Units", "Distance", {"km"}, "", "parsecs", {"miles", "km"},
         "parsecs", allUnits},
        {"a new category takes the setting along", "Road", "Distance", {}, "", "km",
         {"miles", "km"}, "km", unitsWithoutDistance},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        UnitFormatSettings settings;
        // The model is new for each case, so no case sees the setting left by the one before.
        settings.AddSetting(Wide(c.category), Wide(c.name), WideList(c.known),
                            Wide(c.defaultValue), Wide(c.currentValue));
        // The lookup uses lower case and no category, so it finds the setting whether the case
        // renamed it or moved it.
        EXPECT_EQ(Known(settings, "distance"), c.expectedKnown);
        EXPECT_EQ(Current(settings, "distance"), c.expectedCurrent);
        // For the "Road" case this list shows that Distance has left its old category and is not
        // listed in both.
        EXPECT_EQ(Names(settings, "Units"), c.expectedUnits);
        // Still one setting: the name takes the new letter case, in its old place.
        const Strings names = Names(settings, c.category);
        ASSERT_FALSE(names.empty());
        // std::count compares exactly, so this demands the new spelling once. A second entry under
        // the old spelling would show in the list of units above.
        EXPECT_EQ(std::count(names.begin(), names.end(), c.name), 1);
    }

    // A new name is added at the end; the category list follows the key order.
    UnitFormatSettings settings;
    // "Pace" has known values but neither default nor current value, so it starts with the first
    // one, "min/mile". "Flow" has none of the three and starts empty.
    settings.AddSetting(u"Other", u"Pace", WideList({"min/mile", "min/km"}), u"", u"");
    // "UNITS" joins the existing "Units" instead of opening a second category, so the list below
    // has four entries and not five.
    settings.AddSetting(u"UNITS", u"Flow", WideList({}), u"", u"");
    EXPECT_EQ(Categories(settings), (Strings{"Units", "Date & time", "Currency", "Other"}));
    EXPECT_EQ(Names(settings, "units").back(), "Flow");
    EXPECT_EQ(Current(settings, "Pace"), "min/mile");
    EXPECT_EQ(Current(settings, "Flow"), "");
}

// After RemoveAll even the built-in names are unknown, both for reading and for setting.
TEST(UnitFormatSettingsTest, RemoveAllLeavesNothingAndDefaultsCanComeBack)
{
    UnitFormatSettings settings;
    settings.RemoveAll();
    EXPECT_TRUE(Categories(settings).empty());
    EXPECT_EQ(Current(settings, "Distance"), "<none>");
    EXPECT_FALSE(settings.SetCurrentValue(u"Distance", u"km"));
    settings.AddDefaultSettings();
    // Bringing the defaults back must restore order as well as values, which is why whole
    // snapshots are compared with a new model.
    EXPECT_EQ(Snapshot(settings), Snapshot(*std::make_unique<UnitFormatSettings>()));
}

// No translations are installed here, so a label is the key itself. The lookup ignores case, but
// the result has the key's spelling; a text that matches no key comes back unchanged, and so does
// the empty one. Both functions are static and need no model.
TEST(UnitFormatSettingsTest, LabelsWithoutACatalogAreTheBuiltInKeys)
{
    // A text equal to a built-in key without regard to case is shown as the key.
    EXPECT_EQ(Utf8(UnitFormatSettings::GetCategoryLabel(u"DATE & TIME")), "Date & time");
    EXPECT_EQ(Utf8(UnitFormatSettings::GetSettingLabel(u"fuel ECONOMY/consumption")),
              "Fuel economy/consumption");
    EXPECT_EQ(Utf8(UnitFormatSettings::GetCategoryLabel(u"My own")), "My own");
    EXPECT_EQ(Utf8(UnitFormatSettings::GetSettingLabel(u"")), "");
}

// --- The stored text ---

TEST(UnitFormatSettingsXmlTest, WrittenTextHasTheDeclarationRootAndElements)
{
    UnitFormatSettings settings;
    // A setting with no known values, default or current value must still be written with all
    // three child elements, as the loop below checks. Without them the reader would skip it.
    settings.AddSetting(u"Other", u"Empty one", PArrayString(), u"", u"");
    const PString text = settings.WriteXml();
    const std::string utf8 = Utf8(text);
    // rfind with position 0 can only match at the start, so this is a test for the prefix and does
    // not search the rest of the text.
    EXPECT_EQ(utf8.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>", 0), 0u)
        << utf8.substr(0, 80);

    PXmlPugiXml xml;
    // Parsing the written text again shows that it is well formed, and lets the structure be
    // checked without depending on line breaks or indentation.
    ASSERT_TRUE(xml.LoadFromString(text));
    PXmlElement root = xml.GetRootElement();
    EXPECT_EQ(Utf8(xml.GetNodeName(root)), "unit_format_settings");
    std::vector<std::pair<std::string, size_t>> categories;
    // A walk ends when the returned element converts to false. The next sibling is asked for with
    // the parent as well as the current element, here and in the two inner loops.
    for (PXmlElement category = xml.FirstChildElement(root); category;
         category = xml.NextSiblingElement(root, category)) {
        EXPECT_EQ(Utf8(xml.GetNodeName(category)), "category");
        size_t count = 0;
        for (PXmlElement setting = xml.FirstChildElement(category); setting;
             setting = xml.NextSiblingElement(category, setting)) {
            ++count;
            EXPECT_EQ(Utf8(xml.GetNodeName(setting)), "setting");
            // The name is the one attribute; everything else about a setting is in its child
            // elements.
            EXPECT_EQ(xml.CountAttributes(setting), 1);
            // The three children, in this order.
            Strings children;
            for (PXmlElement child = xml.FirstChildElement(setting); child;
                 child = xml.NextSiblingElement(setting, child))
                children.push_back(Utf8(xml.GetNodeName(child)));
            EXPECT_EQ(children, (Strings{"known_values", "default_value", "current_value"}));
        }
        categories.push_back({Utf8(xml.GetAttributeText(category, u"name")), count});
    }
    // Headings come in the order of the model, with the number of settings counted under each.
    EXPECT_EQ(categories, (std::vector<std::pair<std::string, size_t>>{
                              {"Units", 14}, {"Date & time", 3}, {"Currency", 1}, {"Other", 1}}));
    // Values are element text, escaped; the non-ASCII ones as characters.
    EXPECT_NE(utf8.find("<item>\u00B0F</item>"), std::string::npos);
    // An ampersand in an attribute has to be escaped, or the text could not be read back.
    EXPECT_NE(utf8.find("<category name=\"Date &amp; time\">"), std::string::npos);
    EXPECT_NE(utf8.find("<current_value>3:00 AM</current_value>"), std::string::npos);
}

// Writes a model, stores it as bytes, reads it into a new model and compares both in full.
TEST(UnitFormatSettingsXmlTest, RoundTripsThroughARealFileKeepEverySetting)
{
    UnitFormatSettings changed;
    // The changes cover different kinds of value: a known one, one outside the known values
    // ("CHF"), one with a character outside ASCII, and a setting that is not built in.
    ASSERT_TRUE(changed.SetCurrentValue(u"Distance", u"km"));
    ASSERT_TRUE(changed.SetCurrentValue(u"Currency symbol", u"CHF"));
    ASSERT_TRUE(changed.SetCurrentValue(u"Temperature", u"\u00B0C"));
    changed.AddSetting(u"Other", u"Pace", WideList({"min/mile", "min/km"}), u"", u"min/km");

    UnitFormatSettings fresh;
    // The untouched model takes the same way as the changed one, so writing and reading the
    // defaults must not alter them either.
    for (UnitFormatSettings *source : {&fresh, &changed}) {
        testsupport::TempDir folder;
        const std::string path = folder.File("unitformat.xml");
        ASSERT_TRUE(testsupport::WriteFileBytes(path, Utf8(source->WriteXml())));
        UnitFormatSettings restored;
        // The file holds UTF-8 bytes, and ReadXml takes the model's wide text, so the bytes are
        // converted first. A wrong conversion would show in values such as the degree sign.
        restored.ReadXml(Wide(testsupport::ReadFileBytes(path)));
        EXPECT_EQ(Snapshot(restored), Snapshot(*source));
    }
    // The same once more without a file between, with single values named so that a failure points
    // to the one that was lost.
    UnitFormatSettings restored;
    restored.ReadXml(changed.WriteXml());
    EXPECT_EQ(Current(restored, "Currency symbol"), "CHF");
    EXPECT_EQ(Current(restored, "Temperature"), "\u00B0C");
    EXPECT_EQ(Current(restored, "pace"), "min/km");
}

// ReadXml merges into what the model already holds. Each case therefore starts from the built-in
// settings and lists what they look like afterwards.
TEST(UnitFormatSettingsXmlTest, StoredSettingsUpdateMoveAndAdd)
{
    struct Case {
        const char *label;
        std::string text;
        Strings categories;
        Strings units;
        std::string name;
        Strings known;
        std::string current;
    };
    const Strings units = Names(*std::make_unique<UnitFormatSettings>(), "Units");
    // As in the AddSetting test, Distance is the first name, so this is the list once it has moved
    // away.
    Strings unitsWithoutDistance(units.begin() + 1, units.end());
    Strings unitsWithFlow = units;
    unitsWithFlow.push_back("Flow");
    const Strings builtIn{"Units", "Date & time", "Currency"};
    // In the case with "Road", "miles" is already known and "leagues" is appended after "km". The
    // stored default and current value are empty, so the first stored known value, "miles",
    // becomes current. Distance keeps its place as the first setting, so its new category is
    // listed ahead of "Units".
    const Case cases[] = {
        {"any root name", Stored("Units", Setting("Speed", {"mph", "km/h"}, "mph", "km/h"), "x"),
         builtIn, units, "Speed", {"mph", "km/h"}, "km/h"},
        {"element names without regard to case",
         "<R><CATEGORY name=\"Units\"><Setting name=\"Speed\"><KNOWN_VALUES><Item>mph</Item>"
         "</KNOWN_VALUES><Default_Value/><CURRENT_VALUE>km/h</CURRENT_VALUE></Setting>"
         "</CATEGORY></R>",
         builtIn, units, "speed", {"mph", "km/h"}, "km/h"},
        {"a built-in setting moves to a new category, first in the list",
         Stored("Road", Setting("Distance", {"miles", "leagues"}, "", "")),
         {"Road", "Units", "Date & time", "Currency"}, unitsWithoutDistance, "Distance",
         {"miles", "km", "leagues"}, "miles"},
        {"a new setting takes its first known value",
         Stored("Units", Setting("Flow", {"gal/h", "l/h"}, "", "")), builtIn, unitsWithFlow,
         "Flow", {"gal/h", "l/h"}, "gal/h"},
        {"a new setting without known values is empty",
         Stored("Units", "<setting name=\"Flow\"><known_values/><default_value/>"
                         "<current_value/></setting>"),
         builtIn, unitsWithFlow, "Flow", {}, ""},
        {"a current value outside the known values is kept",
         Stored("Units", Setting("Speed", {}, "", "warp 9")), builtIn, units, "Speed",
         {"mph", "km/h"}, "warp 9"},
        {"known values come from any child element, texts between them are not values",
         Stored("Units", "<setting name=\"Speed\"><known_values>\n  <item>knots</item> stray"
                         " <value>m/s</value><!-- note --></known_values><default_value/>"
                         "<current_value>knots</current_value></setting>"),
         builtIn, units, "Speed", {"mph", "km/h", "knots", "m/s"}, "knots"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        UnitFormatSettings settings;
        // Read once into a new model, so a moved or added setting cannot come from an earlier
        // case.
        settings.ReadXml(Wide(c.text));
        EXPECT_EQ(Categories(settings), c.categories);
        EXPECT_EQ(Names(settings, "Units"), c.units);
        EXPECT_EQ(Known(settings, c.name), c.known);
        EXPECT_EQ(Current(settings, c.name), c.current);
    }
}

TEST(UnitFormatSettingsXmlTest, BadTextChangesNothingAndBadElementsAreSkippedAlone)
{
    // Stores "km/h" for Speed, whose default is "mph", so the current value of Speed alone tells
    // whether this element was applied.
    const std::string good = Setting("Speed", {"mph", "km/h"}, "", "km/h");
    struct Case {
        const char *label;
        std::string text;
        std::string speed; // "mph" when nothing applied, "km/h" when the good setting did
    };
    // Broken text is dropped as a whole: the unclosed case contains a complete good setting, and
    // still nothing of it is applied. In text that parses, a bad element loses only itself. The
    // last case puts a category without a name, an incomplete setting and a strange element ahead
    // of the good setting, which must still be reached.
    const Case cases[] = {
        {"empty text", "", "mph"},
        {"not XML", "Distance=km; Speed=km/h", "mph"},
        {"unclosed", "<unit_format_settings><category name=\"Units\">" + good, "mph"},
        {"a root without categories", "<unit_format_settings/>", "mph"},
        {"only other elements", "<a><b name=\"Units\">" + good + "</b></a>", "mph"},
        {"a category without a name", "<r><category>" + good + "</category></r>", "mph"},
        {"a category with an empty name", Stored("", good), "mph"},
        {"a setting without a name",
         Stored("Units", "<setting><known_values/><default_value/>"
                         "<current_value>km/h</current_value></setting>"),
         "mph"},
        {"a setting without known values",
         Stored("Units", "<setting name=\"Speed\"><default_value/>"
                         "<current_value>km/h</current_value></setting>"),
         "mph"},
        {"a setting without a default value",
         Stored("Units", "<setting name=\"Speed\"><known_values/>"
                         "<current_value>km/h</current_value></setting>"),
         "mph"},
        {"a setting without a current value",
         Stored("Units", "<setting name=\"Speed\"><known_values/><default_value>km/h"
                         "</default_value></setting>"),
         "mph"},
        {"the bad ones are skipped, the good one after them applies",
         "<r><category>" + good + "</category><category name=\"Units\">"
         "<setting name=\"Speed\"><known_values/></setting><other/>" + good +
         "</category></r>",
         "km/h"},
    };
    // The state of a new model, taken once, since none of the cases changes it.
    const std::string untouched = Snapshot(*std::make_unique<UnitFormatSettings>());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        UnitFormatSettings settings;
        settings.ReadXml(Wide(c.text));
        EXPECT_EQ(Current(settings, "Speed"), c.speed);
        // Where nothing was applied, the whole model must equal a new one, not just Speed. The
        // last case does change Speed, so it is left out of this comparison.
        if (c.speed == "mph") {
            EXPECT_EQ(Snapshot(settings), untouched);
        }
        // The model keeps working after any text.
        EXPECT_TRUE(settings.SetCurrentValue(u"Distance", u"km"));
        EXPECT_EQ(Current(settings, "distance"), "km");
    }
}

// 100 categories of 100 settings each, followed by one built-in setting.
TEST(UnitFormatSettingsXmlTest, TenThousandStoredSettingsAllApplyAndWriteBack)
{
    std::string text = "<unit_format_settings>";
    for (int category = 0; category < 100; ++category) {
        text += "<category name=\"Group " + std::to_string(category) + "\">";
        for (int i = 0; i < 100; ++i) {
            // Counts across the categories, from 0 to 9999. The names must differ between
            // categories too, because a setting is found by name alone and a repeated name would
            // move the earlier setting. Setting 5000, for example, is the first one in "Group 50".
            const std::string n = std::to_string(category * 100 + i);
            text += Setting("Setting " + n, {"a" + n, "b" + n}, "", "b" + n);
        }
        text += "</category>";
    }
    // Comes last in the text, so that Speed changes only if reading got to the end.
    text += "<category name=\"Units\">" + Setting("Speed", {}, "", "km/h") + "</category>";
    text += "</unit_format_settings>";

    UnitFormatSettings settings;
    settings.ReadXml(Wide(text));
    const Strings categories = Categories(settings);
    // The three built-in categories and the 100 stored ones. The stored ones follow the built-in
    // ones, so "Group 0" has index 3.
    ASSERT_EQ(categories.size(), 103u);
    EXPECT_EQ(categories[3], "Group 0");
    EXPECT_EQ(Names(settings, "Group 99").size(), 100u);
    EXPECT_EQ(Current(settings, "setting 9999"), "b9999");
    EXPECT_EQ(Known(settings, "Setting 5000"), (Strings{"a5000", "b5000"}));
    EXPECT_EQ(Current(settings, "Speed"), "km/h");
    // One more change after reading, from "b42" to "a42", so the text written below differs from
    // the one that was read.
    EXPECT_TRUE(settings.SetCurrentValue(u"Setting 42", u"a42"));

    UnitFormatSettings again;
    again.ReadXml(settings.WriteXml());
    EXPECT_EQ(Snapshot(again), Snapshot(settings));
}

// --- Two threads ---

TEST(UnitFormatSettingsThreadTest, ReadersSeeWholeValuesWhileAnotherThreadWrites)
{
    UnitFormatSettings settings;
    // The two values differ in length and content, so a mixture of them would equal neither.
    // "miles" is also what a new model starts with, so a read before the first write passes too.
    const PString first(u"kilometres, written by the other thread");
    const PString second(u"miles");
    // Shared by both threads, hence atomic. The reader counts bad reads, and the main thread
    // checks the sum at the end.
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<int> torn{0};
    // The lambda uses the locals by reference, so the thread has to be joined before they go out
    // of scope. For the same reason there are only EXPECT checks up to the join: an ASSERT would
    // leave the function with the thread still running, and destroying a running std::thread ends
    // the program.
    std::thread reader([&] {
        while (!stop) {
            PString value;
            // The name must be found at all times, also while the other thread is inside ReadXml.
            if (!settings.GetCurrentValue(u"distance", value) ||
                (value != first && value != second))
                ++torn;
            PArrayString categories;
            settings.GetCategories(categories);
            // A new model has three categories, and reading the stored text takes none away, so
            // fewer would mean a half-built list was seen.
            if (categories.GetCount() < 3)
                ++torn;
            ++reads;
        }
    });
    // Writes go on at least until the reader has read a good many times.
    const PString stored = settings.WriteXml();
    // Goes on until both 2000 rounds and 2000 reads are done, so a reader that starts late still
    // overlaps with the writes.
    for (int round = 0; round < 2000 || reads < 2000; ++round) {
        settings.SetCurrentValue(u"Distance", round % 2 ? first : second);
        // Every 200th round, starting with round 0, reads and writes the whole model, which makes
        // at least ten times in 2000 rounds.
        if (round % 200 == 0) {
            settings.ReadXml(stored);
            EXPECT_FALSE(settings.WriteXml().IsEmpty());
        }
        // An upper limit, so the test ends even when the reader hardly gets to run.
        if (round > 1000000)
            break;
    }
    // The flag has to be set before the join, because the reader loops until it sees it.
    stop = true;
    reader.join();
    // Checked after the join, when the count can no longer change.
    EXPECT_EQ(torn, 0);
}

} // namespace
