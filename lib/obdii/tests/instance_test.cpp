/*
 * Exercises ObdiiInstance and the environment it owns, without a vehicle or a real driver. The
 * environment tests read and write numbered variables and check which reads are adjusted by the
 * attached interface or by the selected vehicle. The instance tests check what happens to the
 * objects handed to it: scan modes and the import input are deleted on replacement, while
 * interfaces and auxiliary inputs stay with the caller. Ownership is made visible by small
 * subclasses that count their destructions in a counter of the test. Objects on the stack are
 * detached before they go out of scope, because the instance is declared first and so outlives
 * them.
 */
#include "obdii/interfaces/obdiiauxinput.h"
#include "obdii/diagnostics/obdiidiagnosticsystem.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/scanmode/obdiiscanmode.h"

#include "fakeobdiiinterface.h"

#include <gtest/gtest.h>

namespace {

// The type is fixed at construction, so a test can choose whether the environment sees a slow link
// or an ordinary one.
class TypedInterface : public FakeObdiiInterface
{
public:
    explicit TypedInterface(uint32_t type) : m_type(type) {}
    uint32_t GetInterfaceType() override { return m_type; }

private:
    uint32_t m_type;
};

// Counts its own destruction through a reference, so the counter has to be declared before the
// instance that ends up owning the scan mode.
class CountedScanMode : public ObdiiScanMode
{
public:
    CountedScanMode(ObdiiInstance *instance, int &deaths) : ObdiiScanMode(instance), m_deaths(deaths)
    {
    }
    ~CountedScanMode() override { ++m_deaths; }

private:
    int &m_deaths;
};

// Reports a chosen type and, given a counter, adds one to it on destruction. A null counter turns
// the counting off.
class TypedAuxInput : public ObdiiAuxInput
{
public:
    TypedAuxInput(uint32_t type, int *deaths = nullptr) : m_type(type), m_deaths(deaths) {}
    ~TypedAuxInput() override
    {
        if (m_deaths)
            ++*m_deaths;
    }
    uint32_t GetAuxInputType() override { return m_type; }

private:
    uint32_t m_type;
    int *m_deaths;
};

} // namespace

TEST(ObdiiEnvironment, DefaultsAndKinds)
{
    ObdiiInstance instance;
    ObdiiEnvironment &env = *instance.GetEnvironment();
    // Default of each numeric variable by index. Indexes 8, 11 and 15 are left out; 15 holds a
    // string and is checked after the loop.
    const struct {
        uint32_t index;
        double value;
    } numbers[] = {{0, 34},  {1, 2500}, {2, 300},   {3, 10},   {4, 5}, {5, 0},
                   {6, 300}, {7, 0},    {9, 0},     {10, 3},   {12, 0}, {13, 0},
                   {14, 115200}, {16, 0}};
    for (const auto &n : numbers) {
        // No default in the table is -1, so a read that reports success without writing the output
        // still fails the comparison.
        double value = -1;
        EXPECT_EQ(0u, env.GetDouble(n.index, value)) << n.index;
        EXPECT_EQ(n.value, value) << n.index;
    }
    // Starts non-empty so that the empty result proves the read overwrote it.
    PString path(u"unchanged");
    EXPECT_EQ(0u, env.GetString(15, path));
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_EQ(PString(u"J2534 Driver Path"), env.GetName(15));
    EXPECT_EQ(kStatusEnvironmentNotString, env.GetString(6, path));
    double number = 7;
    EXPECT_EQ(kStatusEnvironmentNotNumber, env.GetDouble(15, number));
    EXPECT_EQ(7.0, number); // a failed read leaves the output alone
    EXPECT_EQ(kStatusUnknownEnvironmentVariable, env.GetDouble(17, number));
}

