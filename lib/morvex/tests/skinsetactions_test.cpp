// The skin-set player's object actions, saving and screen transitions, on real archives made from
// the hand-written fixture and on cairo image surfaces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/archive/parchivezip.h"
#include "drawing.h"
#include "morvex/quentengine.h"
#include "morvex/model/quentobject.h"
#include "morvex/skinset/screentransition.h"
#include "morvex/skinset/skinscreen.h"
#include "morvex/skinset/skinscreenobject.h"
#include "morvex/skinset/skinset.h"
#include "morvextest.h"
#include "skinsetfixture.h"
#include "support/tempdir.h"

using morvextest::Narrow;
using skinfixture::Entries;
using skinfixture::Wide;

namespace {

// The canvas is 16 to 9, the same ratio as the fixture's DesiredAspectRatioX and
// DesiredAspectRatioY.
constexpr int kW = 320;
constexpr int kH = 180;

// One object of the Act screen and what running it must give. OpenWithActions reads just the id
// and the lines, and the id serves as both section name and ObjectId. The two pointers own
// nothing, so strings built at run time have to outlive the case.
struct ActionCase {
    const char *id;
    const char *lines;
    bool result;
    // The complete list of messages the action adds, in order. An empty list means that a message
    // of any kind fails the case.
    std::vector<std::string> messages;
    // "2 2 (null)" is code 2 with the first text "2" and a null second text. "7 S " ends in a
    // blank because its second text is empty, not null.
    std::vector<std::string> host; // "code first second"
};

// Holds one player together with a clock and a host that the test controls. Both callbacks capture
// this, so what the set asks for and reports ends up in m_now and m_host.
class SkinActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Time moves when a test changes m_now, so transitions depend on the frames drawn and not
        // on the speed of the machine.
        m_set.SetClock([this] { return m_now; });
        m_set.SetHostCallback([this](int32_t code, const char16_t *first, const char16_t *second, uint32_t,
                                     uint32_t) {
            // A null first text is logged like an empty one; for the second text the two are kept
            // apart, because the cases check that difference.
            m_host.push_back(std::to_string(code) + " " + Narrow(PString(first ? first : u"")) + " " +
                             (second ? Narrow(PString(second)) : "(null)"));
            return 0;
        });
    }

    // Writes the entries to a real file and opens the set from it. The archive object is local and
    // ends with this call, while the set goes on being rendered and saved. Calling it again with
    // another name loads new content into the same m_set without a Close in between.
    bool Open(const Entries &entries, const std::string &name = "set.mvxs")
    {
        const std::string path = m_dir.File(name);
        EXPECT_TRUE(skinfixture::WriteArchive(path, entries));
        PArchiveZip archive;
        EXPECT_EQ(archive.OpenPath(Wide(path), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING), PFILE_SUCCESS);
        return m_set.Open(archive, u"kestrane.ini", u"Kestrane", true);
    }

    // The fixture with one more listed screen "Act" whose objects are the cases.
    bool OpenWithActions(const std::vector<ActionCase> &cases)
    {
        Entries entries = skinfixture::SkinSetEntries();
        std::string &ini = entries["kestrane.ini"];
        // The new line goes in front of MainScreen so that it lands in the [Kestrane] section;
        // appended at the end it would belong to [SecretSection]. insert throws when the text is
        // not found, so the fixture has to keep its MainScreen line.
        ini.insert(ini.find("MainScreen="), "Screen=ActSection\n");
        ini += "[ActSection]\nIniFile=act.ini\nDashboardFile=act.mvx\n";
        // The Object lines have to stay together under [Screen], so they are gathered apart from
        // the object sections. Written in one go, the second Object line would fall into the first
        // object's section.
        std::string screen = "[Screen]\nScreenId=Act\n";
        std::string sections;
        for (const ActionCase &c : cases) {
            screen += std::string("Object=") + c.id + "\n";
            // The type is None because the case ids have no counterpart in act.mvx; the tests
            // start these objects through Execute. Empty lines leave a section without an
            // ObjectAction, which the "empty" case needs.
            sections += std::string("[") + c.id + "]\nObjectId=" + c.id + "\nObjectType=None\n" + c.lines + "\n";
        }
        entries["act.ini"] = screen + sections;
        // The two targets differ in kind on purpose: "lamp" is a button and has states but no
        // settable text, "label" is a text and has no states. Each can thus serve as the wrong
        // target for the other's actions.
        entries["act.mvx"] = skinfixture::Dashboard(
            0, 0, 0, skinfixture::Text("label", 50, 20, "LABEL", 8) + skinfixture::Button("lamp", 50, 60, "LAMP"));
        return Open(entries);
    }

    // Returns the messages from the given index on. An index at or past the count gives an empty
    // list.
    std::vector<std::string> NewMessages(size_t from) const
    {
        std::vector<std::string> out;
        for (size_t i = from; i < m_set.GetMessageCount(); ++i)
            out.push_back(Narrow(m_set.GetMessage(i)));
        return out;
    }

    // Runs the player's frame loop on a throwaway canvas. The clock moves on after each frame, so
    // with a count of 2 the second frame is drawn 600 later than the first, and m_now ends 1200
    // higher.
    void Frames(int count)
    {
        pgtest::Canvas canvas(kW, kH);
        for (int i = 0; i < count; ++i) {
            m_set.RefreshLiveValues();
            m_set.Render(canvas.cr(), kW, kH);
            m_now += 600;
        }
    }

    // Reads a whole entry back from a saved archive. An entry that can't be opened gives
    // "(missing)" and an empty one gives "", so tests can tell "written but empty" from "not
    // written".
    std::string Entry(const std::string &path, const std::string &name)
    {
        PArchiveZip archive;
        EXPECT_EQ(archive.OpenPath(Wide(path), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING), PFILE_SUCCESS);
        std::unique_ptr<PFile> file;
        if (archive.OpenEntry(Wide(name), PARCHIVE_OPEN_READ, PFILE_MODE_OPEN_EXISTING, file) != PFILE_SUCCESS)
            return "(missing)";
        std::string bytes;
        char buffer[4096];
        uint32_t done = 0;
        // Read may deliver less than the buffer holds, so done decides how much is appended; a
        // successful read of 0 bytes ends the loop.
        while (file->Read(buffer, sizeof(buffer), done) == PFILE_SUCCESS && done > 0)
            bytes.append(buffer, done);
        return bytes;
    }

    // Saves into a newly created archive, replacing a file of that name. The archive is closed
    // before the result is returned, because a zip file gets its directory at the end and Entry
    // opens it by path right afterwards.
    int32_t SaveTo(const std::string &path)
    {
        PArchiveZip archive;
        EXPECT_EQ(archive.OpenPath(Wide(path), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS), PFILE_SUCCESS);
        const int32_t result = m_set.Save(archive);
        EXPECT_EQ(archive.Close(), PFILE_SUCCESS);
        return result;
    }

    testsupport::TempDir m_dir;
    SkinSet m_set;
    int64_t m_now = 5000;
    std::vector<std::string> m_host;
};

