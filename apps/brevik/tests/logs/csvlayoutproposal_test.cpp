// The import's proposal of each column's parameter from another tool's header row: an exact id
// first, then a name with its units, nearest kind first (the vehicle's supported standard
// parameters, other standard ones, calculated ones), an auxiliary channel only where the heading
// names its device or that device is configured; a name match is marked as a proposal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "base/text/pstringconv.h"
#include "brevik/logs/csvlayoutproposal.h"
#include "brevik/logs/csvlogimport.h"
#include "brevik/logs/logpidinfo.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/obdiipidinforecord.h"

namespace {

CsvKnownParameter Known(const char16_t *id, const char16_t *name, const char16_t *english,
                        const char16_t *metric, uint32_t type = 100, bool supported = true,
                        const char16_t *auxType = u"None")
{
    CsvKnownParameter parameter;
    parameter.id = PString(id);
    parameter.name = PString(name);
    parameter.englishUnits = PString(english);
    parameter.metricUnits = PString(metric);
    RankCsvKnownParameter(parameter, type, supported, PString(auxType));
    return parameter;
}

// The configuration's order puts the auxiliary channels and calculated twins before the standard
// parameters, as a configuration with an auxiliary device loaded early does.
std::vector<CsvKnownParameter> Configuration(const char16_t *auxType = u"None")
{
    return {Known(u"AUX.PLX.LOAD", u"Engine Load", u"%", u"%", 10000, true, auxType),
            Known(u"AUX.PLX.TP", u"Throttle Position", u"%", u"%", 10000, true, auxType),
            Known(u"AUX.PLX.RPM", u"RPM", u"rpm", u"rpm", 10000, true, auxType),
            Known(u"CALC.LOAD", u"Engine Load", u"%", u"%", 300),
            Known(u"GM.TP", u"Throttle Position", u"%", u"%", 100, false),
            Known(u"SAE.TP", u"Throttle Position", u"%", u"%", 100, true),
            Known(u"SAE.LOAD_PCT", u"Calculated engine load", u"%", u"%", 100, true),
            Known(u"SAE.ECT", u"Engine coolant temperature", u"\u00b0F", u"\u00b0C", 100, true),
            Known(u"SAE.RPM", u"Engine RPM", u"rpm", u"rpm", 100, true),
            Known(u"SAE.VSS", u"Vehicle speed", u"mph", u"km/h", 100, false)};
}

struct Proposed
{
    std::u16string pid;
    bool proposed;
};

// The proposal for a file of one header row and one row of numbers.
std::vector<Proposed> Propose(const std::vector<std::u16string> &headings,
                              const std::vector<CsvKnownParameter> &known)
{
    CsvTextRows rows;
    rows.push_back(std::make_unique<PArrayString>());
    rows.push_back(std::make_unique<PArrayString>());
    for (const std::u16string &heading : headings) {
        rows[0]->Add(heading.c_str());
        rows[1]->Add(u"12.5");
    }
    CsvColumnLayout layout(headings.size());
    std::vector<int32_t> roles(rows.size(), CsvRowImport);
    ProposeCsvLayout(rows, known, CsvImportOptions{}, layout, roles);
    std::vector<Proposed> out;
    for (const CsvColumnInfo &info : layout)
        out.push_back({std::u16string(info.pid.GetData()), info.proposed});
    return out;
}

std::string Utf8(const std::u16string &text)
{
    return PString(text.c_str()).ToWxString().utf8_string();
}

TEST(CsvLayoutProposal, HeadingsOfCommonToolsAreProposedTheNearestParameter)
{
    struct Case
    {
        std::u16string heading;
        std::u16string pid; // empty: nothing proposed
        bool proposed;      // shown as a proposal to check, not as chosen
    };
    const Case cases[] = {
        // An exact id is the user's word, whatever its kind.
        {u"SAE.RPM", u"SAE.RPM", false},
        {u"sae.ect", u"SAE.ECT", false},
        {u"AUX.PLX.LOAD", u"AUX.PLX.LOAD", false},
        {u"SAE.TP (%)", u"SAE.TP", false},
        // A name with its units in any common spelling: the supported standard parameter wins
        // over the unsupported vehicle one, the calculated twin and the auxiliary channel.
        {u"Throttle Position(%)", u"SAE.TP", true},
        {u"Throttle position [%]", u"SAE.TP", true},
        {u"throttle position (%)", u"SAE.TP", true},
        {u"  Throttle   Position  ( % )", u"SAE.TP", true},
        {u"Engine coolant temperature (\u00b0C)", u"SAE.ECT", true},
        {u"Vehicle speed [km/h]", u"SAE.VSS", true},
        // Only the calculated parameter and the auxiliary channel are named so: the calculated
        // one, never the external sensor's channel.
        {u"Engine Load(%)", u"CALC.LOAD", true},
        // A heading that names the device reaches its channel.
        {u"PLX RPM (rpm)", u"", false},
        {u"RPM (rpm)", u"", false},
        // Units that fit neither of the parameter's.
        {u"Engine RPM (km/h)", u"", false},
    };
    const std::vector<CsvKnownParameter> known = Configuration();
    for (const Case &c : cases) {
        SCOPED_TRACE(Utf8(c.heading));
        const std::vector<Proposed> got = Propose({u"Time (s)", c.heading}, known);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(Utf8(got[1].pid), Utf8(c.pid));
        if (!c.pid.empty()) {
            EXPECT_EQ(got[1].proposed, c.proposed);
        }
    }
}

TEST(CsvLayoutProposal, AnAuxiliaryChannelIsProposedWhenItsHeadingOrTheSettingsNameTheDevice)
{
    // The heading names the device: its channel of that name.
    std::vector<CsvKnownParameter> known = Configuration();
    known.erase(known.begin() + 3); // no calculated load
    EXPECT_EQ(Utf8(Propose({u"Engine Load PLX (%)"}, known)[0].pid), "");
    EXPECT_EQ(Utf8(Propose({u"Engine Load (%)"}, known)[0].pid), "");
    std::vector<CsvKnownParameter> named = known;
    named[0].name = PString(u"PLX Engine Load");
    EXPECT_EQ(Utf8(Propose({u"PLX Engine Load (%)"}, named)[0].pid), "AUX.PLX.LOAD");

    // The device is the configured auxiliary input: its channels are in play, still after any
    // standard parameter of the same name.
    const std::vector<CsvKnownParameter> configured = Configuration(u"plx");
    EXPECT_TRUE(configured[0].deviceConfigured);
    EXPECT_EQ(Utf8(Propose({u"RPM (rpm)"}, configured)[0].pid), "AUX.PLX.RPM");
    EXPECT_EQ(Utf8(Propose({u"Throttle Position (%)"}, configured)[0].pid), "SAE.TP");
}

TEST(CsvLayoutProposal, RanksFollowTheParametersKind)
{
    struct Case
    {
        const char16_t *id;
        uint32_t type;
        bool supported;
        uint32_t rank;
        const char *device;
    };
    const Case cases[] = {{u"SAE.RPM", 100, true, kCsvRankSupportedStandard, ""},
                          {u"SAE.RPM", 100, false, kCsvRankStandard, ""},
                          {u"FORD.OIL_TEMP", 2000, true, kCsvRankSupportedStandard, ""},
                          {u"CALC.FUEL_RATE", 300, true, kCsvRankCalculated, ""},
                          {u"AUX.PLX.LOAD", 10000, true, kCsvRankAuxiliary, "PLX"},
                          {u"AUX.INNOVATE.AFR_0", 10000, true, kCsvRankAuxiliary, "INNOVATE"},
                          {u"WIDEBAND", 10000, true, kCsvRankAuxiliary, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(Utf8(c.id));
        CsvKnownParameter parameter;
        parameter.id = PString(c.id);
        RankCsvKnownParameter(parameter, c.type, c.supported, PString(u"None"));
        EXPECT_EQ(parameter.rank, c.rank);
        EXPECT_EQ(parameter.auxDevice.ToWxString().utf8_string(), c.device);
        EXPECT_FALSE(parameter.deviceConfigured);
    }
}

// The shipped parameter set as a configuration holds it: a catalogue vehicle's parameters from
// the shipped reference databases, the built-in ones, and every auxiliary device's channels.
std::vector<CsvKnownParameter> ShippedConfiguration(const char16_t *auxType)
{
    std::vector<CsvKnownParameter> known;
    ObdiiInternalAPI api;
    if (api.Initialize(u"en") != 0)
        return known;
    for (const char *name : {"pobdii.001", "pobdii.002", "pobdii.003", "pobdii.005"}) {
        const PString path = Utf8ToWideString((std::string(BREVIK_SHARE_DIR) + "/" + name).c_str());
        if (api.OpenDatabase(path, ObdiiGetReferenceDatabasePassPhrase()) != 0)
            return known;
    }
    PString key;
    if (api.GetObdiiKeyForVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key) != kStatusSuccess ||
        api.SelectVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key, 1) != kStatusSuccess ||
        api.LoadParameterSet() != 0 || api.AddBuiltInPids() != kStatusSuccess)
        return known;
    for (const char16_t *device : {u"Innovate MTS", u"AEM", u"TechEdge", u"PLX", u"Zeitronix", u"Proceiver"})
        api.AddAuxInputPids(device);
    for (uint32_t i = 0; i < api.GetParameterCount(); ++i) {
        ObdiiPidInfoRecord record{};
        if (api.GetParameterInfoByIndex(i, record) != kStatusSuccess)
            continue;
        CsvKnownParameter parameter;
        parameter.id = LogPidInfoField(record.UniqueId);
        parameter.name = LogPidInfoField(record.Name);
        parameter.englishUnits = LogPidInfoField(record.EnglishUnits);
        parameter.metricUnits = LogPidInfoField(record.MetricUnits);
        RankCsvKnownParameter(parameter, record.Type, record.Supported != 0, PString(auxType));
        known.push_back(parameter);
    }
    api.Uninitialize();
    return known;
}

