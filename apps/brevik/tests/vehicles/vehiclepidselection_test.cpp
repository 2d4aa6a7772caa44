// The configuration's parameter selection: defaults, case rules, change reports, the indexed
// parameter information with its log-file fallback, and its element in configuration files.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/xml/xmlfunctions.h"
#include "brevik/documents/vehiclepidselection.h"
#include "obdii/logfile/logfile.h"
#include "obdii/logfile/logfilepidinfo.h"

namespace {

// Exercises the parameter selection through its three sets of data: the selected ids, the settings
// per parameter and the array of parameter information. A handler counts change reports, and the
// tests compare that count with the calls made. The sets follow different rules, which the tests
// pin down: selected ids and information are matched with case, settings without, and only
// selection and settings survive writing and reading. Information missing from the array is looked
// up in the log file's data, which is shared by the process and therefore cleared after each test.
std::string Narrow(const PString &text)
{
    return PString(text).ToWxString().utf8_string();
}

std::vector<std::string> Ids(const PArrayString &ids)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < ids.GetCount(); ++i)
        out.push_back(Narrow(*ids.GetAt(i)));
    return out;
}

// Builds a record with a fixed priority of 2. Clearing all bytes first gives the copied id its
// terminator and makes the other fields zero. The id is copied without a length check, so it must
// be shorter than the field.
ObdiiPidInfoRecord Record(const char16_t *uniqueId, uint32_t supported)
{
    ObdiiPidInfoRecord record;
    std::memset(&record, 0, sizeof record);
    std::u16string id(uniqueId);
    std::memcpy(record.UniqueId, id.data(), id.size() * sizeof(char16_t));
    record.Supported = supported;
    record.Priority = 2;
    return record;
}

// Compares raw bytes, padding included, so it holds only for a record that was cleared as a whole
// and not field by field.
bool AllZero(const ObdiiPidInfoRecord &record)
{
    ObdiiPidInfoRecord zero;
    std::memset(&zero, 0, sizeof zero);
    return std::memcmp(&zero, &record, sizeof record) == 0;
}

struct DocumentDeleter {
    void operator()(TiXmlDocument *d) const { XmlDeleteNode(d); }
};

class PidSelectionTest : public testing::Test
{
protected:
    void SetUp() override { selection.SetModifiedHandler([this] { ++marks; }); }
    // Parameter information put into the log would otherwise be found by the fallback in a later
    // test.
    void TearDown() override { LogFileClear(); }

    // Reads the root element of the text into the selection. The document is freed on return, so
    // later checks see only what the selection copied. A failed ASSERT leaves this helper but not
    // the calling test.
    void Read(const char16_t *text)
    {
        std::unique_ptr<TiXmlDocument, DocumentDeleter> document(XmlParseDocumentFromString(text));
        ASSERT_TRUE(document);
        selection.ReadXml(document->FirstChildElement());
    }

    VehiclePidSelection selection;
    int marks = 0;
};

// The calculated load and the module voltage are among them: the shipped data maps, graphs,
// tables and gauges show them.
TEST_F(PidSelectionTest, DefaultsAreTheSixteenIdsInOrderAndCaseCounts)
{
    selection.ResetSelection(true);
    EXPECT_EQ(Ids(selection.GetSelectedPids()),
              (std::vector<std::string>{"SAE.RPM", "SAE.VSS", "SAE.MAP", "SAE.MAF", "SAE.IAT",
                                        "SAE.ECT", "SAE.SPARKADV", "SAE.LONGFT1", "SAE.LONGFT2",
                                        "SAE.SHRTFT1", "SAE.SHRTFT2", "SAE.LAMBDA",
                                        "SAE.LOAD_ABS", "SAE.TP", "SAE.LOAD_PCT", "SAE.VPWR"}));
    EXPECT_TRUE(selection.IsPidSelected(u"SAE.RPM"));
    EXPECT_FALSE(selection.IsPidSelected(u"sae.rpm"));
    // Loading the defaults changes the list but is not reported as a modification.
    EXPECT_EQ(marks, 0);
    selection.ResetSelection(false);
    EXPECT_EQ(selection.GetSelectedPids().GetCount(), 0u);
}