const char kW_[] = "\nScreen: Act Object: ";

// Builds the place that the player adds to its messages: At("cycle") gives a line break and then
// "Screen: Act Object: cycle".
std::string At(const char *id)
{
    return std::string(kW_) + id;
}

} // namespace

// Runs the table in order on one open set, so the cases share its state. Moving, removing or
// repeating a case can change the results checked after the loop.
TEST_F(SkinActionsTest, EachActionDoesWhatItSaysOrReports)
{
    // Successes and failures are paired, and most failures name a target that is missing or of the
    // wrong kind. "badstate" spells its action in lower case and still gets as far as the state
    // check, so action names ignore case. The last SwitchScreen cases show that an unknown effect
    // is reported but the switch still happens, and that a disabled screen gives a message
    // although Execute returns true.
    const std::vector<ActionCase> cases = {
        {"setstate", "ObjectAction=SetState\nActionTarget=lamp\nActionValue=Depressed", true, {}, {}},
        {"badstate", "ObjectAction=setstate\nActionTarget=lamp\nActionValue=Blah", false,
         {"Failed to set object state to: Blah." + At("badstate") + " Target: lamp"}, {}},
        {"cycle", "ObjectAction=CycleState\nActionTarget=lamp", true, {}, {}},
        {"badcycle", "ObjectAction=CycleState\nActionTarget=label", false,
         {"Failed to cycle object state." + At("badcycle") + " Target: label"}, {}},
        {"logging", "ObjectAction=SetLoggingMode\nActionTarget=recording", true, {}, {"2 2 (null)"}},
        {"badlogging", "ObjectAction=SetLoggingMode\nActionTarget=Bogus", false,
         {"Unknown logging mode target: Bogus." + At("badlogging") + " Action: SetLoggingMode"}, {}},
        {"reset", "ObjectAction=ResetLoggedValues", true, {}, {"3 0 (null)"}},
        {"read", "ObjectAction=ReadCodes\nRefreshPidList=yes", true, {}, {"4 0 (null)", "6 0 (null)"}},
        {"clear", "ObjectAction=ClearCodes", true, {}, {"5 0 (null)"}},
        {"text", "ObjectAction=SetTextObjectString\nActionTarget=label\nActionValue=hi", true, {}, {}},
        {"badtext", "ObjectAction=SetTextObjectString\nActionTarget=lamp\nActionValue=hi", false,
         {"Failed to set text object string to: hi." + At("badtext") + " Target: lamp"}, {}},
        {"hide", "ObjectAction=HideObject\nActionTarget=label", true, {}, {}},
        {"badhide", "ObjectAction=HideObject\nActionTarget=missing", false,
         {"Failed to hide object." + At("badhide") + " Target: missing"}, {}},
        {"show", "ObjectAction=ShowObject\nActionTarget=label", true, {}, {}},
        {"badshow", "ObjectAction=ShowObject\nActionTarget=missing", false,
         {"Failed to show object." + At("badshow") + " Target: missing"}, {}},
        {"toggle", "ObjectAction=ToggleObjectVisibility\nActionTarget=lamp", true, {}, {}},
        {"badtoggle", "ObjectAction=ToggleObjectVisibility\nActionTarget=missing", false,
         {"Failed to toggle object visibility." + At("badtoggle") + " Target: missing"}, {}},
        {"badpid", "ObjectAction=SetObjectPid\nActionTarget=missing\nActionValue=SAE.RPM", false,
         {"Failed to set object PID to: SAE.RPM." + At("badpid") + " Target: missing"}, {}},
        {"badpidvalue", "ObjectAction=SetObjectPidValue\nActionTarget=missing\nActionValue=12", false,
         {"Failed to set object PID value to: 12." + At("badpidvalue") + " Target: missing"}, {}},
        {"badvaluetype", "ObjectAction=SetObjectPidValueType\nActionTarget=label\nActionValue=PID Support Status (Number)",
         false, {"Unknown value type: PID Support Status (Number)." + At("badvaluetype") + " Target: label"}, {}},
        {"valuetypemissing", "ObjectAction=SetObjectPidValueType\nActionTarget=missing\nActionValue=value (number)",
         false, {"Failed to set object PID value type to: value (number)." + At("valuetypemissing") + " Target: missing"}, {}},
        {"badunits", "ObjectAction=SetObjectPidUnits\nActionTarget=label\nActionValue=Imperial", false,
         {"Unknown unit type: Imperial." + At("badunits") + " Target: label"}, {}},
        {"unitsmissing", "ObjectAction=SetObjectPidUnits\nActionTarget=missing\nActionValue=metric", false,
         {"Failed to set object PID units to: metric." + At("unitsmissing") + " Target: missing"}, {}},
        {"clearpid", "ObjectAction=ClearPidStateDataValues\nActionTarget=A,B\nActionValue=1", true, {}, {"7 A,B 1"}},
        {"clearscript", "ObjectAction=ClearScriptPidStateDataValues\nActionTarget=S", true, {}, {"7 S "}},
        {"setpid", "ObjectAction=SetPidStateDataValue\nActionTarget=X\nActionValue=2", true, {}, {"8 X 2"}},
        {"setscript", "ObjectAction=SetScriptPidStateDataValue\nActionTarget=Y\nActionValue=3", true, {}, {"8 Y 3"}},
        {"number", "ObjectAction=SetUserDefinedValueNumber\nActionTarget=Gear\nActionValue=abc", true, {}, {}},
        {"nonumber", "ObjectAction=SetUserDefinedValueNumber\nActionValue=5", false,
         {"Empty action target: 5." + At("nonumber")}, {}},
        {"string", "ObjectAction=SetUserDefinedValueString\nActionTarget=Mode\nActionValue=Sport", true, {}, {}},
        {"nostring", "ObjectAction=SetUserDefinedValueString\nActionValue=x", false,
         {"Empty action target: x." + At("nostring")}, {}},
        {"unknown", "ObjectAction=Explode", false, {"Unknown object action." + At("unknown") + " Action: Explode"}, {}},
        {"empty", "", false, {"Unknown object action." + At("empty") + " Action: "}, {}},
        {"dismiss", "ObjectAction=DismissErrorScreen", true, {}, {}},
        {"noscreen", "ObjectAction=SwitchScreen\nActionTarget=Nowhere\nTransitionEffect=None", false,
         {"Failed to switch to screen: Nowhere." + At("noscreen")}, {}},
        {"todisabled", "ObjectAction=SwitchScreen\nActionTarget=Off\nTransitionEffect=None", true,
         {"Error: can't switch to disabled dashboard screen.\nScreen: Off"}, {}},
        {"noeffect", "ObjectAction=SwitchScreen\nActionTarget=Gauges", true, {"Unknown animation type: "},
         {"1 0 (null)"}},
        {"badeffect", "ObjectAction=SwitchScreen\nActionTarget=Gauges\nTransitionEffect=Slide Left", true,
         {"Unknown animation type: Slide Left"}, {"1 0 (null)"}},
    };
    ASSERT_TRUE(OpenWithActions(cases));
    // Screen and host need a known start before the first case; the two frames let the player act
    // on the switch.
    ASSERT_TRUE(m_set.SwitchToScreenById(u"Act", u"None"));
    Frames(2);
    m_host.clear();
    for (const ActionCase &c : cases) {
        SCOPED_TRACE(c.id);
        // Every case starts from the Act screen with nothing on the message stack.
        while (m_set.HasMessages())
            m_set.DismissMessage();
        // Cases such as "noeffect" leave the Act screen, so the loop goes back before the next
        // one.
        if (m_set.GetCurrentScreen() != m_set.FindScreen(u"Act")) {
            m_set.SwitchToScreenById(u"Act", u"None");
            Frames(2);
        }
        // Cleared after the return to Act and not before, since switching screens makes host calls
        // of its own that would be counted for the case.
        m_host.clear();
        SkinScreenObject *object = m_set.FindScreen(u"Act")->FindObject(Wide(c.id));
        // An ASSERT and not an EXPECT, because the pointer is used right below.
        ASSERT_NE(object, nullptr);
        // Taken after the switch back, so a message from that switch would not be blamed on the
        // case.
        const size_t before = m_set.GetMessageCount();
        EXPECT_EQ(object->Execute(), c.result);
        EXPECT_EQ(NewMessages(before), c.messages);
        EXPECT_EQ(m_host, c.host);
    }
    Quentboard *act = m_set.FindScreen(u"Act")->GetDashboard();
    // The label was hidden by "hide" and brought back by "show"; the lamp was toggled once from
    // visible, so it ends hidden.
    EXPECT_TRUE(QuentFindObject(act, u"label")->IsVisible(false));
    EXPECT_FALSE(QuentFindObject(act, u"lamp")->IsVisible(false));
    // "Gear" was set from the text "abc", which is accepted and reads as 0. The lookups use
    // another letter case than the actions did, so value names ignore case too.
    EXPECT_EQ(m_set.GetUserValues().GetNumber(u"gear"), 0.0);
    EXPECT_EQ(Narrow(m_set.GetUserValues().GetText(u"MODE")), "Sport");
}

