// Loading a vehicle's named settings from a real fleet database file into the in-memory list.
#include "fleetfixtures.h"

#include "obdii/pids/vehiclesettingslist.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

using namespace fleettest;

namespace {

// Two vehicles go into one file so that the load has something to leave out. The list is then
// checked by lookups alone, present names against absent ones.
TEST(VehicleSettingsListLoadTest, EverySettingOfTheVehicleAndNoOtherIsAdded)
{
    testsupport::TempDir dir;
    FleetDatabase db;
    ASSERT_EQ(db.Open(W(dir.File("fleet.vdb")), 1 | 2), kFleetDbSuccess);
    uint32_t key = 0;
    uint32_t other = 0;
    ASSERT_EQ(db.AddVehicle(key, u"1", 1, u"2004", u"Ford", u"F150", u"Truck"), kFleetDbSuccess);
    ASSERT_EQ(db.AddVehicle(other, u"2", 1, u"2005", u"Kia", u"Rio", u"Car"), kFleetDbSuccess);
    // One name is stored under two units, so the load must ask for the units of each name and keep
    // both values: 4800 for lb and 2177 for kg.
    ASSERT_EQ(db.AddVehicleSetting(key, u"Curb Weight", u"lb", u"4800", 0, false), kFleetDbSuccess);
    ASSERT_EQ(db.AddVehicleSetting(key, u"Curb Weight", u"kg", u"2177", 0, false), kFleetDbSuccess);
    ASSERT_EQ(db.AddVehicleSetting(key, u"Tire Size", u"", u"265/70R17", 0, false), kFleetDbSuccess);
    ASSERT_EQ(db.AddVehicleSetting(other, u"Drag", u"", u"0.3", 0, false), kFleetDbSuccess);

    VehicleSettingsList list;
    list.SetValue(u"Kept", u"1", u"x"); // loading adds to what is there
    list.Load(db, key);
    PString value;
    // The case differs from the stored text in both name and unit, so this lookup also requires
    // matching that ignores case.
    ASSERT_TRUE(list.GetValue(u"CURB WEIGHT", u"KG", value));
    EXPECT_EQ(U(value), "2177");
    ASSERT_TRUE(list.GetValue(u"curb weight", u"lb", value));
    EXPECT_EQ(U(value), "4800");
    ASSERT_TRUE(list.GetValueByName(u"tire size", value));
    EXPECT_EQ(U(value), "265/70R17");
    EXPECT_TRUE(list.GetValueByName(u"Kept", value));
    EXPECT_FALSE(list.GetValueByName(u"Drag", value));

    // A vehicle that does not exist, or a closed file, adds nothing.
    VehicleSettingsList none;
    // Only two vehicles were added, and 999 is expected to be the key of neither.
    none.Load(db, 999);
    EXPECT_FALSE(none.GetValueByName(u"Curb Weight", value));
    db.Close();
    // The key is still that of a stored vehicle, so here the closed database alone must stop the
    // load.
    none.Load(db, key);
    EXPECT_FALSE(none.GetValueByName(u"Curb Weight", value));
}

} // namespace
