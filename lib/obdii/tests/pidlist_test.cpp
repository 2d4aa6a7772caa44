/*
 * Exercises the parameter list of an ObdiiInstance: lookup and removal, loading calculated
 * parameters from script files in a zip archive, changing data values by tag, and exchanging ECU
 * addresses with XML. The tests build their input in memory or in a temporary folder, pass it
 * through the list's methods and then check the state of the list and its entries. The
 * calculated-parameter maker, the trace callback and the trace level are global rather than per
 * instance, so tests that set them put them back before later ones run.
 */
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"
#include "obdii/pids/obdiipid.h"
#include "obdii/pids/obdiipidlist.h"
#include "obdii/pids/obdiipidobdii.h"

#include "base/archive/parchivezip.h"
#include "base/files/pfile.h"
#include "base/files/pfilememorybuffer.h"
#include "base/files/pfilestdio.h"
#include "base/xml/pxmltinyxml.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Returns a raw pointer that no test deletes; every caller hands it on to a list's Add.
ObdiiPid *NewPid(ObdiiInstance *instance, const char16_t *uniqueId)
{
    auto *pid = new ObdiiPid(instance);
    pid->SetUniqueId(uniqueId);
    return pid;
}

// Builds a script file around the given root element name. The manufacturer in the text differs
// from the one ReadPsfText passes, so a reader that took it from the file would be noticed. The
// strings go in unescaped, so they must not contain XML special characters.
std::string Psf(const std::string &root, const std::string &uniqueId, bool withOrder = true)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<" + root +
                       "><pid_script_file><unique_id>" + uniqueId +
                       "</unique_id><name>Boost</name><category>Calc</category>"
                       "<manufacturer>Ignored</manufacturer><english_units>psi</english_units>"
                       "<metric_units>kPa</metric_units><priority>2</priority>"
                       "<english_precision>1</english_precision>"
                       "<metric_precision>3</metric_precision>";
    if (withOrder)
        text += "<execution_order>7</execution_order>";
    return text + "<pid_script>function f() { return 1; }</pid_script></pid_script_file></" +
           root + ">";
}

// False can come from attaching the text as well as from parsing it, so for empty input the result
// does not tell which step refused.
bool ReadPsfText(const std::string &text, PidScriptDefinition &definition)
{
    PFileMemoryBuffer file;
    if (file.AttachReadOnly(text.data(), text.size()) != PFILE_SUCCESS)
        return false;
    return ObdiiPidList::ReadPidScriptFile(&file, definition, u"Our Maker");
}

// Copies only the id and manufacturer, which is all the archive test compares. A null return
// stands for one failed script, and the load is expected to carry on with the next.
ObdiiPid *MakeCalcPid(ObdiiInstance *instance, const PidScriptDefinition &definition)
{
    // Stands in for a script that does not compile.
    if (definition.UniqueId == u"CALC.BROKEN")
        return nullptr;
    auto *pid = new ObdiiPid(instance);
    pid->SetUniqueId(definition.UniqueId);
    pid->SetManufacturer(definition.Manufacturer);
    return pid;
}

int g_keepAlives = 0;

int CountKeepAlive()
{
    return ++g_keepAlives;
}

} // namespace

TEST(ObdiiPidList, LookupIsExactWhileIndexSearchIgnoresCase)
{
    ObdiiInstance instance;
    ObdiiPidList &list = *instance.GetPidList();
    list.Add(NewPid(&instance, u"SAE.RPM"));
    list.Add(NewPid(&instance, u"SAE.VSS"));
    EXPECT_NE(nullptr, list.FindPidByUniqueId(u"SAE.VSS"));
    EXPECT_EQ(nullptr, list.FindPidByUniqueId(u"sae.vss"));
    // SAE.VSS was added second, hence index 1; a miss gives -1 rather than an error.
    EXPECT_EQ(1, list.FindIndexByUniqueId(u"sae.vss"));
    EXPECT_EQ(-1, list.FindIndexByUniqueId(u"SAE.MAF"));
    // Removal follows the case-insensitive search, not the exact lookup: the lower-case id takes
    // SAE.RPM out and the count drops from 2 to 1.
    list.RemoveByUniqueId(u"sae.rpm");
    EXPECT_EQ(1u, list.GetCount());
    EXPECT_EQ(nullptr, list.FindPidByUniqueId(u"SAE.RPM"));
    list.RemoveAt(5); // past the end: nothing
    EXPECT_EQ(1u, list.GetCount());
}