// Covers lists of object ids run by one action: a failing entry makes the whole action return
// false but doesn't stop the entries after it. Cycles and very deep nesting have to end with a
// message.
TEST_F(SkinActionsTest, SeveralActionsListsAndTheirGuards)
{
    // The result, message and host fields are fillers here, as the checks below spell out what
    // they expect.
    std::vector<ActionCase> cases = {
        {"one", "ObjectAction=SetUserDefinedValueNumber\nActionTarget=One\nActionValue=1", true, {}, {}},
        {"two", "ObjectAction=SetUserDefinedValueNumber\nActionTarget=Two\nActionValue=2", true, {}, {}},
        {"spaced", "ObjectAction=ExecuteMultipleObjectActions\nActionValue=one, two", false, {}, {}},
        {"self", "ObjectAction=ExecuteMultipleObjectActions\nActionValue=self,,two", false, {}, {}},
        {"none", "ObjectAction=ExecuteMultipleObjectActions\nActionValue=,,", false, {}, {}},
        {"elsewhere", "ObjectAction=ExecuteMultipleObjectActions\nActionTarget=Nope\nActionValue=one", false, {}, {}},
        {"onback", "ObjectAction=ExecuteMultipleObjectActions\nActionTarget=back\nActionValue=backlabel", true, {}, {}},
        {"ping", "ObjectAction=ExecuteMultipleObjectActions\nActionValue=pong", false, {}, {}},
        {"pong", "ObjectAction=ExecuteMultipleObjectActions\nActionValue=ping", false, {}, {}},
    };
    // A chain of 40 lists, each naming the next: deeper than the cap.
    std::vector<std::string> chain;
    // chain0 names chain1 and so on up to chain39, whose target chain40 does not exist. The 40 has
    // to stay above kMaxActionDepth; otherwise the walk would end on a missing object and not on
    // the cap.
    for (int i = 0; i < 40; ++i)
        chain.push_back("ObjectAction=ExecuteMultipleObjectActions\nActionValue=chain" + std::to_string(i + 1));
    std::vector<std::string> ids;
    for (int i = 0; i < 40; ++i)
        ids.push_back("chain" + std::to_string(i));
    // A separate loop, run once chain and ids are complete. Taking c_str() while they still grow
    // would leave dangling pointers, as a growing vector moves its strings and short ones keep
    // their characters inside the object.
    for (int i = 0; i < 40; ++i)
        cases.push_back({ids[size_t(i)].c_str(), chain[size_t(i)].c_str(), false, {}, {}});
    ASSERT_TRUE(OpenWithActions(cases));
    // The test does not switch to Act: objects can be executed on a screen that isn't current. The
    // lower-case id finds the screen as well.
    SkinScreen *act = m_set.FindScreen(u"act");
    // Starts from an empty message stack, so index 0 covers exactly what this one call reported.
    auto run = [&](const char16_t *id, std::vector<std::string> &messages) {
        while (m_set.HasMessages())
            m_set.DismissMessage();
        const bool result = act->FindObject(id)->Execute();
        messages = NewMessages(0);
        return result;
    };
    const std::string where = "\nScreen: Act Object: ";
    std::vector<std::string> messages;
    EXPECT_FALSE(run(u"spaced", messages));
    // The list is split at the comma and blanks are kept, so the second id is " two" with its
    // blank and isn't found. That id is also where the second blank before "two" in the message
    // comes from.
    EXPECT_EQ(messages, std::vector<std::string>{"Target object not found." + where + "spaced Target Screen:  Target Object:  two"});
    // The first entry ran although the list as a whole failed.
    EXPECT_EQ(m_set.GetUserValues().GetNumber(u"one"), 1.0);
    EXPECT_FALSE(run(u"self", messages));
    EXPECT_EQ(messages, std::vector<std::string>{"Cannot execute self as part of multiple object action list." + where +
                                                 "self Target Screen:  Object Id List: self,,two"});
    // "two" was not set by the "spaced" list, so the 2 proves that this list went on past the
    // refused "self" and the empty entry.
    EXPECT_EQ(m_set.GetUserValues().GetNumber(u"two"), 2.0);
    EXPECT_FALSE(run(u"none", messages));
    // Two commas give three empty entries, which are skipped, so nothing is left to run.
    EXPECT_EQ(messages, std::vector<std::string>{"Object id list is empty." + where + "none Target Screen: "});
    EXPECT_FALSE(run(u"elsewhere", messages));
    EXPECT_EQ(messages, std::vector<std::string>{"Failed to find target screen to execute object actions." + where +
                                                 "elsewhere Target Screen: Nope"});
    // For this action the target names a screen. The list then runs "backlabel" on the fixture's
    // background screen, which stores the note checked next.
    EXPECT_TRUE(run(u"onback", messages));
    EXPECT_EQ(Narrow(m_set.GetUserValues().GetText(u"note")), "from the back");
    EXPECT_FALSE(run(u"ping", messages));
    // ping runs pong, which runs ping again, and this second entry is refused. The messages come
    // from the inside out: the refusal first, then pong's failure, then ping's.
    EXPECT_EQ(messages,
              (std::vector<std::string>{"Recursive object action execution detected!\nScreen: Act Current Object: ping",
                                        "Failed to execute object action as part of multiple object action list." +
                                            where + "pong Target Screen:  Target Object: ping",
                                        "Failed to execute object action as part of multiple object action list." +
                                            where + "ping Target Screen:  Target Object: pong"}));
    // The long chain stops at the cap with the recursion message instead of running out of stack.
    EXPECT_FALSE(run(u"chain0", messages));
    // front() on an empty vector is undefined, so the test has to stop here if nothing was
    // reported.
    ASSERT_FALSE(messages.empty());
    // With a cap of N, chain0 to chain(N-1) get to run their lists and chainN is the first to be
    // refused. Its message is in front because the innermost failure is reported first.
    EXPECT_EQ(messages.front(), "Recursive object action execution detected!\nScreen: Act Current Object: chain" +
                                    std::to_string(SkinScreenObject::kMaxActionDepth));
}

