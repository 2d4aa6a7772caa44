// Named vehicle settings with units.
#include "fleetfixtures.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

using namespace fleettest;

namespace {

// Opens a new database in its own temporary directory for each test and adds one vehicle, so the
// tests share no rows and can use m_key at once.
class FleetSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_db.Open(W(m_dir.File("fleet.vdb")), 1 | 2), kFleetDbSuccess);
        ASSERT_EQ(m_db.AddVehicle(m_key, u"1", 1, u"2004", u"Ford", u"F150", u"Truck"), kFleetDbSuccess);
    }
    // Turns the listed names into UTF-8 strings, so a test can compare the whole list, order
    // included, in one expectation. It checks with EXPECT because gtest's ASSERT macros cannot be
    // used in a function that returns a value.
    std::vector<std::string> Names(uint32_t key)
    {
        PArrayString names;
        EXPECT_EQ(m_db.GetVehicleSettingNames(key, names), kFleetDbSuccess);
        std::vector<std::string> out;
        for (uint32_t k = 0; k < names.GetCount(); ++k)
            out.push_back(U(*names.GetAt(k)));
        return out;
    }
    // Declared before m_db, so the database object is destroyed first and the directory after it.
    testsupport::TempDir m_dir;
    FleetDatabase m_db;
    uint32_t m_key = 0;
};

} // namespace

TEST_F(FleetSettingsTest, SameNameAndUnitInOtherCapitalsReplacesTheRow)
{
    ASSERT_EQ(m_db.AddVehicleSetting(m_key, u"Curb weight", u"lb", u"3000", 0, false), kFleetDbSuccess);
    // Matches the row above although both texts differ in capitals, and replaces it even with the
    // last argument false. The new spelling is stored too, which is why "LB" and "CURB Weight" are
    // read back.
    ASSERT_EQ(m_db.AddVehicleSetting(m_key, u"CURB Weight", u"LB", u"3100", 0, false), kFleetDbSuccess);
    PString value, unit;
    // Starts at a value that was not stored, so reading 0 proves that the call wrote it.
    uint32_t type = 9;
    ASSERT_EQ(m_db.GetVehicleSettingByName(m_key, u"curb weight", value, &unit, &type), kFleetDbSuccess);
    EXPECT_EQ(U(value), "3100");
    EXPECT_EQ(U(unit), "LB");
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(Names(m_key), std::vector<std::string>{"CURB Weight"});
}

TEST_F(FleetSettingsTest, UnitsAreKeptApartUntilReplacedAll)
{
    ASSERT_EQ(m_db.AddVehicleSetting(m_key, u"Fuel tank capacity", u"gal (US)", u"26", 0, false), 0u);
    // Another unit under the same name makes a second row instead of replacing the first.
    ASSERT_EQ(m_db.AddVehicleSetting(m_key, u"Fuel tank capacity", u"l", u"98", 0, false), 0u);
    PArrayString units;
    ASSERT_EQ(m_db.GetVehicleSettingUnits(m_key, u"fuel tank capacity", units), 0u);
    ASSERT_EQ(units.GetCount(), 2u);
    // With the last argument true, the rows of the name go whatever their unit: "gal (US)" 26 and
    // "l" 98 leave, and only "l" 99 remains.
    ASSERT_EQ(m_db.AddVehicleSetting(m_key, u"Fuel tank capacity", u"l", u"99", 0, true), 0u);
    // The array still holds two units from the call above, so a count of 1 also shows that it is
    // emptied before it is filled.
    ASSERT_EQ(m_db.GetVehicleSettingUnits(m_key, u"Fuel tank capacity", units), 0u);
    ASSERT_EQ(units.GetCount(), 1u);
    EXPECT_EQ(U(*units.GetAt(0)), "l");
    PString value;
    EXPECT_EQ(m_db.GetVehicleSetting(m_key, u"Fuel tank capacity", u"gal (US)", value), kFleetDbReadFailed);
}