// The list accepts two entries with the same id, so removing by position has to leave the id
// lookup pointing at whichever entry remains.
TEST(ObdiiPidList, RemovingOneOfTwoWithTheSameIdKeepsTheOther)
{
    ObdiiInstance instance;
    ObdiiPidList &list = *instance.GetPidList();
    ObdiiPid *first = NewPid(&instance, u"DUP");
    ObdiiPid *second = NewPid(&instance, u"DUP");
    list.Add(first);
    list.Add(second);
    list.RemoveAt(1); // the second: the table must still lead to the first
    EXPECT_EQ(first, list.FindPidByUniqueId(u"DUP"));
    list.Add(NewPid(&instance, u"OTHER"));
    // The list now holds the first DUP and OTHER, so position 0 is the last DUP and its id must
    // stop resolving, while OTHER moves down and stays findable.
    list.RemoveAt(0);
    EXPECT_EQ(nullptr, list.FindPidByUniqueId(u"DUP"));
    EXPECT_NE(nullptr, list.FindPidByUniqueId(u"OTHER"));
    list.Clear();
    EXPECT_EQ(0u, list.GetCount());
    EXPECT_EQ(nullptr, list.FindPidByUniqueId(u"OTHER"));
}

TEST(ObdiiPidList, ReadsPidScriptFilesWhateverTheRootIsCalled)
{
    PidScriptDefinition definition;
    // The numeric fields all differ (2, 1, 3 and 7), so a value stored in the wrong member shows
    // up.
    ASSERT_TRUE(ReadPsfText(Psf("brevikpro_pid_script_file", "CALC.BOOST"), definition));
    EXPECT_EQ(PString(u"CALC.BOOST"), definition.UniqueId);
    EXPECT_EQ(PString(u"Boost"), definition.Name);
    EXPECT_EQ(PString(u"Calc"), definition.Category);
    EXPECT_EQ(PString(u"Our Maker"), definition.Manufacturer); // the file's is not read
    EXPECT_EQ(PString(u"psi"), definition.EnglishUnits);
    EXPECT_EQ(PString(u"kPa"), definition.MetricUnits);
    EXPECT_EQ(2, definition.Priority);
    EXPECT_EQ(1, definition.EnglishPrecision);
    EXPECT_EQ(3, definition.MetricPrecision);
    EXPECT_EQ(7, definition.ExecutionOrder);
    EXPECT_EQ(PString(u"function f() { return 1; }"), definition.Script);

    PidScriptDefinition other;
    // Another root name and no execution_order element: the file is still accepted and the order
    // stays 0.
    ASSERT_TRUE(ReadPsfText(Psf("some_other_root", "CALC.X", false), other));
    EXPECT_EQ(PString(u"CALC.X"), other.UniqueId);
    EXPECT_EQ(0, other.ExecutionOrder);

    PidScriptDefinition bad;
    // Three ways to fail: well-formed XML without a pid_script_file element, text that does not
    // parse, and no text at all. Only the return value is checked, so the same definition can be
    // reused.
    EXPECT_FALSE(ReadPsfText("<root><something/></root>", bad));
    EXPECT_FALSE(ReadPsfText("not xml at all <", bad));
    EXPECT_FALSE(ReadPsfText("", bad));
}

