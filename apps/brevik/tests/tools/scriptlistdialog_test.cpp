// The script list in the real toolkit: New from the template under the first free id, Delete
// from the last selected entry, Edit through the editor with the id question, Export to real
// ".psf" files and zip packages, Import of both, and every way out storing the working list and
// asking the worker to reload. Boxes and file dialogs are answered by a modal hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textdlg.h>

#include "base/archive/parchivezip.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/privatelabel.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/tools/pidscriptpackage.h"
#include "brevik/tools/scripteditordialog.h"
#include "brevik/tools/scriptlistdialog.h"
#include "support/tempdir.h"
#include "tooltestsupport.h"

namespace {

std::string Narrow(const PString &text)
{
    return text.ToWxString().utf8_string();
}

// The name is derived from the id, so a test can tell that a whole record moved and not just its
// id. Priority 2 differs from the 1 that a new script gets, which makes a lost value noticeable.
PidScriptListItem Script(const char *id, const char *script = "x = 1;")
{
    PidScriptListItem item;
    item.UniqueId = PString(wxString::FromUTF8(id));
    item.Name = PString(wxString::FromUTF8(std::string("Name of ") + id));
    item.Priority = 2;
    item.PidScript = PString(wxString::FromUTF8(script));
    return item;
}

// Each test seeds the global settings, lets the dialog take its working list from them, and then
// compares two views: the working list through Ids and the settings through StoredIds. The
// difference between them shows when the dialog writes back.
class ScriptListDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Loading comes before clearing because the settings file can hold scripts; the other way
        // round, Load would bring them back into the test.
        ASSERT_TRUE(Settings().Load(kGlobalSettingsRootName));
        Settings().ClearPidScripts();
        SetNoCalcPidsSwitch(false);
        TakeWorkerRequests();
        m_parent = new wxFrame(nullptr, wxID_ANY, wxS("parent"));
    }
    void TearDown() override
    {
        // The dialog is a child of the frame but owned by the unique_ptr. It has to go first: if
        // the frame were deleted with the dialog still in it, the frame would delete it and the
        // pointer would then delete it again.
        m_dialog.reset();
        m_parent->Destroy();
        Settings().ClearPidScripts();
        TakeWorkerRequests();
    }
    static GlobalSettings &Settings() { return *GetGlobalSettings(); }

    // Stores the given scripts before building the dialog, which takes them up when constructed. A
    // second call replaces the dialog, so references returned earlier, and references into its
    // script array, are dead from then on.
    ScriptListDialog &Open(const std::vector<PidScriptListItem> &stored)
    {
        Settings().ClearPidScripts();
        for (const PidScriptListItem &item : stored)
            Settings().AddPidScript(item);
        m_dialog = std::make_unique<ScriptListDialog>(m_parent, 10346, wxS("Script List"));
        return *m_dialog;
    }
    // Returns the working list's ids and checks on the way that the list box agrees in count and
    // text. An entry reads "Name of A (A)", or just the id when the name is empty.
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> ids;
        const ObdiiScriptPidArray &scripts = m_dialog->GetScripts();
        wxListBox *list = m_dialog->GetScriptList();
        EXPECT_EQ(list->GetCount(), scripts.GetCount());
        for (size_t i = 0; i < scripts.GetCount(); ++i) {
            ids.push_back(Narrow(scripts[i].UniqueId));
            // A count mismatch above is reported without stopping, so this guard keeps GetString
            // inside the list box's range.
            if (i < list->GetCount()) {
                // Each entry shows the script's name with its id.
                const std::string name = Narrow(scripts[i].Name);
                EXPECT_EQ(list->GetString(static_cast<unsigned>(i)).utf8_string(),
                          name.empty() ? ids.back() : name + " (" + ids.back() + ")");
            }
        }
        return ids;
    }
    // Reads the global settings and not the dialog, so a change that is still in the working list
    // alone does not appear here.
    std::vector<std::string> StoredIds() const
    {
        std::vector<std::string> ids;
        for (uint32_t i = 0; i < Settings().GetPidScriptCount(); ++i) {
            PidScriptListItem item;
            Settings().GetPidScript(i, item);
            ids.push_back(Narrow(item.UniqueId));
        }
        return ids;
    }
    // In a multiple-selection list box SetSelection adds to what is already selected, hence the
    // DeselectAll first. It sends no selection event either, so the enabled state of buttons is
    // asked for separately with UpdateEnables.
    void Select(std::initializer_list<int> entries)
    {
        m_dialog->GetScriptList()->DeselectAll();
        for (int entry : entries)
            m_dialog->GetScriptList()->SetSelection(entry);
    }

    testsupport::TempDir dir;
    wxFrame *m_parent = nullptr;
    std::unique_ptr<ScriptListDialog> m_dialog;
};