TEST_F(FleetSettingsTest, ListsKeepEachNameOnceAndFilterByType)
{
    ASSERT_EQ(m_db.AddVehicleSetting(m_key, u"Fuel type", u"", u"Diesel", 0, false), 0u);
    ASSERT_EQ(m_db.AddVehicleSetting(m_key, u"FUEL TYPE", u"code", u"2", 0, false), 0u);
    ASSERT_EQ(m_db.AddVehicleSetting(m_key, u"Curb weight", u"lb", u"3000", 0, false), 0u);
    // In the order the rows come (the UNIQUE clause's index), each as its first row spells it.
    EXPECT_EQ(Names(m_key), (std::vector<std::string>{"Curb weight", "Fuel type"}));
    // These setters store settings rows with a type of their own. Of the three, the owner filter
    // must return two and leave the engine out.
    ASSERT_EQ(m_db.SetOwnerName(m_key, u"Jane"), 0u);
    ASSERT_EQ(m_db.SetOwnerEmail(m_key, u"j@example.org"), 0u);
    ASSERT_EQ(m_db.SetEngine(m_key, u"V8"), 0u);
    PArrayString owners;
    ASSERT_EQ(m_db.GetVehicleSettingNamesByType(m_key, kFleetDbSettingOwner, owners), 0u);
    ASSERT_EQ(owners.GetCount(), 2u);
    EXPECT_EQ(U(*owners.GetAt(0)), "Owner email");
    EXPECT_EQ(U(*owners.GetAt(1)), "Owner name");
    // A vehicle without settings lists nothing, and a missing one reads as 105.
    EXPECT_TRUE(Names(m_key + 7).empty());
    PString value = u"kept";
    EXPECT_EQ(m_db.GetVehicleSettingByName(m_key + 7, u"Fuel type", value), kFleetDbReadFailed);
    EXPECT_EQ(U(value), "kept");
}

TEST_F(FleetSettingsTest, HostileNamesUnitsAndValuesRoundTrip)
{
    // Each text serves as name, unit and value at once. The literal is split after \x9c because
    // the letters "be" are hex digits and would be read as part of the escape.
    const PString texts[] = {u"'", u"''", u"'; DROP TABLE VEHICLE_SETTINGS; --",
                             W("\xc3\x9c" "bersetzung \xe2\x82\xac"), W(std::string(1 << 20, 'v') + "'")};
    for (const PString &text : texts) {
        SCOPED_TRACE(U(text).substr(0, 40));
        ASSERT_EQ(m_db.AddVehicleSetting(m_key, text, text, text, 0, false), 0u);
        PString value;
        uint32_t type = 7;
        ASSERT_EQ(m_db.GetVehicleSetting(m_key, text, text, value, &type), 0u);
        // Compared inside EXPECT_TRUE so that a failure does not print a megabyte of text.
        EXPECT_TRUE(value == text);
        EXPECT_EQ(type, 0u);
        PArrayString units;
        ASSERT_EQ(m_db.GetVehicleSettingUnits(m_key, text, units), 0u);
        ASSERT_EQ(units.GetCount(), 1u);
        EXPECT_TRUE(*units.GetAt(0) == text);
        // Removing the row in each round lets the final list be empty, and that list can be read
        // only if the table is still there.
        ASSERT_EQ(m_db.DeleteVehicleSetting(m_key, text, text), 0u);
        EXPECT_EQ(m_db.GetVehicleSetting(m_key, text, text, value), kFleetDbReadFailed);
    }
    EXPECT_TRUE(Names(m_key).empty());
}

TEST_F(FleetSettingsTest, AFailedStoreKeepsTheOldValue)
{
    ASSERT_EQ(m_db.AddVehicleSetting(m_key, u"Drag coefficient", u"", u"0.31", 0, false), 0u);
    // An insert refused after the delete of the old row ran: the savepoint puts the row back.
    const std::string path = m_dir.File("fleet.vdb");
    PString value;
    PSqlDatabase trigger;
    OpenRaw(trigger, path, false);
    // The trigger refuses only the value 'bad'. RAISE(ABORT) undoes just the failing statement, so
    // a delete that ran earlier would stand without an enclosing savepoint.
    trigger.ExecuteUpdateUtf8("CREATE TRIGGER refuse BEFORE INSERT ON VEHICLE_SETTINGS WHEN NEW.SETTING_VALUE = 'bad' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    trigger.Close();
    EXPECT_EQ(m_db.AddVehicleSetting(m_key, u"Drag coefficient", u"", u"bad", 0, true), kFleetDbWriteFailed);
    ASSERT_EQ(m_db.GetVehicleSetting(m_key, u"Drag coefficient", u"", value), 0u);
    EXPECT_EQ(U(value), "0.31");
}
