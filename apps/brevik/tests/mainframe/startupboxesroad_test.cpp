// The real program started into each of its start-up troubles (a settings file that could not be
// read, a fleet database that is busy, written for a later program, no database at all or
// damaged, no vehicle chosen yet, a damaged configuration used last): every box it gives stands centred on the main window and
// inside the screen's work area, not at the screen's corner, and the key pressed on the first
// box (Return or Escape, as a user's) gives that box's own answer. It has the display to itself.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <wx/display.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "base/sql/psqldatabase.h"
#include "base/text/pstringconv.h"
#include "brevik/app/settingsfilelocation.h"
#include "brevik/pages/startupnotice.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "programroadsupport.h"

namespace {

StartUpNotice *OpenNotice()
{
    for (wxWindow *window : wxTopLevelWindows) {
        auto *notice = dynamic_cast<StartUpNotice *>(window);
        if (notice && notice->IsShown())
            return notice;
    }
    return nullptr;
}

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// One box as it stood on the screen, and how it was answered.
struct SeenBox
{
    std::string caption;
    wxRect rect;
    wxRect mainRect;
    wxRect workArea;
    int answer = wxID_NONE;
};

// Keeps each start-up box's answer as the box's own loop ended it.
class AnswerWatch : public wxModalDialogHook
{
public:
    AnswerWatch() { Register(); }
    ~AnswerWatch() override { Unregister(); }
    std::vector<int> answers;

protected:
    int Enter(wxDialog *) override { return wxID_NONE; }
    void Exit(wxDialog *dialog) override
    {
        if (dynamic_cast<StartUpNotice *>(dialog))
            answers.push_back(dialog->GetReturnCode());
    }
};

class StartUpBoxesRoadTest : public ProgramRoadTest
{
protected:
    // Starts the program; the first box is answered with `firstKey`, every later one with
    // Return. A box that a key does not answer is ended after a generous while, and counted.
    std::vector<SeenBox> StartAndAnswer(int firstKey, int &forced)
    {
        dialogs.showOnScreen = [](wxDialog *dialog) {
            return dynamic_cast<StartUpNotice *>(dialog) != nullptr;
        };
        AnswerWatch watch;
        std::vector<SeenBox> seen;
        StartUpNotice *pressedOn = nullptr;
        // The next box may stand where the last one stood in memory: a box is the one the key
        // was pressed on only while that one has not ended.
        size_t answeredAtPress = 0;
        int ticks = 0;
        wxTimer watcher;
        watcher.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
            StartUpNotice *notice = OpenNotice();
            if (!notice || (notice == pressedOn && watch.answers.size() == answeredAtPress)) {
                ticks = notice ? ticks + 1 : 0;
                if (notice && ticks >= 1000) {
                    ++forced;
                    notice->EndModal(wxID_CANCEL);
                }
                return;
            }
            if (++ticks < 10)
                return;
            SeenBox box;
            box.caption = notice->GetTitle().utf8_string();
            box.rect = notice->GetScreenRect();
            box.mainRect = notice->GetParent() ? notice->GetParent()->GetScreenRect() : wxRect();
            const int display = wxDisplay::GetFromWindow(notice);
            box.workArea = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
            seen.push_back(box);
            pressedOn = notice;
            answeredAtPress = watch.answers.size();
            ticks = 0;
            wxUIActionSimulator().Char(seen.size() == 1 ? firstKey : WXK_RETURN);
        });
        watcher.Start(20);
        // A busy file is told after a short wait, not the long one a user's program allows.
        StartProgram([this] {
            frame->Move(0, 0);
            frame->GetVehicleManager().GetFleetDatabase().SetBusyTimeout(50);
        });
        watcher.Stop();
        for (size_t i = 0; i < seen.size() && i < watch.answers.size(); ++i)
            seen[i].answer = watch.answers[i];
        return seen;
    }

    void CloseProgram()
    {
        if (!frame)
            return;
        frame->Close(true);
        ProcessEventsAndIdle();
        frame = nullptr;
    }

    // The fleet file with rows enough for many pages, then one page in the middle overwritten:
    // it opens, but its check finds the damage.
    void DamageAPage()
    {
        {
            FleetDatabase fleet;
            ASSERT_EQ(fleet.Open(PString(wxString::FromUTF8(fleetPath)), kFleetDbOpenUpgrade),
                      kFleetDbSuccess);
            const std::string blob(6000, 'x');
            for (int i = 0; i < 40; ++i) {
                uint32_t row = 0;
                ASSERT_EQ(fleet.AddLogFile(row, static_cast<uint32_t>(
                                                    Settings().GetLastSelectedVehicleKey()),
                                           PString(u"log"), 5, PString(u""), blob.size(),
                                           blob.data()),
                          kFleetDbSuccess);
            }
            fleet.Close();
        }
        std::string bytes = ReadAll(fleetPath);
        ASSERT_GT(bytes.size(), 20u * 4096u);
        const size_t at = (bytes.size() / 4096 / 2) * 4096;
        for (size_t i = 0; i < 4096; ++i)
            bytes[at + i] = static_cast<char>((i * 131 + 7) & 0xff);
        WriteAll(fleetPath, bytes);
    }

    void MarkForALaterProgram()
    {
        PSqlDatabase raw;
        raw.Open(PString(wxString::FromUTF8(fleetPath)), SQLITE_OPEN_READWRITE, PSQL_ENCRYPTION_ANY,
                 ObdiiGetFleetDatabasePassPhrase());
        raw.ExecuteUpdateUtf8("UPDATE _FLEET_MASTER_LIST_ SET COMPATIBILITY_LEVEL = 999;");
        raw.Close();
    }

    // The settings file unreadable at load: it is set aside and the settings start anew; the
    // test's own settings are put back so that the rest of the start-up is as before.
    void SpoilTheSettingsFile()
    {
        const int32_t vehicle = Settings().GetLastSelectedVehicleKey();
        const std::string settingsPath =
            std::string(WideToUtf8String(GetGlobalSettingsPath().GetData()).GetData());
        WriteAll(settingsPath, "this is no settings file \x01\x02");
        EXPECT_FALSE(Settings().Load(kGlobalSettingsRootName));
        setAside = std::string(WideToUtf8String(Settings().GetSetAsidePath().GetData()).GetData());
        UseSimulatedAdapter(Settings(), sim);
        Settings().SetShowConnectPromptDialog(false);
        Settings().SetShowConnectionMessageDialog(false);
        Settings().SetDefaultConfigFile(u"");
        Settings().SetDatabasePath(PString(wxString::FromUTF8(fleetPath)).c_str());
        Settings().SetLastSelectedVehicleKey(vehicle);
    }

    // The configuration the program opened last, cut off in the middle of its writing.
    void SpoilTheLastConfiguration()
    {
        const std::string path = folder.File("damaged.cfg");
        WriteAll(path, "<?xml version=\"1.0\"?>\n<brevikpro_configuration_file password=\"\">"
                       "<torvane_configuration_data><version major=\"2\" mi");
        Settings().SetDefaultConfigFile(PString(wxString::FromUTF8(path)).c_str());
    }

    // Another connection holding the fleet file locked, as another program does.
    void HoldTheFleetFile()
    {
        holder = std::make_unique<PSqlDatabase>();
        holder->Open(PString(wxString::FromUTF8(fleetPath)), SQLITE_OPEN_READWRITE,
                     PSQL_ENCRYPTION_ANY, ObdiiGetFleetDatabasePassPhrase());
        holder->ExecuteUpdateUtf8("begin exclusive transaction");
    }

    std::string setAside;
    std::unique_ptr<PSqlDatabase> holder;
};