TEST(ObdiiEnvironment, WritesRefusedWhereTheyMustBe)
{
    ObdiiInstance instance;
    ObdiiEnvironment &env = *instance.GetEnvironment();
    // Index 2 can be read but not written: the write is refused as an unknown variable, and the
    // value behind it, read through index 6, stays at 300.
    EXPECT_EQ(kStatusUnknownEnvironmentVariable, env.SetNumber(2, 999));
    EXPECT_EQ(kStatusUnknownEnvironmentVariable, env.SetNumber(17, 1));
    EXPECT_EQ(kStatusEnvironmentNotNumber, env.SetNumber(15, 1));
    double value = 0;
    env.GetDouble(6, value);
    EXPECT_EQ(300.0, value);
    // A fraction is cut off, not rounded: 0.9 reads back as integer 0 and as false, so
    // asynchronous port I/O stays enabled until 1 is stored.
    EXPECT_EQ(0u, env.SetNumber(13, 0.9));
    int32_t integer = -1;
    bool flag = true;
    EXPECT_EQ(kStatusSuccess, env.GetInteger(13, integer));
    EXPECT_EQ(0, integer);
    EXPECT_EQ(0u, env.GetBool(13, flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(instance.IsAsyncDataPortIoDisabled());
    env.SetNumber(13, 1);
    EXPECT_TRUE(instance.IsAsyncDataPortIoDisabled());
}

TEST(ObdiiEnvironment, ResponseTimeoutDoublesOnSlowInterfacesAndAliasIsAlwaysAdjusted)
{
    // Types 7 and 8 double the default 300 to 600; type 1 leaves it alone.
    const struct {
        uint32_t type;
        double adjusted;
    } cases[] = {{7, 600}, {8, 600}, {1, 300}};
    for (const auto &c : cases) {
        ObdiiInstance instance;
        TypedInterface interface(c.type);
        instance.SetInterface(&interface);
        ObdiiEnvironment &env = *instance.GetEnvironment();
        double value = 0;
        EXPECT_EQ(0u, env.GetDouble(2, value, false));
        EXPECT_EQ(c.adjusted, value) << c.type;
        // The last argument asks for the raw value. Index 2 ignores it and still gives 600 on a
        // slow interface, while index 6 honours it and gives 300.
        EXPECT_EQ(0u, env.GetDouble(2, value, true));
        EXPECT_EQ(c.adjusted, value) << c.type;
        EXPECT_EQ(0u, env.GetDouble(6, value, true));
        EXPECT_EQ(300.0, value);
        int32_t integer = 0;
        // Without the raw flag the integer read of index 6 is adjusted too, so it matches index 2.
        env.GetInteger(6, integer);
        EXPECT_EQ(static_cast<int32_t>(c.adjusted), integer);
        // The interface is destroyed before the instance at the end of each pass, so the pointer
        // must be cleared first.
        instance.SetInterface(nullptr);
    }
}

TEST(ObdiiEnvironment, BusIdleTimeIsAtLeastTheVehiclesValue)
{
    ObdiiInstance instance;
    ObdiiEnvironment &env = *instance.GetEnvironment();
    ObdiiVehicleSelection &vehicle = *instance.GetVehicleSelection();
    vehicle.SetVehicle(u"2005", u"Make", u"Model", u"Base", u"KEY", 0);
    // The variable belongs to the selected vehicle and is given as text; it acts as a lower bound
    // on index 16.
    vehicle.AddVehicleVariable(u"min_bus_idle", u"50");

    // The larger of the stored value and 50 is returned: 0 gives 50, 80 stays 80, 49.5 is raised
    // to 50. A raw read skips the bound and gives the stored 0.
    const struct {
        double stored;
        bool raw;
        double expected;
    } cases[] = {{0, false, 50}, {80, false, 80}, {0, true, 0}, {49.5, false, 50}};
    for (const auto &c : cases) {
        env.SetNumber(16, c.stored);
        double value = -1;
        EXPECT_EQ(0u, env.GetDouble(16, value, c.raw));
        EXPECT_EQ(c.expected, value) << c.stored;
        int32_t integer = -1;
        EXPECT_EQ(kStatusSuccess, env.GetInteger(16, integer, c.raw));
        EXPECT_EQ(static_cast<int32_t>(c.expected), integer) << c.stored;
    }
    // With the vehicle cleared its lower bound goes too, so a stored 0 reads as 0 again.
    vehicle.Clear();
    env.SetNumber(16, 0);
    double value = -1;
    env.GetDouble(16, value);
    EXPECT_EQ(0.0, value);
}

TEST(ObdiiInstance, StartsInEnglishWithEmptyMembers)
{
    ObdiiInstance instance;
    EXPECT_EQ(PString(u"en"), instance.GetLanguage());
    EXPECT_EQ(nullptr, instance.GetPidScriptHost());
    EXPECT_EQ(nullptr, instance.GetInterface());
    EXPECT_EQ(nullptr, instance.GetScanMode());
    EXPECT_EQ(nullptr, instance.FindAuxInputByType(4));
    EXPECT_EQ(0u, instance.GetPidList()->GetCount());
    EXPECT_FALSE(instance.GetVehicleSelection()->IsVehicleSelected());
    instance.SetLanguage(u"de");
    EXPECT_EQ(PString(u"de"), instance.GetLanguage());
}

TEST(ObdiiInstance, ScanModeAndImportInputAreReplacedAndDeleted)
{
    int deaths = 0;
    {
        ObdiiInstance instance;
        instance.SetScanMode(std::make_unique<CountedScanMode>(&instance, deaths));
        instance.SetScanMode(std::make_unique<CountedScanMode>(&instance, deaths));
        EXPECT_EQ(1, deaths);
        instance.SetScanMode(nullptr);
        EXPECT_EQ(2, deaths);
        EXPECT_EQ(nullptr, instance.GetScanMode());
        // Left in place on purpose: the closing brace destroys the instance, which must delete
        // this third scan mode.
        instance.SetScanMode(std::make_unique<CountedScanMode>(&instance, deaths));
    }
    EXPECT_EQ(3, deaths);

    // Declared before the instance because the second input is deleted by the instance's
    // destructor and still writes to this counter then.
    int inputDeaths = 0;
    ObdiiInstance instance;
    instance.SetImportAuxInput(std::make_unique<TypedAuxInput>(1, &inputDeaths));
    instance.SetImportAuxInput(std::make_unique<TypedAuxInput>(2, &inputDeaths));
    EXPECT_EQ(1, inputDeaths);
    EXPECT_EQ(2u, instance.GetImportAuxInput()->GetAuxInputType());
}

TEST(ObdiiInstance, SettingTheInterfaceEmptiesBothResponseLists)
{
    ObdiiInstance instance;
    TypedInterface interface(1);
    instance.SetInterface(&interface);
    ObdiiMessage message;
    instance.GetSupportResponseList()->Add(message);
    instance.GetEcuInitResponseList()->Add(message);
    // Setting the pointer it already holds must not be short-cut, as the lists are emptied even
    // then.
    instance.SetInterface(&interface); // the same one
    EXPECT_EQ(0u, instance.GetSupportResponseList()->GetCount());
    EXPECT_EQ(0u, instance.GetEcuInitResponseList()->GetCount());
    EXPECT_EQ(&interface, instance.GetInterface());
    instance.SetInterface(nullptr);
}

TEST(ObdiiInstance, AuxInputsAreFoundByTypeAndRemovedWithoutDeleting)
{
    ObdiiInstance instance;
    int deaths = 0;
    // These live on the stack, so the instance must not delete them; two share type 4 to show
    // which one a search prefers.
    TypedAuxInput plx(4, &deaths), aem(2, &deaths), secondPlx(4, &deaths);
    EXPECT_EQ(0u, instance.AddAuxInput(&plx));
    EXPECT_EQ(1u, instance.AddAuxInput(&aem));
    EXPECT_EQ(2u, instance.AddAuxInput(&secondPlx));
    EXPECT_EQ(&plx, instance.FindAuxInputByType(4));
    EXPECT_EQ(&aem, instance.FindAuxInputByType(2));
    EXPECT_EQ(nullptr, instance.FindAuxInputByType(6));
    // Removal returns the pointer and closes the gap: index 0 was the first type 4 input, so the
    // search now reaches the other one.
    EXPECT_EQ(&plx, instance.RemoveAuxInput(0));
    EXPECT_EQ(&secondPlx, instance.FindAuxInputByType(4));
    EXPECT_EQ(0, deaths);
    // Empties the list before the inputs are destroyed, which happens ahead of the instance.
    while (instance.GetAuxInputCount())
        instance.RemoveAuxInput(0);
}