// Every parameter a shipped page binds (the vector gauges and skin set, the classic dashboards,
// the data maps) is scanned by the default selection: none shows a value that was never read.
TEST_F(PidSelectionTest, EveryParameterOfTheShippedPagesIsInTheDefaults)
{
    selection.ResetSelection(true);
    std::set<std::string> bound;
    // Matches capitals, digits and underscores after the prefix and so ends at a quote or bracket:
    // SAE.LONGFT1" yields SAE.LONGFT1.
    const std::regex id("SAE\\.[A-Z0-9_]+");
    for (const auto &entry : std::filesystem::recursive_directory_iterator(BREVIK_SHIPPED_DATA_DIR)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".mvx" && extension != ".xml" && extension != ".dmt" && extension != ".vdl"))
            continue;
        // Ids in this page are left out of the requirement.
        if (entry.path().filename() == "errorscreen.mvx")
            continue;
        // The text is kept in a named variable because the regex iterators below point into it.
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator match(text.begin(), text.end(), id), end; match != end; ++match)
            bound.insert(match->str());
    }
    // With no id found the loop below would check nothing and the test would pass, for instance
    // with a wrong data directory.
    ASSERT_FALSE(bound.empty());
    for (const std::string &pid : bound)
        EXPECT_TRUE(selection.IsPidSelected(PString(wxString::FromUTF8(pid)))) << pid;
}

TEST_F(PidSelectionTest, SelectAndDeselectReportOnlyChanges)
{
    selection.ResetSelection(true);
    // Already selected, and the next id is not in the list: neither call changes anything, so
    // there is no report.
    selection.SelectPid(u"SAE.RPM");
    selection.DeselectPid(u"SAE.NOTHERE");
    EXPECT_EQ(marks, 0);
    selection.SelectPid(u"sae.rpm"); // another id: case counts
    EXPECT_EQ(marks, 1);
    selection.DeselectPid(u"SAE.VSS");
    EXPECT_EQ(marks, 2);
    EXPECT_FALSE(selection.IsPidSelected(u"SAE.VSS"));
    // Sixteen defaults, plus "sae.rpm", minus "SAE.VSS", are sixteen again.
    EXPECT_EQ(selection.GetSelectedPids().GetCount(), 16u);
}

TEST_F(PidSelectionTest, SettingsMatchIgnoringCaseAndAlwaysReport)
{
    VehiclePidSelection::PidConfig vss{u"SAE.VSS", 1, 3};
    selection.SetPidConfig(vss);
    selection.SetPidConfig(VehiclePidSelection::PidConfig{u"SAE.RPM", 0, 0});
    selection.SetPidConfig(VehiclePidSelection::PidConfig{u"sae.vss", 0, 1});
    selection.SetPidConfig(VehiclePidSelection::PidConfig{u"sae.vss", 0, 1});
    // Four calls give four reports, although the last one repeats the settings already held.
    EXPECT_EQ(marks, 4);
    ASSERT_EQ(selection.GetPidConfigCount(), 2u);
    VehiclePidSelection::PidConfig first = selection.GetPidConfig(0);
    // "sae.vss" replaced the entry of "SAE.VSS" in place, spelling included, so it is still at
    // index 0 and the count is 2, not 3.
    EXPECT_EQ(Narrow(first.UniqueId), "sae.vss");
    EXPECT_EQ(first.UnitSystem, 0);
    EXPECT_EQ(first.Priority, 1);
    // Index 2 is one past the end and gives an empty setting.
    EXPECT_TRUE(selection.GetPidConfig(2).UniqueId.IsEmpty());
}

