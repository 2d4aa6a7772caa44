// The dyno's specs kept with a vehicle in a real fleet file: what a store writes and a load gives
// back, the tire sizes the vehicle's own "Tire size specification" may hold, and a vehicle with
// none of them.
#include <gtest/gtest.h>

#include <wx/string.h>

#include "brevik/tools/dynovehiclespecs.h"
#include "fleetdb/fleetdatabase.h"
#include "support/tempdir.h"

namespace {

std::string Text(const PString &text)
{
    return text.ToWxString().utf8_string();
}

// Each test runs against a new fleet file holding one vehicle. AddVehicle fills in the key that
// the tests pass on, so a failed SetUp would leave nothing to load from.
class DynoVehicleSpecsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(fleet.Open(PString(wxString::FromUTF8(dir.File("fleet.db"))), kFleetDbOpenCreate | kFleetDbOpenUpgrade),
                  kFleetDbSuccess);
        ASSERT_EQ(fleet.AddVehicle(key, PString(u"VEH"), 1, PString(u"2018"), PString(u"Make"), PString(u"Model"),
                                   PString(u"Gasoline")),
                  kFleetDbSuccess);
    }
    // Declared before the fleet, and so destroyed after it: the database object is gone before its
    // folder is.
    testsupport::TempDir dir;
    FleetDatabase fleet;
    uint32_t key = 0;
};

TEST_F(DynoVehicleSpecsTest, AStoreComesBackAndReplacesTheLastOne)
{
    // With nothing stored and no tire or weight on the vehicle, Load reports false and the weight
    // stays 0.
    DynoVehicleSpecs none;
    EXPECT_FALSE(none.Load(fleet, key));
    EXPECT_EQ(none.weightPounds, 0u);

    DynoVehicleSpecs specs;
    ASSERT_TRUE(specs.ParseTireSize(PString(u"205/55/16")));
    specs.finalDriveRatio = PString(u"5.24");
    specs.weightPounds = 2756;
    ASSERT_TRUE(specs.Store(fleet, key));
    // A different weight in the second store lets the checks below tell a replaced value from a
    // kept one.
    specs.weightPounds = 3000;
    ASSERT_TRUE(specs.Store(fleet, key));

    DynoVehicleSpecs back;
    ASSERT_TRUE(back.Load(fleet, key));
    EXPECT_EQ(Text(back.GetTireSizeText()), "205/55/16");
    EXPECT_EQ(Text(back.finalDriveRatio), "5.24");
    EXPECT_EQ(back.weightPounds, 3000u);
    PArrayString units;
    // Reading back 3000 would not prove that the row with 2756 is gone, so the stored rows are
    // counted too.
    ASSERT_EQ(fleet.GetVehicleSettingUnits(key, PString(DynoVehicleSpecs::kWeightName), units), kFleetDbSuccess);
    EXPECT_EQ(units.GetCount(), 1u) << "one row of the weight";
}

// Without dyno rows of its own, the vehicle's tire and curb weight fill in.
TEST_F(DynoVehicleSpecsTest, TheVehiclesOwnTireAndCurbWeightFillIn)
{
    ASSERT_EQ(fleet.AddVehicleSetting(key, PString(u"Tire size specification"), PString(u""), PString(u"P225/45ZR17"),
                                      0, true),
              kFleetDbSuccess);
    ASSERT_EQ(fleet.SetWeightPounds(key, 3100), kFleetDbSuccess);
    DynoVehicleSpecs specs;
    ASSERT_TRUE(specs.Load(fleet, key));
    EXPECT_EQ(Text(specs.GetTireSizeText()), "225/45/17");
    // The final drive has no value to fill in from here. It stays empty, and Load still returns
    // true for what it did find.
    EXPECT_TRUE(specs.finalDriveRatio.IsEmpty());
    EXPECT_EQ(specs.weightPounds, 3100u);
}

TEST(DynoVehicleSpecsTire, SizesAsTyresAreWrittenAndNothingElse)
{
    const struct {
        const char16_t *text;
        const char *parsed;  // empty: refused
    } cases[] = {
        {u"205/55/16", "205/55/16"}, {u"205/55R16", "205/55/16"}, {u"205/55 R16", "205/55/16"},
        {u"P225/45ZR17", "225/45/17"}, {u"245/40R18.5", "245/40/18.5"}, {u"205", ""},
        {u"205/55", ""}, {u"/55/16", ""}, {u"abc", ""}, {u"", ""}, {u"2050000000/55/16", ""},
    };
    for (const auto &c : cases) {
        // A new object for each case, so a refused text must show an empty size and cannot show
        // the one parsed before it.
        DynoVehicleSpecs specs;
        const bool parsed = specs.ParseTireSize(PString(c.text));
        // The first character of an empty string is its terminating zero, so an empty expectation
        // means that ParseTireSize must return false.
        EXPECT_EQ(parsed, *c.parsed != 0) << Text(PString(c.text));
        EXPECT_EQ(Text(specs.GetTireSizeText()), c.parsed) << Text(PString(c.text));
    }
}

} // namespace