// Saving must not change the set: a second save gives the same ini text, and the first file opens
// again as a working set.
TEST_F(SkinActionsTest, SavesTwiceAlikeAndReopens)
{
    Entries entries = skinfixture::SkinSetEntries();
    ASSERT_TRUE(Open(entries));
    const std::string first = m_dir.File("first.mvxs");
    const std::string second = m_dir.File("second.mvxs");
    EXPECT_EQ(SaveTo(first), SKINSET_SAVE_OK);
    EXPECT_EQ(SaveTo(second), SKINSET_SAVE_OK);
    const std::string ini = Entry(first, "kestrane.ini");
    EXPECT_EQ(ini, Entry(second, "kestrane.ini"));
    // The fixture uses plain line feeds, while the saved ini has CRLF endings and starts its
    // section with the background.
    EXPECT_NE(ini.find("[Kestrane]\r\nBackground=BackSection\r\n"), std::string::npos) << ini;
    // Two bare line feeds in a row would mean that the fixture's blank line got through without
    // the new ending.
    EXPECT_EQ(ini.find("\n\n"), std::string::npos);
    // rfind with position 0 tests for a prefix, so the leading comment line has to survive the
    // save at its place.
    EXPECT_EQ(ini.rfind("; A skin set", 0), 0u);
    // The 23 characters are 8 for "[Screen]", 2 for the line ending and 13 for "ScreenId=Main".
    EXPECT_EQ(Entry(first, "main.ini").substr(0, 23), "[Screen]\r\nScreenId=Main");
    EXPECT_EQ(Entry(first, "short_description.txt"), "Test set\n");
    // The fixture has no such entry; a save adds it empty, and "" instead of "(missing)" shows
    // that it is there.
    EXPECT_EQ(Entry(first, "long_description.txt"), "");
    const pgtest::DecodedPng preview = pgtest::DecodePng(Entry(first, "preview.png"));
    ASSERT_TRUE(preview.ok);
    EXPECT_EQ(preview.width, 100u);
    // At 16 to 9, a width of 100 gives 56.25 rows, stored as 56.
    EXPECT_EQ(preview.height, 56u);
    // Saving one screen twice into one archive gives the archive's code for an existing entry.
    {
        PArchiveZip archive;
        ASSERT_EQ(archive.OpenPath(Wide(m_dir.File("twice.mvxs")), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS), 0);
        SkinScreen *main = m_set.FindScreen(u"Main");
        EXPECT_EQ(main->Save(archive), SKINSET_SAVE_OK);
        EXPECT_EQ(main->Save(archive), PFILE_ERR_MUST_NOT_EXIST);
        archive.Close();
    }
    // Reopened: the same screen, and bound values live.
    m_set.Close();
    // A closed set has nothing to save and says so with its own code. The unopened archive is a
    // temporary that lives until the end of this statement.
    EXPECT_EQ(m_set.Save(*std::make_unique<PArchiveZip>()), SKINSET_SAVE_NOTHING);
    PArchiveZip archive;
    ASSERT_EQ(archive.OpenPath(Wide(first), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING), PFILE_SUCCESS);
    ASSERT_TRUE(m_set.Open(archive, u"kestrane.ini", u"Kestrane", false));
    EXPECT_EQ(Narrow(m_set.GetCurrentScreen()->GetScreenId()), "Main");
    // Main, Gauges, Off and Secret: the disabled and the hidden screen count, the background and
    // the foreground do not.
    EXPECT_EQ(m_set.GetScreenCount(), 4u);
    EXPECT_FALSE(m_set.HasMessages());
}