TEST_F(PidSelectionTest, InformationIsACopyIndexedByUniqueId)
{
    // SAE.RPM is listed twice, supported at index 0 and unsupported at index 2. The first entry
    // wins, so the id is found at 0 and counts as supported.
    std::vector<ObdiiPidInfoRecord> records = {Record(u"SAE.RPM", 1), Record(u"SAE.VSS", 0),
                                               Record(u"SAE.RPM", 0)};
    selection.SetPidInfoArray(static_cast<uint32_t>(records.size()), records.data());
    records[0].Priority = 9; // the selection holds its own copy
    ASSERT_EQ(selection.GetPidInfoCount(), 3u);
    EXPECT_EQ(selection.FindPidInfoIndex(u"SAE.RPM"), 0);
    EXPECT_EQ(selection.FindPidInfoIndex(u"SAE.VSS"), 1);
    EXPECT_EQ(selection.FindPidInfoIndex(u"sae.vss"), -1);
    ObdiiPidInfoRecord out;
    ASSERT_TRUE(selection.GetPidInfoByUniqueId(u"SAE.RPM", out));
    EXPECT_EQ(out.Priority, 2);
    EXPECT_TRUE(selection.IsPidSupported(u"SAE.RPM"));
    EXPECT_FALSE(selection.IsPidSupported(u"SAE.VSS"));

    // A value other than zero in the output record shows that a failed lookup clears it and does
    // not just leave it alone.
    out.Priority = 7;
    EXPECT_FALSE(selection.GetPidInfoByIndex(3, out));
    EXPECT_TRUE(AllZero(out));
    EXPECT_FALSE(selection.GetPidInfoByUniqueId(u"SAE.NOWHERE", out));
    EXPECT_TRUE(AllZero(out));

    // A null array empties the list whatever the count says, and the index is emptied with it.
    selection.SetPidInfoArray(5, nullptr);
    EXPECT_EQ(selection.GetPidInfoCount(), 0u);
    EXPECT_EQ(selection.FindPidInfoIndex(u"SAE.RPM"), -1);
}

TEST_F(PidSelectionTest, AFullWidthUniqueIdIsIndexedWithoutReadingPastItsField)
{
    ObdiiPidInfoRecord record = Record(u"", 1);
    // Fills all 64 characters and leaves no terminator, so the length of the id must come from the
    // field's size and not from a search for zero.
    for (char16_t &c : record.UniqueId)
        c = u'X';
    selection.SetPidInfoArray(1, &record);
    EXPECT_EQ(selection.FindPidInfoIndex(PString(std::u16string(64, u'X').c_str())), 0);
}

TEST_F(PidSelectionTest, AnIdOnlyTheLogKnowsIsFoundButNotSupportedAndCutToTheFields)
{
    PidInfoRecord logged;
    // The texts are longer than the record's fields. 100, 200 and 40 characters are cut to 63, 127
    // and 31, each still followed by a terminator, which is where the u16string copies below stop.
    logged.m_uniqueId = PString(std::u16string(100, u'L').c_str());
    logged.m_name = PString(std::u16string(200, u'N').c_str());
    logged.m_englishUnits = PString(std::u16string(40, u'E').c_str());
    logged.m_metricUnits = u"km/h";
    logged.m_englishPrecision = 1;
    logged.m_metricPrecision = 2;
    LogFileSetPidInfo(logged.m_uniqueId.GetData(), logged);

    ObdiiPidInfoRecord out;
    // The lookup uses the full id of 100 characters; only the copy in the record is cut.
    ASSERT_TRUE(selection.GetPidInfoByUniqueId(logged.m_uniqueId, out));
    EXPECT_EQ(std::u16string(out.UniqueId).size(), 63u);
    EXPECT_EQ(std::u16string(out.Name).size(), 127u);
    EXPECT_EQ(std::u16string(out.EnglishUnits).size(), 31u);
    EXPECT_EQ(Narrow(PString(out.MetricUnits)), "km/h");
    EXPECT_EQ(out.EnglishPrecision, 1);
    EXPECT_EQ(out.MetricPrecision, 2);
    // Being found in the log says nothing about the connected vehicle, so the record is marked as
    // not supported.
    EXPECT_EQ(out.Supported, 0u);
    EXPECT_FALSE(selection.IsPidSupported(logged.m_uniqueId));
}

TEST_F(PidSelectionTest, ReadingAFileKeepsEachIdOnceAndTakesPidConfigInAnyCase)
{
    // The two lists treat element names differently. In the selected list SAE.VSS is taken
    // although its element is called "other", while in the settings list "pid_setting" is skipped
    // and "PID_CONFIG" accepted.
    Read(u"<pid_config_data><vehicle_pid_info_v1>ignored</vehicle_pid_info_v1>"
         u"<selected_pid_list><pid>SAE.RPM</pid><pid>SAE.RPM</pid><other>SAE.VSS</other>"
         u"</selected_pid_list>"
         u"<pid_config_list><PID_CONFIG><unique_id>SAE.VSS</unique_id><unit_system>1"
         u"</unit_system><priority>3</priority></PID_CONFIG>"
         u"<pid_setting><unique_id>SAE.X</unique_id></pid_setting>"
         u"<pid_config><unique_id>sae.vss</unique_id><priority>oops</priority></pid_config>"
         u"</pid_config_list></pid_config_data>");
    EXPECT_EQ(Ids(selection.GetSelectedPids()), (std::vector<std::string>{"SAE.RPM", "SAE.VSS"}));
    // One removal is enough, which shows that the repeated id was stored once.
    selection.DeselectPid(u"SAE.RPM");
    EXPECT_FALSE(selection.IsPidSelected(u"SAE.RPM"));
    ASSERT_EQ(selection.GetPidConfigCount(), 2u); // read as listed, no merging
    EXPECT_EQ(selection.GetPidConfig(0).UnitSystem, 1);
    EXPECT_EQ(selection.GetPidConfig(0).Priority, 3);
    // A priority that is no number reads as 0.
    EXPECT_EQ(selection.GetPidConfig(1).Priority, 0);

    selection.ReadXml(nullptr);
    EXPECT_EQ(selection.GetSelectedPids().GetCount(), 0u);
    EXPECT_EQ(selection.GetPidConfigCount(), 0u);
}