TEST_F(ScriptListDialogTest, NewTakesTheFirstFreeIdIgnoringCaseAndTheTemplate)
{
    ScriptListDialog &dialog = Open({});
    {
        // New opens the new script in the editor at once; its OK keeps it.
        ToolDialogs editor({ToolDialogs::Reply(wxID_OK)});
        ClickButton(&dialog, 10379);
        EXPECT_EQ(editor.captions, std::vector<std::string>{"Script Editor"});
    }
    ASSERT_EQ(Ids(), std::vector<std::string>{"SCRIPT.000"});
    EXPECT_EQ(dialog.GetScriptList()->GetString(0), wxS("My custom PID script (SCRIPT.000)"));
    // This refers into the dialog's own array and is used up before Open replaces the dialog
    // further down.
    const PidScriptListItem &made = dialog.GetScripts()[0];
    EXPECT_EQ(Narrow(made.Name), "My custom PID script");
    EXPECT_EQ(Narrow(made.Category), "SCRIPT");
    EXPECT_EQ(Narrow(made.Manufacturer), GetProductName().utf8_string());
    EXPECT_EQ(made.Priority, 1);
    EXPECT_EQ(made.EnglishPrecision, 3);
    EXPECT_EQ(made.MetricPrecision, 3);
    EXPECT_EQ(made.ExecutionOrder, 1);
    const std::string script = Narrow(made.PidScript);
    // The count of line feeds pins the template's length, and the check for '\r' below makes sure
    // the lines end in a bare '\n' on each platform.
    EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 28);
    // The comment says what the sample does and that it is there to be changed.
    EXPECT_NE(script.find("returns it multiplied by 10"), std::string::npos);
    EXPECT_NE(script.find("\tCalculatedValue = EngineRPM * 10;\n"), std::string::npos);
    EXPECT_NE(script.find("Change\n// the calculation (and this comment)"), std::string::npos);
    EXPECT_EQ(script.find('\r'), std::string::npos);
    EXPECT_EQ(script.rfind("function GetRequiredPids()\n{\n\t// Add required PIDs here", 0), 0u);
    EXPECT_NE(script.find("\tObdii.AddRequiredPid(\"SAE.RPM\");\n}\n\n"), std::string::npos);
    EXPECT_NE(script.find("Obdii.PidValue.Metric = CalculatedValue; // Convert your custom value "
                          "to Metric units here\n"),
              std::string::npos);
    // The editor's OK stores the working list, as an edit does.
    EXPECT_EQ(StoredIds(), std::vector<std::string>{"SCRIPT.000"});

    // SCRIPT.000 is taken, and script.001 counts as SCRIPT.001 because case is ignored, so the
    // first free id is SCRIPT.002. From here on the test uses m_dialog, as the earlier reference
    // is no longer valid.
    Open({Script("SCRIPT.000"), Script("script.001")});
    {
        ToolDialogs editor({ToolDialogs::Reply(wxID_OK)});
        ClickButton(m_dialog.get(), 10379);
    }
    EXPECT_EQ(Ids(), (std::vector<std::string>{"SCRIPT.000", "script.001", "SCRIPT.002"}));
    wxArrayInt selected;
    // The new entry is the sole selection, so Edit or Export would act on it straight away.
    ASSERT_EQ(m_dialog->GetScriptList()->GetSelections(selected), 1);
    EXPECT_EQ(selected[0], 2);

    {
        // Answers are used in the order the boxes appear: Yes goes to the delete question, OK to
        // the editor that New opens.
        ToolDialogs dialogs({ToolDialogs::Reply(wxID_YES), ToolDialogs::Reply(wxID_OK)});
        Select({0});
        ClickButton(m_dialog.get(), 10349);
        ClickButton(m_dialog.get(), 10379);
    }
    // Deleting SCRIPT.000 frees its id and the next New takes it again, but the entry is appended.
    // List order is therefore the order of creation, not of ids.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"script.001", "SCRIPT.002", "SCRIPT.000"}));

    // Cancel in the editor of a new script takes it back out.
    {
        ToolDialogs cancel({ToolDialogs::Reply(wxID_CANCEL)});
        ClickButton(m_dialog.get(), 10379);
        EXPECT_EQ(cancel.captions, std::vector<std::string>{"Script Editor"});
    }
    // The cancelled script would have been SCRIPT.003; neither it nor a gap is left behind.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"script.001", "SCRIPT.002", "SCRIPT.000"}));
}