// The set lists one disabled and one hidden screen, and MainScreen names neither. Opening and
// saving still have to work.
TEST_F(SkinActionsTest, WithoutMainScreenSaveWritesAnEmptyPreviewAndSucceeds)
{
    Entries entries = skinfixture::SkinSetEntries();
    entries["kestrane.ini"] = "[Kestrane]\nScreen=OffSection\nScreen=SecretSection\nMainScreen=Hidden\n"
                              "[OffSection]\nIniFile=off.ini\nDashboardFile=off.mvx\n"
                              "[SecretSection]\nIniFile=secret.ini\nDashboardFile=secret.mvx\n";
    ASSERT_TRUE(Open(entries));
    const std::string path = m_dir.File("out.mvxs");
    EXPECT_EQ(SaveTo(path), SKINSET_SAVE_OK);
    // Empty, not missing: the entry is written even with no screen to draw.
    EXPECT_EQ(Entry(path, "preview.png"), "");
    EXPECT_NE(Entry(path, "secret.mvx"), "(missing)");
    EXPECT_EQ(Entry(path, "tags.txt"), "test\r\nfixture");
    // A MainScreen naming the hidden screen gives it the preview.
    entries["kestrane.ini"].replace(entries["kestrane.ini"].find("MainScreen=Hidden"), 17, "MainScreen=Secret");
    // The edited entries go to a second file and are loaded into the same set.
    ASSERT_TRUE(Open(entries, "again.mvxs"));
    const std::string again = m_dir.File("again-out.mvxs");
    EXPECT_EQ(SaveTo(again), SKINSET_SAVE_OK);
    EXPECT_TRUE(pgtest::DecodePng(Entry(again, "preview.png")).ok);
    int32_t w = 0, h = 0;
    // Fits a ratio into a box and returns the size through the last two arguments. 4 to 3 in 100
    // by 100 is limited by the width, so the height is 100 * 3 / 4 = 75; 3 to 4 is the mirror
    // case.
    SkinScreen::PreviewSize(4, 3, 100, 100, w, h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 75);
    SkinScreen::PreviewSize(3, 4, 100, 100, w, h);
    EXPECT_EQ(w, 75);
    EXPECT_EQ(h, 100);
}