TEST_F(StartUpBoxesRoadTest, EveryStartUpBoxStandsCentredOnTheMainWindowAndItsKeysGiveItsAnswers)
{
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
        int key;
        std::vector<std::string> captions; // every box, in order
        int answer;                        // the first box's
    };
    const std::vector<Case> cases = {
        {"no vehicle chosen yet",
         [this] { Settings().SetLastSelectedVehicleKey(-1); }, WXK_RETURN,
         {"Select Vehicle"}, wxID_OK},
        {"busy", [this] { HoldTheFleetFile(); }, WXK_ESCAPE, {"Error"},
         wxID_OK},
        {"written for a later program", [this] { MarkForALaterProgram(); },
         WXK_RETURN, {"Error", "Error"}, wxID_OK},
        // Return keeps the file as it is (starting anew is never a key's doing), and the
        // failure to open it is told.
        {"no database: Return",
         [this] { WriteAll(fleetPath, "plain text, not a fleet file\n"); },
         WXK_RETURN, {"Damaged Database", "Error"}, wxID_NO},
        // An empty file is named as empty, and Return keeps it too.
        {"empty database: Return", [this] { WriteAll(fleetPath, ""); }, WXK_RETURN,
         {"Empty Database"}, wxID_NO},
        // Escape keeps the file as it is, and the failure to open it is told.
        {"no database: Escape",
         [this] { WriteAll(fleetPath, "plain text, not a fleet file\n"); },
         WXK_ESCAPE, {"Damaged Database", "Error"}, wxID_NO},
        // Return and Escape both open it anyway.
        {"damaged page: Return", [this] { DamageAPage(); }, WXK_RETURN,
         {"Damaged Database"}, wxID_YES},
        {"damaged page: Escape", [this] { DamageAPage(); }, WXK_ESCAPE,
         {"Damaged Database"}, wxID_YES},
        // The configuration used last is damaged: the failure to open it is told (the file's
        // path is the caption) and a new configuration follows.
        {"damaged configuration", [this] { SpoilTheLastConfiguration(); }, WXK_RETURN,
         {folder.File("damaged.cfg")}, wxID_OK},
        // Last: the settings set aside stay named until the next good load.
        {"settings file set aside", [this] { SpoilTheSettingsFile(); },
         WXK_ESCAPE, {"Settings File"}, wxID_OK},
    };
    const std::string original = ReadAll(fleetPath);
    const int32_t vehicle = Settings().GetLastSelectedVehicleKey();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(fleetPath, original);
        Settings().SetLastSelectedVehicleKey(vehicle);
        Settings().SetDefaultConfigFile(u"");
        for (const char *suffix : {".damaged", "-journal", "-wal", "-shm"})
            std::remove((fleetPath + suffix).c_str());
        c.prepare();
        int forced = 0;
        const std::vector<SeenBox> seen = StartAndAnswer(c.key, forced);
        EXPECT_EQ(forced, 0) << "a key did not answer a box";
        std::vector<std::string> captions;
        for (const SeenBox &box : seen)
            captions.push_back(box.caption);
        EXPECT_EQ(captions, c.captions);
        if (!seen.empty()) {
            EXPECT_EQ(seen[0].answer, c.answer);
        }
        for (const SeenBox &box : seen) {
            SCOPED_TRACE(box.caption);
            const wxPoint centre = box.rect.GetPosition() + box.rect.GetSize() / 2;
            const wxPoint mainCentre = box.mainRect.GetPosition() + box.mainRect.GetSize() / 2;
            EXPECT_LE(std::abs(centre.x - mainCentre.x), 2) << centre.x << " " << mainCentre.x;
            EXPECT_LE(std::abs(centre.y - mainCentre.y), 2) << centre.y << " " << mainCentre.y;
            EXPECT_TRUE(box.workArea.Contains(box.rect))
                << box.rect.x << "," << box.rect.y << " " << box.rect.width << "x"
                << box.rect.height << " outside the work area";
            EXPECT_GT(box.rect.x, 0) << "not at the screen's edge";
        }
        if (holder) {
            holder->RollbackTransaction();
            holder.reset();
        }
        CloseProgram();
        if (!setAside.empty()) {
            std::filesystem::remove(setAside);
            setAside.clear();
        }
    }
}

} // namespace