TEST_F(ScriptListDialogTest, TheListIsWideEnoughForEachNameWithItsId)
{
    PidScriptListItem longName = Script("SCRIPT.INSTANT_FUEL_ECONOMY");
    longName.Name = PString(u"Instantaneous Fuel Economy Over The Last Second");
    ScriptListDialog &dialog = Open({Script("A"), longName});
    wxListBox *list = dialog.GetScriptList();
    const wxString label = list->GetString(1);
    EXPECT_EQ(label, wxS("Instantaneous Fuel Economy Over The Last Second (SCRIPT.INSTANT_FUEL_ECONOMY)"));
    // The minimum size is checked and not just the current one, so that a later layout cannot
    // squeeze the longest label. The dialog's client area must in turn be able to hold that
    // minimum.
    EXPECT_GE(list->GetMinSize().GetWidth(), list->GetTextExtent(label).GetWidth());
    EXPECT_GE(dialog.GetClientSize().GetWidth(), list->GetMinSize().GetWidth());
}

TEST_F(ScriptListDialogTest, NewRefusesWhenEveryIdIsTaken)
{
    std::vector<PidScriptListItem> all;
    // Ids run from SCRIPT.000 to SCRIPT.999, for example k = 7 gives SCRIPT.007, which uses up the
    // three-digit range New searches.
    for (unsigned k = 0; k < 1000; ++k)
        all.push_back(Script(wxString::Format("SCRIPT.%03u", k).utf8_string().c_str()));
    ScriptListDialog &dialog = Open(all);
    ToolDialogs dialogs({ToolDialogs::Reply(wxID_OK)});
    ClickButton(&dialog, 10379);
    EXPECT_EQ(dialog.GetScripts().GetCount(), 1000u);
    // A single caption means the error box was all that opened: the editor must not appear for a
    // script that got no id.
    ASSERT_EQ(dialogs.captions.size(), 1u);
    EXPECT_EQ(dialogs.captions[0], "Error");
}

TEST_F(ScriptListDialogTest, DeleteAsksAndWorksFromTheLastSelectedEntry)
{
    ScriptListDialog &dialog = Open({Script("A"), Script("B"), Script("C")});
    // With nothing selected, New stays available while Delete, Edit and Export are off.
    EXPECT_TRUE(UpdateEnables(&dialog, 10379));
    EXPECT_FALSE(UpdateEnables(&dialog, 10349));
    EXPECT_FALSE(UpdateEnables(&dialog, 10031));
    EXPECT_FALSE(UpdateEnables(&dialog, 10059));
    // Two selected entries switch on Delete and Export, which work on several at once. Edit stays
    // off, as it takes exactly one.
    Select({0, 2});
    EXPECT_TRUE(UpdateEnables(&dialog, 10349));
    EXPECT_FALSE(UpdateEnables(&dialog, 10031));
    EXPECT_TRUE(UpdateEnables(&dialog, 10059));
    {
        ToolDialogs dialogs({ToolDialogs::Reply(wxID_NO)});
        ClickButton(&dialog, 10349);
        EXPECT_EQ(dialogs.messages,
                  std::vector<std::string>{"Are you sure you want to delete the selected script PIDs?"});
        EXPECT_EQ(dialogs.captions, std::vector<std::string>{"Confirm"});
        EXPECT_EQ(Ids().size(), 3u);
    }
    ToolDialogs dialogs({ToolDialogs::Reply(wxID_YES)});
    ClickButton(&dialog, 10349);
    // Entries 0 and 2 were selected. Deleting from the front would move C from 2 to 1 and leave
    // index 2 past the end; going from the back keeps the remaining indexes valid.
    EXPECT_EQ(Ids(), std::vector<std::string>{"B"});
    EXPECT_EQ(Narrow(dialog.GetScripts()[0].Name), "Name of B");
}