// Follows one corner pixel, away from the objects, through brightness changes and through a set
// with and without a background.
TEST_F(SkinActionsTest, BrightnessAndTransparency)
{
    Entries entries = skinfixture::SkinSetEntries();
    ASSERT_TRUE(Open(entries));
    pgtest::Canvas canvas(kW, kH);
    m_set.Render(canvas.cr(), kW, kH);
    // The listed screens are transparent over the background's colour.
    EXPECT_EQ(canvas.At(4, 4), (pgtest::Rgba{20, 30, 70, 255}));
    m_set.SetInternalVariable(u"internal.brightness", 20);
    // Asking for 20 through the internal variable gives 40, unlike the start value in the ini
    // further down.
    EXPECT_EQ(m_set.GetBrightness(), 40.0);
    m_set.SetInternalVariable(u"INTERNAL.OTHER", 90);
    // Other internal names leave the brightness alone.
    EXPECT_EQ(m_set.GetBrightness(), 40.0);
    m_set.Render(canvas.cr(), kW, kH);
    // 40 percent of the background's 20, 30, 70 is 8, 12, 28; alpha stays at 255.
    EXPECT_EQ(canvas.At(4, 4), (pgtest::Rgba{8, 12, 28, 255}));
    EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "skinset_brightness_40"));
    // A start value of 20 is taken as it is.
    std::string &ini = entries["kestrane.ini"];
    // ini refers to the text inside entries, so this edit and the later erase reach the next Open.
    ini.insert(ini.find("MainScreen="), "Brightness=20\n");
    ASSERT_TRUE(Open(entries, "dim.mvxs"));
    EXPECT_EQ(m_set.GetBrightness(), 20.0);
    m_set.Render(canvas.cr(), kW, kH);
    // 20 percent of 20, 30, 70.
    EXPECT_EQ(canvas.At(4, 4), (pgtest::Rgba{4, 6, 14, 255}));
    // Without a background the screens draw their own opaque background.
    ini.erase(ini.find("Background=BackSection\n"), 23);
    // The 23 characters erased are the whole Background line with its line feed. Brightness=20 is
    // still set, but it can't change black.
    ASSERT_TRUE(Open(entries, "opaque.mvxs"));
    // A new canvas, so nothing from the earlier frames can show through; the alpha of 255 then
    // proves that black was painted.
    pgtest::Canvas plain(kW, kH);
    m_set.Render(plain.cr(), kW, kH);
    EXPECT_EQ(plain.At(4, 4), (pgtest::Rgba{0, 0, 0, 255}));
}