std::string Folded(const PString &text)
{
    std::string out;
    bool blank = false;
    for (char c : text.ToWxString().Lower().utf8_string()) {
        if (c == ' ' || c == '\t' || c == '_') {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// The heading names the channel's device (in any case).
bool NamesDevice(const std::u16string &heading, const CsvKnownParameter &channel)
{
    const std::string device = channel.auxDevice.ToWxString().Lower().utf8_string();
    return !device.empty() &&
           PString(heading.c_str()).ToWxString().Lower().utf8_string().find(device) != std::string::npos;
}

const CsvKnownParameter *ById(const std::vector<CsvKnownParameter> &known, const std::u16string &id)
{
    for (const CsvKnownParameter &parameter : known) {
        if (std::u16string(parameter.id.GetData()) == id)
            return &parameter;
    }
    return nullptr;
}

} // namespace

// Every parameter of the shipped set, auxiliary channels included, as another tool heads its
// column: its id gives that parameter; "Name (units)" in either unit system gives a parameter of
// that name and those units, of the nearest kind there is, marked as a proposal; an auxiliary
// channel's heading reaches it only while its device is the configured one.
TEST(CsvLayoutProposal, EveryShippedParameterIsProposedFromItsIdAndFromItsNameWithUnits)
{
    for (const char16_t *configured : {u"None", u"PLX"}) {
        const std::vector<CsvKnownParameter> known = ShippedConfiguration(configured);
        ASSERT_GT(known.size(), 100u) << "the shipped set did not load";
        size_t channels = 0;
        for (const CsvKnownParameter &parameter : known) {
            SCOPED_TRACE(Utf8(parameter.id.GetData()) + " \"" + Utf8(parameter.name.GetData()) + "\"");
            const bool channel = parameter.rank == kCsvRankAuxiliary;
            channels += channel ? 1 : 0;
            const std::vector<Proposed> byId = Propose({parameter.id.GetData()}, known);
            ASSERT_EQ(byId.size(), 1u);
            EXPECT_EQ(Utf8(byId[0].pid), Utf8(parameter.id.GetData()));
            EXPECT_FALSE(byId[0].proposed);
            if (parameter.name.IsEmpty())
                continue;
            for (const PString &units : {parameter.metricUnits, parameter.englishUnits}) {
                if (units.IsEmpty())
                    continue;
                const std::u16string heading =
                    std::u16string(parameter.name.GetData()) + u" (" + units.GetData() + u")";
                SCOPED_TRACE(Utf8(heading));
                const std::vector<Proposed> got = Propose({heading}, known);
                ASSERT_EQ(got.size(), 1u);
                const CsvKnownParameter *match = ById(known, got[0].pid);
                if (channel && !parameter.deviceConfigured && !NamesDevice(heading, parameter)) {
                    // Nothing, or a parameter that is no channel of a device the heading leaves
                    // unnamed.
                    if (match) {
                        EXPECT_TRUE(match->rank != kCsvRankAuxiliary || match->deviceConfigured ||
                                    NamesDevice(heading, *match));
                    }
                    continue;
                }
                ASSERT_NE(match, nullptr) << "nothing proposed";
                EXPECT_EQ(Folded(match->name), Folded(parameter.name));
                EXPECT_TRUE(Folded(match->metricUnits) == Folded(units) ||
                            Folded(match->englishUnits) == Folded(units));
                EXPECT_LE(match->rank, parameter.rank);
                EXPECT_TRUE(got[0].proposed);
            }
        }
        // The auxiliary devices' channels are among them.
        EXPECT_GT(channels, 10u);
    }
}