TEST_F(PidSelectionTest, WrittenAndReadBackKeepsSelectionAndSettingsButNotInformation)
{
    // Starts empty so that the order is that of the two calls: SAE.TP before SAE.RPM, the reverse
    // of the defaults.
    selection.ResetSelection(false);
    selection.SelectPid(u"SAE.TP");
    selection.SelectPid(u"SAE.RPM");
    selection.SetPidConfig(VehiclePidSelection::PidConfig{u"SAE.TP", 1, 2});
    selection.SetPidConfig(VehiclePidSelection::PidConfig{u"SAE.RPM", 0, 3});
    ObdiiPidInfoRecord record = Record(u"SAE.TP", 1);
    selection.SetPidInfoArray(1, &record);

    std::unique_ptr<TiXmlElement> element = selection.WriteXml();
    std::string order;
    for (TiXmlElement *child = element->FirstChildElement(); child;
         child = child->NextSiblingElement())
        order += std::string(child->Value()) + ",";
    // The information has an element of its own in the file, but reading does not take it back, so
    // the copy below has none.
    EXPECT_EQ(order, "vehicle_pid_info_v1,selected_pid_list,pid_config_list,");

    VehiclePidSelection copy;
    copy.ReadXml(element.get());
    EXPECT_EQ(Ids(copy.GetSelectedPids()), (std::vector<std::string>{"SAE.TP", "SAE.RPM"}));
    ASSERT_EQ(copy.GetPidConfigCount(), 2u);
    EXPECT_EQ(Narrow(copy.GetPidConfig(1).UniqueId), "SAE.RPM");
    EXPECT_EQ(copy.GetPidConfig(1).Priority, 3);
    EXPECT_EQ(copy.GetPidInfoCount(), 0u);
}

TEST_F(PidSelectionTest, ThreadsReadConsistentCopiesWhileTheListIsReplaced)
{
    std::vector<ObdiiPidInfoRecord> small = {Record(u"SAE.RPM", 1)};
    std::vector<ObdiiPidInfoRecord> large;
    for (int i = 0; i < 200; ++i)
        large.push_back(Record(PString::Format(u"ID.%d", i).GetData(), 1));
    // SAE.RPM is supported in both lists but sits at index 0 in the small one and at 200 in the
    // large one. A reader that took the index from one list and the record from the other would
    // miss it or get a wrong record.
    large.push_back(Record(u"SAE.RPM", 1));
    // A list must be in place before the readers start, or their first lookups would count as
    // misses.
    selection.SetPidInfoArray(1, small.data());
    std::atomic<bool> stop{false};
    std::atomic<int> misses{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            ObdiiPidInfoRecord out;
            // Each reader has its own output record; just the stop flag and the miss counter are
            // shared, and both are atomic.
            while (!stop) {
                if (!selection.GetPidInfoByUniqueId(u"SAE.RPM", out) || out.Supported != 1)
                    ++misses;
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        // Even rounds install the large list and odd rounds the small one, so each call changes
        // the position of SAE.RPM.
        const auto &list = i % 2 ? small : large;
        selection.SetPidInfoArray(static_cast<uint32_t>(list.size()), list.data());
    }
    // The readers loop until they see this flag, so it must be set before the joins, which would
    // otherwise never return.
    stop = true;
    for (std::thread &reader : readers)
        reader.join();
    EXPECT_EQ(misses, 0);
}

} // namespace
