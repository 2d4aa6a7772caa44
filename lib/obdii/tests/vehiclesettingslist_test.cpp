/*
 * Checks a list of named settings, each with a value and a unit, that is searched by name and unit
 * together or by name alone. Failed lookups and copies are covered as well as hits.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/text/pstringconv.h"
#include "obdii/pids/vehiclesettingslist.h"

namespace {

std::string Utf8(const PString &text)
{
    return std::string(WideToUtf8String(text.GetData()).GetData());
}

TEST(VehicleSettingsListTest, LookupsIgnoreCaseAndTheFirstEntryWins)
{
    VehicleSettingsList list;
    list.SetValue(u"Tire Pressure", u"32", u"psi");
    list.SetValue(u"tire pressure", u"220", u"kPa");
    // Ignoring case, this has the same name and unit as the first entry, so looking it up gives 32
    // and not 35.
    list.SetValue(u"TIRE PRESSURE", u"35", u"PSI"); // a second entry under a known key

    PString text(u"untouched");
    ASSERT_TRUE(list.GetValue(u"TIRE PRESSURE", u"PSI", text));
    EXPECT_EQ(Utf8(text), "32");
    ASSERT_TRUE(list.GetValue(u"Tire Pressure", u"kpa", text));
    EXPECT_EQ(Utf8(text), "220");
    ASSERT_TRUE(list.GetValueByName(u"tire pressure", text));
    EXPECT_EQ(Utf8(text), "32");
    ASSERT_TRUE(list.GetUnit(u"Tire pressure", text));
    EXPECT_EQ(Utf8(text), "psi");

    // The marker text shows that a failed lookup returns false and leaves the caller's string
    // alone.
    text = u"untouched";
    EXPECT_FALSE(list.GetValue(u"Tire Pressure", u"bar", text));
    EXPECT_FALSE(list.GetValueByName(u"Owner", text));
    EXPECT_FALSE(list.GetUnit(u"Owner", text));
    EXPECT_EQ(Utf8(text), "untouched");
    // The key is in lower case, and an empty unit still leaves the unit label and its trailing
    // space.
    EXPECT_EQ(Utf8(VehicleSettingsList::MakeKey(u"Owner name", u"")), "setting: owner name unit: ");
}

TEST(VehicleSettingsListTest, CopiesAreIndependentAndClearEmpties)
{
    VehicleSettingsList list;
    list.SetValue(u"Weight", u"1400", u"kg");
    VehicleSettingsList copy;
    // Gives the target an entry of its own, so the test can tell replacing the contents from
    // merging them.
    copy.SetValue(u"Old", u"1", u"");
    copy = list;
    // Emptying the source after the assignment shows that the copy doesn't share its entries.
    list.Clear();
    PString text;
    EXPECT_FALSE(list.GetValueByName(u"Weight", text));
    EXPECT_FALSE(copy.GetValueByName(u"Old", text));
    ASSERT_TRUE(copy.GetValue(u"weight", u"KG", text));
    EXPECT_EQ(Utf8(text), "1400");
    const VehicleSettingsList &same = copy;
    copy = same; // assigning a list to itself keeps it
    EXPECT_TRUE(copy.GetUnit(u"Weight", text));
    EXPECT_EQ(Utf8(text), "kg");
}

} // namespace