namespace {

// Makes an opaque one-colour image. The caller owns it and has to destroy it; only the drawing
// context is released here. The default size matches the canvas in Frame, and the odd width brings
// rounding into the horizontal slides.
cairo_surface_t *Solid(double r, double g, double b, int width = 101, int height = 40)
{
    cairo_surface_t *image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t *cr = cairo_create(image);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    return image;
}

// One picture of an effect at a chosen progress, without a clock: red stands for the old image and
// blue for the new.
struct Frame {
    pgtest::Canvas canvas{101, 40};
    explicit Frame(int32_t effect, double p)
    {
        ScreenTransition transition;
        cairo_surface_t *red = Solid(1, 0, 0);
        cairo_surface_t *blue = Solid(0, 0, 1);
        transition.Start(effect, 500, red, blue, 0);
        // The images are released before DrawAt uses them, so Start has to keep its own hold on
        // them.
        cairo_surface_destroy(red);
        cairo_surface_destroy(blue);
        transition.DrawAt(canvas.cr(), 101, 40, p);
    }
};

const pgtest::Rgba kRed{255, 0, 0, 255};
const pgtest::Rgba kBlue{0, 0, 255, 255};
const pgtest::Rgba kBlack{0, 0, 0, 255};

} // namespace

// Letter case is ignored but blanks are not, so "Slide Left" is unknown and gives 0, as the empty
// name does. Plain numbers are used so that renumbering the effects would fail here.
TEST(ScreenTransition, EffectNames)
{
    struct Case {
        const char16_t *name;
        int32_t effect;
    } cases[] = {
        {u"slideleft", 2}, {u"SLIDELEFT", 2}, {u"SlideLeft", 2}, {u"Slide Left", 0}, {u"", 0}, {u"Unknown", 0},
        {u"none", 1}, {u"SlideRight", 3}, {u"SlideUp", 4}, {u"SlideDown", 5}, {u"CrossFade", 6}, {u"SwapFade", 7},
        {u"FadeOut", 8}, {u"FadeIn", 9}, {u"RoundShutter", 10}, {u"squareshutter", 11},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScreenTransition::LookupEffect(c.name), c.effect) << Narrow(c.name);
}

// Both images are the same because just the timing matters here.
TEST(ScreenTransition, TimingOnAFakeClock)
{
    ScreenTransition transition;
    cairo_surface_t *red = Solid(1, 0, 0);
    transition.Start(SKIN_EFFECT_SLIDE_LEFT, 500, red, red, 1000);
    // 250 of 500 is a fraction of 0.5. With a first argument of 2 the progress is its square root,
    // 0.7071; with 1 it stays linear. Times past the end are held at 1.
    EXPECT_NEAR(transition.GetProgress(2, 1250), 0.70710678, 1e-6);
    EXPECT_NEAR(transition.GetProgress(1, 1250), 0.5, 1e-9);
    EXPECT_NEAR(transition.GetProgress(2, 9999), 1.0, 1e-9);
    EXPECT_FALSE(transition.IsFinished(1499));
    EXPECT_TRUE(transition.HoldsImages());
    // IsFinished does more than answer: once the time is up it lets go of the images, so
    // HoldsImages is checked on both sides of it.
    EXPECT_TRUE(transition.IsFinished(1500));
    EXPECT_FALSE(transition.HoldsImages());
    transition.Start(SKIN_EFFECT_FADE_IN, 60000, red, red, 0);
    // The 60000 asked for is cut to the maximum.
    EXPECT_EQ(transition.GetDuration(), kSkinTransitionMaxDurationMs);
    // "None" is finished at the first check; a duration of 0 counts as done.
    transition.Start(SKIN_EFFECT_NONE, 500, red, red, 123456);
    EXPECT_EQ(transition.GetProgress(2, 123456), 1.0);
    EXPECT_TRUE(transition.IsFinished(123456));
    cairo_surface_destroy(red);
}