TEST_F(ScriptListDialogTest, EditAsksForAFreeIdAndSavesTheWorkingListToTheSettingsFile)
{
    ScriptListDialog &dialog = Open({Script("A"), Script("B")});
    {
        ToolDialogs editor({ToolDialogs::Reply(wxID_OK)});
        // The third entry comes from inside the dialog, so the file check further down also covers
        // a script that was not in the settings when the dialog opened.
        ClickButton(&dialog, 10379); // a new script
    }
    Select({0});
    EXPECT_TRUE(UpdateEnables(&dialog, 10031));
    // The editor gives script A the id of script B in other letters; the question is answered
    // first with B again (still taken), then with a free id.
    auto editTo = [](const char *id) {
        return [id](wxDialog *d) {
            auto *editor = dynamic_cast<ScriptEditorDialog *>(d);
            if (!editor)
                return static_cast<int>(wxID_ABORT);
            editor->GetPropertyGrid()->SetPropertyValue("UniqueId", wxString::FromUTF8(id));
            editor->GetPropertyGrid()->SetPropertyValue("Name", wxS("Edited"));
            // Returning wxID_OK alone would hand back the record as it was; the click is what
            // carries the changed controls into it.
            ClickButton(editor, wxID_OK);
            return static_cast<int>(wxID_OK);
        };
    };
    auto answerId = [](const char *id) {
        return [id](wxDialog *d) {
            auto *entry = dynamic_cast<wxTextEntryDialog *>(d);
            if (!entry)
                return static_cast<int>(wxID_ABORT);
            entry->SetValue(wxString::FromUTF8(id));
            return static_cast<int>(wxID_OK);
        };
    };
    // The id "b" clashes with script B because case is ignored, so the question comes up. The
    // answer "B" is still taken and brings it up again, and "FREE" ends the loop: one editor and
    // two questions make three captions.
    ToolDialogs dialogs({editTo("b"), answerId("B"), answerId("FREE")});
    ClickButton(&dialog, 10031);
    // All prepared answers were used, so the id question was indeed asked twice.
    EXPECT_EQ(dialogs.Left(), 0u);
    ASSERT_EQ(dialogs.captions.size(), 3u);
    EXPECT_EQ(dialogs.captions[1], "Choose a new PID script id");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"FREE", "B", "SCRIPT.000"}));
    EXPECT_EQ(Narrow(dialog.GetScripts()[0].Name), "Edited");
    EXPECT_EQ(dialog.GetScripts()[0].Priority, 2);

    // The settings file on disk holds the working list, read back from the file.
    Settings().ClearPidScripts();
    // The scripts in memory were cleared just before, so the ids compared next can have come from
    // nowhere but the file.
    ASSERT_TRUE(Settings().Load(kGlobalSettingsRootName));
    EXPECT_EQ(StoredIds(), (std::vector<std::string>{"FREE", "B", "SCRIPT.000"}));

    // A change of letter case alone passes without a question; Cancel changes nothing.
    Select({0});
    // "free" differs from the entry's own id FREE in case alone, and an entry does not clash with
    // itself, so no question follows. The second answer waits for the edit of entry 1 further
    // down.
    ToolDialogs again({editTo("free"), [](wxDialog *) { return static_cast<int>(wxID_CANCEL); }});
    ClickButton(&dialog, 10031);
    EXPECT_EQ(again.captions.size(), 1u);
    EXPECT_EQ(Ids()[0], "free");
    Select({1});
    ClickButton(&dialog, 10031);
    EXPECT_EQ(Ids()[1], "B");
}