TEST(ObdiiPidList, LoadsEveryScriptFileOfTheCalculatedArchive)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("calc.zip");
    {
        // The inner scope ends the writing archive's life before the list opens the same path for
        // reading.
        PArchiveZip archive;
        // The path is widened byte by byte, which is correct for ASCII paths only.
        ASSERT_EQ(0, archive.OpenPath(PString(std::u16string(path.begin(), path.end()).c_str()),
                                      PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS));
        // Of these six members two should load: CALC.ONE and CONST.TWO. The others drop out for a
        // wrong extension, a maker returning null, a missing script element and excess size. The
        // huge one is a valid script followed by 5u << 20 = 5,242,880 spaces; trailing blanks are
        // legal XML, so its size is the only reason to skip it.
        const std::pair<const char16_t *, std::string> members[] = {
            {u"CALC.ONE.psf", Psf("r", "CALC.ONE")},
            {u"readme.txt", "not a script"},
            {u"CALC.BROKEN.psf", Psf("r", "CALC.BROKEN")},
            {u"CALC.INVALID.psf", "<r><nothing/></r>"},
            {u"CONST.TWO.psf", Psf("r", "CONST.TWO")},
            // Far beyond any script file: skipped rather than extracted whole.
            {u"CALC.HUGE.psf", Psf("r", "CALC.HUGE") + std::string(5u << 20, ' ')},
        };
        for (const auto &member : members) {
            std::unique_ptr<PFile> entry;
            ASSERT_EQ(0, archive.OpenEntry(member.first, PARCHIVE_OPEN_WRITE,
                                           PFILE_MODE_CREATE_NEW, entry));
            uint32_t done = 0;
            entry->Write(member.second.data(), static_cast<uint32_t>(member.second.size()), done);
            entry->Close();
        }
        ASSERT_EQ(0, archive.Close());
    }

    ObdiiInstance instance;
    // The callback table stores one general function type, hence the cast; the pointer must be
    // cast back to the real signature before it is called.
    instance.GetCallbacks()->SetCallback(kObdiiCallbackKeepAlive,
                                         reinterpret_cast<ObdiiCallbackFunction>(&CountKeepAlive));
    ObdiiPidList &list = *instance.GetPidList();
    // Without a maker for calculated parameters nothing can be added.
    SetObdiiCalcPidMaker(nullptr);
    instance.GetCalcPidData()->SetArchivePath(PString(std::u16string(path.begin(), path.end()).c_str()));
    EXPECT_FALSE(list.LoadCalcPids(&instance, u"Maker"));

    SetObdiiCalcPidMaker(&MakeCalcPid);
    // One bad member does not fail the whole load. The count of 2 also shows that the earlier
    // attempt without a maker left nothing in the list.
    EXPECT_TRUE(list.LoadCalcPids(&instance, u"Maker"));
    SetObdiiCalcPidMaker(nullptr);
    ASSERT_EQ(2u, list.GetCount());
    // Entries keep the order in which the members were written to the archive.
    EXPECT_EQ(PString(u"CALC.ONE"), list.GetPid(0)->GetUniqueId());
    EXPECT_EQ(PString(u"CONST.TWO"), list.GetPid(1)->GetUniqueId());
    EXPECT_EQ(PString(u"Maker"), list.GetPid(1)->GetManufacturer());

    // Bytes that are no zip archive fail cleanly.
    const std::string junk = "PK\x03\x04 definitely not a whole archive";
    auto file = std::make_unique<PFileMemoryBuffer>();
    file->AttachReadOnly(junk.data(), junk.size());
    // release() gives up ownership, so from here the called method is responsible for the buffer,
    // on failure too. The junk string has to live until the call returns.
    EXPECT_FALSE(list.LoadCalcPidFile(file.release(), &instance, u"Maker"));
    ObdiiInstance empty;
    empty.GetCalcPidData()->SetArchivePath(u"/nonexistent/calc.zip");
    EXPECT_FALSE(empty.GetPidList()->LoadCalcPids(&empty, u"Maker"));
}