TEST(ScreenTransition, SlidesAndFadesAtFixedProgress)
{
    // Probes sit on both sides of an edge where there is one. SlideLeft at 0.3 has its edge at 0.7
    // * 101 = 70.7, cut to 70, and not at 101 - 30 = 71. The vertical slides at 0.5 split the 40
    // rows between 19 and 20. SwapFade and the shutters go through black halfway, and the round
    // shutter leaves the corner black even at 0.
    struct Probe {
        int32_t effect;
        double p;
        int x, y;
        pgtest::Rgba color;
    } probes[] = {
        // SlideRight at 0.3 in 101 pixels: the old image from x 30, the new one ends at x 29.
        {SKIN_EFFECT_SLIDE_RIGHT, 0.3, 29, 20, kBlue},
        {SKIN_EFFECT_SLIDE_RIGHT, 0.3, 30, 20, kRed},
        {SKIN_EFFECT_SLIDE_LEFT, 0.3, 69, 20, kRed},
        {SKIN_EFFECT_SLIDE_LEFT, 0.3, 70, 20, kBlue},
        {SKIN_EFFECT_SLIDE_UP, 0.5, 50, 19, kRed},
        {SKIN_EFFECT_SLIDE_UP, 0.5, 50, 20, kBlue},
        {SKIN_EFFECT_SLIDE_DOWN, 0.5, 50, 19, kBlue},
        {SKIN_EFFECT_SLIDE_DOWN, 0.5, 50, 20, kRed},
        {SKIN_EFFECT_SWAP_FADE, 0.5, 50, 20, kBlack},
        {SKIN_EFFECT_SWAP_FADE, 0.0, 50, 20, kRed},
        {SKIN_EFFECT_SWAP_FADE, 1.0, 50, 20, kBlue},
        {SKIN_EFFECT_FADE_OUT, 1.0, 50, 20, kBlack},
        {SKIN_EFFECT_FADE_OUT, 0.0, 50, 20, kRed},
        {SKIN_EFFECT_FADE_IN, 0.0, 50, 20, kBlack},
        {SKIN_EFFECT_FADE_IN, 1.0, 50, 20, kBlue},
        {SKIN_EFFECT_CROSS_FADE, 1.0, 50, 20, kBlue},
        {SKIN_EFFECT_ROUND_SHUTTER, 0.5, 50, 20, kBlack},
        {SKIN_EFFECT_SQUARE_SHUTTER, 0.5, 50, 20, kBlack},
        {SKIN_EFFECT_ROUND_SHUTTER, 0.0, 50, 20, kRed},
        {SKIN_EFFECT_ROUND_SHUTTER, 0.0, 0, 0, kBlack},
        {SKIN_EFFECT_SQUARE_SHUTTER, 1.0, 50, 20, kBlue},
    };
    for (const Probe &probe : probes) {
        Frame frame(probe.effect, probe.p);
        EXPECT_EQ(frame.canvas.At(probe.x, probe.y), probe.color)
            << "effect " << probe.effect << " p " << probe.p << " at " << probe.x << "," << probe.y;
    }
    Frame cross(SKIN_EFFECT_CROSS_FADE, 0.5);
    const pgtest::Rgba mid = cross.canvas.At(50, 20);
    // Half the old image on the empty canvas, then half the new one over it (premultiplied).
    EXPECT_NEAR(mid.r, 64, 2);
    EXPECT_NEAR(mid.b, 128, 2);
    EXPECT_NEAR(mid.a, 191, 2);
}

// One frame from each half of the effect, before and after the black midpoint, compared as whole
// pictures because single pixels say little about the shape of the opening.
TEST(ScreenTransition, ShutterFrames)
{
    Frame round(SKIN_EFFECT_ROUND_SHUTTER, 0.25);
    EXPECT_TRUE(pgtest::MatchesReference(round.canvas.surface(), "skinset_round_shutter_025"));
    Frame square(SKIN_EFFECT_SQUARE_SHUTTER, 0.75);
    EXPECT_TRUE(pgtest::MatchesReference(square.canvas.surface(), "skinset_square_shutter_075"));
}