TEST_F(ScriptListDialogTest, ExportAndImportRealFilesAndPackages)
{
    // The id holds characters that cannot stand in a file name, and the script holds a tab, '<'
    // and '&', which would be damaged if the file were written without escaping.
    ScriptListDialog &dialog = Open({Script("A:B/C", "var a = 1;\n\tb < c & d;\n"), Script("Two"),
                                     Script("Three")});
    const std::string single = dir.File("one.psf");
    std::string proposed;
    {
        ToolDialogs dialogs({ToolDialogs::ChooseFile(single, &proposed), ToolDialogs::Reply(wxID_OK)});
        Select({0});
        ClickButton(&dialog, 10059);
        // The colon and the slash each become an underscore, so the id cannot be taken for a
        // folder path.
        EXPECT_EQ(proposed, "A_B_C.psf");
        EXPECT_EQ(dialogs.messages.back(), "Successfully exported PID scripts!");
        EXPECT_EQ(dialogs.captions.back(), "Success");
    }
    const std::string package = dir.File("two.zip");
    {
        ToolDialogs dialogs({ToolDialogs::ChooseFile(package), ToolDialogs::Reply(wxID_OK)});
        // The selection is made in reverse on purpose: the package must still list entry 0 before
        // entry 2.
        Select({2, 0});
        ClickButton(&dialog, 10059);
        EXPECT_EQ(dialogs.messages.back(), "Successfully exported PID scripts!");
    }
    {
        // Entries in list order, named safely.
        PArchiveZip archive;
        ASSERT_EQ(archive.OpenPath(PString(wxString::FromUTF8(package)), PARCHIVE_OPEN_READ,
                                   PFILE_MODE_OPEN_EXISTING),
                  0);
        PString name;
        std::vector<std::string> names;
        for (bool found = archive.FindFirst(name, u"*"); found; found = archive.FindNext(name))
            names.push_back(Narrow(name));
        EXPECT_EQ(names, (std::vector<std::string>{"A_B_C.psf", "Three.psf"}));
    }
    {
        // A cancelled file dialog shows nothing.
        ToolDialogs dialogs({ToolDialogs::ChooseFile("")});
        ClickButton(&dialog, 10059);
        // The one caption is the file dialog itself; neither a success nor a failure box follows a
        // cancel.
        EXPECT_EQ(dialogs.captions.size(), 1u);
    }

    {
        ToolDialogs dialogs({ToolDialogs::Reply(wxID_YES)});
        // The list is emptied so that whatever the import shows next must have come from the
        // package.
        Select({0, 1, 2});
        ClickButton(&dialog, 10349);
    }
    ASSERT_TRUE(Ids().empty());
    {
        ToolDialogs dialogs({ToolDialogs::ChooseFile(package), ToolDialogs::Reply(wxID_OK)});
        ClickButton(&dialog, 10095);
        EXPECT_EQ(dialogs.messages.back(), "Successfully imported PID scripts!");
    }
    // The id comes back as "A:B/C" although the package entry is called A_B_C.psf, so it is read
    // from the file's content and not from its name.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"A:B/C", "Three"}));
    EXPECT_EQ(Narrow(dialog.GetScripts()[0].PidScript), "var a = 1;\n\tb < c & d;\n");

    // The single file's id is present: No keeps the list and fails, Yes replaces in place.
    {
        // The file dialog counts as the first box, with an empty message, so the replace question
        // is message 1 and the result message 2.
        ToolDialogs dialogs({ToolDialogs::ChooseFile(single), ToolDialogs::Reply(wxID_NO),
                             ToolDialogs::Reply(wxID_OK)});
        ClickButton(&dialog, 10095);
        ASSERT_EQ(dialogs.messages.size(), 3u);
        EXPECT_EQ(dialogs.messages[1],
                  "The PID script \"A:B/C\" already exists!\n\nDo you want to replace it?");
        EXPECT_EQ(dialogs.messages[2], "Failed to import PID scripts!");
    }
    {
        ToolDialogs dialogs({ToolDialogs::ChooseFile(single), ToolDialogs::Reply(wxID_YES),
                             ToolDialogs::Reply(wxID_OK)});
        ClickButton(&dialog, 10095);
        EXPECT_EQ(dialogs.messages.back(), "Successfully imported PID scripts!");
    }
    // The replaced script keeps its position at index 0 instead of moving to the end.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"A:B/C", "Three"}));

    // Only a lower-case ".zip" is a package: the same package under ".ZIP" is read as one file.
    const std::string upper = dir.File("upper.ZIP");
    // The bytes are identical to the package that was imported above, so the extension alone
    // decides the different outcome.
    std::filesystem::copy_file(package, upper);
    {
        ToolDialogs dialogs({ToolDialogs::ChooseFile(upper), ToolDialogs::Reply(wxID_OK),
                             ToolDialogs::Reply(wxID_OK)});
        ClickButton(&dialog, 10095);
        EXPECT_EQ(dialogs.messages,
                  (std::vector<std::string>{"",
                                            "Failed to load PID script file!\n\n" + upper +
                                                "\n\nThe file is damaged or is no PID script file.",
                                            "Failed to import PID scripts!"}));
    }
    // Not a package at all.
    const std::string bogus = dir.File("bogus.zip");
    // The text starts with the letters PK but has no zip structure behind them. The ".zip" name
    // selects the package path, whose message speaks of a package and not of a single file.
    ASSERT_TRUE(testsupport::WriteFileBytes(bogus, "PK no zip"));
    {
        ToolDialogs dialogs({ToolDialogs::ChooseFile(bogus), ToolDialogs::Reply(wxID_OK),
                             ToolDialogs::Reply(wxID_OK)});
        ClickButton(&dialog, 10095);
        EXPECT_EQ(dialogs.messages,
                  (std::vector<std::string>{
                      "",
                      "Failed to open PID script file!\n\n" + bogus +
                          "\n\nThe file is damaged or is no PID script package (a zip archive).",
                      "Failed to import PID scripts!"}));
    }
    // Damaged files of each kind the import reads: each box names the file and the cause, and
    // the file is left as it was.
    const std::string empty = dir.File("empty.psf");
    ASSERT_TRUE(testsupport::WriteFileBytes(empty, ""));
    const std::string other = dir.File("other.psf");
    ASSERT_TRUE(testsupport::WriteFileBytes(other, "<?xml version=\"1.0\"?><not_a_script/>"));
    const std::string badEntry = dir.File("badentry.zip");
    {
        // This builds a sound zip archive around one unreadable entry, so opening the package
        // succeeds and the failure arises at the entry.
        PArchiveZip archive;
        ASSERT_EQ(archive.OpenPath(PString(wxString::FromUTF8(badEntry)), PARCHIVE_OPEN_WRITE,
                                   PFILE_MODE_CREATE_ALWAYS),
                  0);
        std::unique_ptr<PFile> entry;
        ASSERT_EQ(archive.OpenEntry(u"broken.psf", PARCHIVE_OPEN_WRITE, PFILE_MODE_CREATE_ALWAYS,
                                    entry),
                  0);
        uint32_t done = 0;
        entry->Write("\x01\x02 not xml", 11, done);
        // The entry is closed and released before the archive, because a zip's directory of
        // entries is written when the archive is finished.
        entry->Close();
        entry.reset();
        archive.Close();
    }
    // Each kind of damage has its own wording: an empty or missing file fails to open, a
    // well-formed document of another kind is invalid, and a bad package entry fails to load, with
    // the entry's name added after the path.
    const struct {
        std::string path;
        std::string box;
    } damaged[] = {
        {empty, "Failed to open PID script file!\n\n" + empty + "\n\nThe file is empty."},
        {dir.File("missing.psf"),
         "Failed to open PID script file!\n\n" + dir.File("missing.psf") +
             "\n\nThe file does not exist."},
        {other, "Invalid PID script file!\n\n" + other +
                    "\n\nIt is a document of another kind: it holds no PID script."},
        {badEntry, "Failed to load PID script file!\n\n" + badEntry +
                       ": broken.psf\n\nThe file is damaged or is no PID script file."},
    };
    for (const auto &c : damaged) {
        SCOPED_TRACE(c.path);
        // The content is read before the import, so the comparison at the end would reveal a file
        // that the import had rewritten.
        const std::string before = testsupport::ReadFileBytes(c.path);
        ToolDialogs dialogs({ToolDialogs::ChooseFile(c.path), ToolDialogs::Reply(wxID_OK),
                             ToolDialogs::Reply(wxID_OK)});
        ClickButton(&dialog, 10095);
        // This stops the test before index 1 is used should a box be missing.
        ASSERT_EQ(dialogs.messages.size(), 3u);
        EXPECT_EQ(dialogs.messages[1], c.box);
        EXPECT_EQ(testsupport::ReadFileBytes(c.path), before);
    }
    // None of the failed imports added to the list or took away from it.
    EXPECT_EQ(Ids().size(), 2u);
}