TEST(ObdiiPidList, CalcArchiveIsTheShippedOneWithoutAPathOfItsOwn)
{
    // The test program runs from the build tree, so the lookup must find the archive built in
    // its share/brevik, byte for byte.
    ObdiiInstance instance;
    // No SetArchivePath call comes first, which is what makes the data object look for the shipped
    // archive itself.
    const PArrayUint8 *bytes = instance.GetCalcPidData()->GetArchiveBytes();
    ASSERT_NE(nullptr, bytes);
    std::ifstream in(BREVIK_SHARE_DIR "/calcpids.zip", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string built((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Must be an ASSERT: memcmp below reads built.size() bytes from both buffers, so unequal sizes
    // have to stop the test.
    ASSERT_EQ(built.size(), bytes->GetCount());
    EXPECT_EQ(0, std::memcmp(built.data(), bytes->GetData(), built.size()));
}

TEST(ObdiiPidList, DataValuesAreClearedAndSetByTagNames)
{
    ObdiiInstance instance;
    ObdiiPidList &list = *instance.GetPidList();
    ObdiiPid *a = NewPid(&instance, u"A");
    ObdiiPid *b = NewPid(&instance, u"B");
    list.Add(a);
    list.Add(b);
    // Both entries get the same three values under different tags, so each later call shows which
    // tags and which entries it reached.
    for (ObdiiPid *pid : {a, b}) {
        pid->SetDataValueInt(u"one", 1, 0, u"ECM");
        pid->SetDataValueInt(u"two", 2, 0, u"TCM");
        pid->SetDataValueInt(u"three", 3, 0, u"BCM");
    }
    // The second argument limits the clearing to the entry with that id: A loses its ECM and TCM
    // values, B keeps its own.
    list.ClearPidDataValues(u"ECM, TCM", u"A");
    EXPECT_FALSE(a->IsDataValueSet(u"one"));
    EXPECT_FALSE(a->IsDataValueSet(u"two"));
    EXPECT_TRUE(a->IsDataValueSet(u"three"));
    EXPECT_TRUE(b->IsDataValueSet(u"one"));

    // Spaces and tabs around the names are trimmed. The quoted text arrives as a string without
    // its quotes and replaces the integer 3 that B held under "three".
    list.SetPidDataValues(u" BCM ,\tTCM", u"\"text\"");
    PString text;
    EXPECT_EQ(kStatusSuccess, b->GetDataValueString(u"three", text));
    EXPECT_EQ(PString(u"text"), text);

    // An empty id means every entry. The line break after the comma is trimmed too, so BCM still
    // matches, and B's TCM value survives because its tag is not listed.
    list.ClearPidDataValues(u"ECM,\r\nBCM", u"");
    EXPECT_FALSE(a->IsDataValueSet(u"three"));
    EXPECT_FALSE(b->IsDataValueSet(u"one"));
    EXPECT_TRUE(b->IsDataValueSet(u"two"));
}

TEST(ObdiiPidList, PidInfoXmlIsAppliedAndUpdated)
{
    ObdiiInstance instance;
    ObdiiPidList &list = *instance.GetPidList();
    auto *rpm = new ObdiiPidObdii(&instance);
    rpm->SetUniqueId(u"SAE.RPM");
    auto *vss = new ObdiiPidObdii(&instance);
    vss->SetUniqueId(u"SAE.VSS");
    auto *maf = new ObdiiPidObdii(&instance);
    maf->SetUniqueId(u"SAE.MAF");
    list.Add(rpm);
    list.Add(vss);
    list.Add(maf);
    maf->AddValidEcu(0x7E9); // no element in the XML: cleared by apply

    PXmlTinyXml xml;
    // The addresses are hexadecimal without a prefix: "7e8" is read as 0x7E8.
    ASSERT_TRUE(xml.LoadFromString(
        u"<pids><pid id=\"SAE.RPM\"><ecu addr=\"7e8\"/></pid>"
        u"<pid id=\"SAE.RPM\"><ecu addr=\"7e9\"/></pid>"
        u"<pid id=\"UNKNOWN\"><ecu addr=\"10\"/></pid></pids>"));
    PXmlElement root = xml.GetRootElement();
    EXPECT_EQ(0u, list.ApplyPidInfoXml(xml, root));
    ASSERT_EQ(1u, rpm->GetValidEcuCount()); // the second element with that id found nothing
    EXPECT_EQ(0x7E8u, rpm->GetValidEcu(0));
    EXPECT_EQ(0u, maf->GetValidEcuCount());

    // Now RPM has nothing to store, VSS has: RPM's element goes, VSS's is appended, the
    // unknown one stays.
    rpm->ResetValidEcus();
    vss->AddValidEcu(0x7E8);
    EXPECT_EQ(0u, list.UpdatePidInfoXml(xml, root));
    PString out;
    xml.SaveToString(out);
    std::u16string saved(out.GetData());
    // The searched text includes address 7e8, so this looks at the first RPM element; the 7e9 one
    // is not asserted either way.
    EXPECT_EQ(std::u16string::npos, saved.find(u"SAE.RPM\"><ecu addr=\"7e8\""));
    EXPECT_NE(std::u16string::npos, saved.find(u"UNKNOWN"));
    EXPECT_NE(std::u16string::npos, saved.find(u"SAE.VSS"));
    // MAF lost its ECU when the XML was applied, so it has nothing to store and gets no element.
    EXPECT_EQ(std::u16string::npos, saved.find(u"SAE.MAF"));

    // Round trip: a fresh instance reads back the VSS element that the update has just written
    // into the same document.
    ObdiiInstance other;
    auto *copy = new ObdiiPidObdii(&other);
    copy->SetUniqueId(u"SAE.VSS");
    other.GetPidList()->Add(copy);
    other.GetPidList()->ApplyPidInfoXml(xml, root);
    ASSERT_EQ(1u, copy->GetValidEcuCount());
    EXPECT_EQ(0x7E8u, copy->GetValidEcu(0));
}

namespace {

std::vector<std::u16string> g_calcTrace;

void RecordCalcTrace(uint32_t level, const char16_t *text)
{
    // Keeps errors only, because the test raises the trace level and other messages would upset
    // its count of exactly one.
    if (level == kObdiiTraceError)
        g_calcTrace.emplace_back(text);
}

} // namespace

TEST(ObdiiPidList, ACalcArchiveThatDoesNotLoadIsNamedWithItsCause)
{
    testsupport::TempDir dir;
    const std::string damaged = dir.File("damaged.zip");
    const std::string empty = dir.File("empty.zip");
    const std::string folder = dir.File("folder.zip");
    // Starts with the signature of a zip entry but holds nothing usable after it. The space after
    // \x04 matters: the hex escape would otherwise swallow the "c" of "cut".
    std::ofstream(damaged, std::ios::binary) << "PK\x03\x04 cut short by a full disk";
    // The temporary stream creates the file and closes it at the end of the statement, leaving
    // zero bytes.
    std::ofstream(empty, std::ios::binary);
    std::filesystem::create_directory(folder);
    const struct {
        std::string path;
        std::u16string cause;
    } cases[] = {
        {damaged, u"The file is damaged or is no zip archive."},
        {empty, u"The file is empty."},
        {dir.File("missing.zip"), u"The file does not exist."},
        {folder, u"It is a folder, not a file."},
    };
    SetObdiiTraceCallback(&RecordCalcTrace);
    const uint32_t level = GetObdiiTraceLevel();
    SetObdiiTraceLevel(kObdiiTraceDriver);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        g_calcTrace.clear();
        const bool isFile = std::filesystem::is_regular_file(c.path);
        // A failed load must not alter the archive, so its bytes are compared before and after.
        // The missing path and the folder have no bytes to read.
        const std::string before = isFile ? testsupport::ReadFileBytes(c.path) : std::string();
        ObdiiInstance instance;
        const std::u16string path(c.path.begin(), c.path.end());
        instance.GetCalcPidData()->SetArchivePath(PString(path.c_str()));
        EXPECT_FALSE(instance.GetPidList()->LoadCalcPids(&instance, u"Maker"));
        ASSERT_EQ(g_calcTrace.size(), 1u);
        // rfind with position 0 can match only at the start, so this tests for a prefix: the fixed
        // message, the quoted path, then the cause.
        EXPECT_EQ(g_calcTrace[0].rfind(u"Failed to open CALC PID data file! \"" + path + u"\": " +
                                           c.cause,
                                       0),
                  0u)
            << std::string(g_calcTrace[0].begin(), g_calcTrace[0].end());
        // The same words for the window's box, which the worker hands on.
        const PString &problem = instance.GetPidList()->GetCalcLoadProblem();
        // The stored problem is the traced line without its final newline.
        EXPECT_EQ(std::u16string(problem.GetData()) + u"\n", g_calcTrace[0]);
        if (isFile) {
            EXPECT_EQ(testsupport::ReadFileBytes(c.path), before);
        }
    }
    SetObdiiTraceLevel(level);
    SetObdiiTraceCallback(nullptr);

    // An archive that opens leaves no problem behind.
    ObdiiInstance whole;
    // The empty u"" literal gives the joined narrow macro text the char16_t type.
    whole.GetCalcPidData()->SetArchivePath(u"" BREVIK_SHARE_DIR "/calcpids.zip");
    // The result is not checked: no maker is set here, so the load may return false although the
    // archive opens. Only the problem text counts.
    whole.GetPidList()->LoadCalcPids(&whole, u"Maker");
    EXPECT_TRUE(whole.GetPidList()->GetCalcLoadProblem().IsEmpty());
}