// Names typed without an extension get their chooser's, so Import lists what Export saved, and
// Import opens where scripts were last exported.
TEST_F(ScriptListDialogTest, TypedNamesGetTheirExtensionAndImportOpensWhereExportSaved)
{
    ScriptListDialog &dialog = Open({Script("One"), Script("Two")});
    const std::string folder = dir.File("my scripts");
    std::filesystem::create_directories(folder);
    {
        // One selected script gives ".psf" and two give ".zip", so the same typed style of name
        // ends up with different extensions. The checks that the bare name does not exist show
        // that nothing was written under it as well.
        ToolDialogs dialogs({ToolDialogs::ChooseFile(folder + "/one"), ToolDialogs::Reply(wxID_OK)});
        Select({0});
        ClickButton(&dialog, 10059);
        EXPECT_EQ(dialogs.messages.back(), "Successfully exported PID scripts!");
    }
    EXPECT_TRUE(std::filesystem::exists(folder + "/one.psf"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/one"));
    {
        ToolDialogs dialogs({ToolDialogs::ChooseFile(folder + "/both"), ToolDialogs::Reply(wxID_OK)});
        Select({0, 1});
        ClickButton(&dialog, 10059);
        EXPECT_EQ(dialogs.messages.back(), "Successfully exported PID scripts!");
    }
    EXPECT_TRUE(std::filesystem::exists(folder + "/both.zip"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/both"));
    std::string shown;
    {
        ToolDialogs dialogs({[&](wxDialog *d) {
            // The qualified call reads the directory stored in the base class. An ordinary call
            // could go to a platform's override and ask the native chooser, which is never shown
            // here.
            if (auto *files = dynamic_cast<wxFileDialog *>(d))
                shown = files->wxFileDialogBase::GetDirectory().utf8_string();
            return static_cast<int>(wxID_CANCEL);
        }});
        ClickButton(&dialog, 10095);
    }
    EXPECT_EQ(shown, folder);
}

TEST_F(ScriptListDialogTest, EveryWayOutStoresTheListThenAsksForReloadAndParameters)
{
    for (const bool viaButton : {true, false}) {
        SCOPED_TRACE(viaButton);
        ScriptListDialog &dialog = Open({Script("KEEP"), Script("DROP")});
        // Requests posted while the dialog was being set up are dropped, so the two counted below
        // belong to leaving the dialog.
        TakeWorkerRequests();
        // ShowModal does not return until the dialog is closed, so the steps are queued beforehand
        // and run inside its event loop. The captured reference stays valid because the dialog
        // outlives that loop.
        dialog.CallAfter([&dialog, viaButton] {
            {
                // The hook exists only inside this block. Registered before ShowModal, it would
                // have answered the script list itself instead of the delete question.
                ToolDialogs dialogs({ToolDialogs::Reply(wxID_YES)});
                dialog.GetScriptList()->SetSelection(1);
                ClickButton(&dialog, 10349);
            }
            if (viaButton)
                ClickButton(&dialog, wxID_OK);
            else
                dialog.Close(); // the window's close box, Escape and the system menu
        });
        // Closing the window also yields wxID_OK: leaving the list is not a cancel, and its
        // changes are stored either way.
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_EQ(StoredIds(), std::vector<std::string>{"KEEP"});
        const auto requests = TakeWorkerRequests();
        ASSERT_EQ(requests.size(), 2u);
        // The order matters: a parameter list asked for ahead of the reload could still describe
        // the old scripts.
        EXPECT_EQ(requests[0]->GetEventType(), ObdiiWorkerReloadPidScriptsEventType);
        EXPECT_EQ(requests[1]->GetEventType(), ObdiiWorkerGetParameterListEventType);
    }
}

} // namespace
