// The vehicle manager's dialogs in the real toolkit: choosing a vehicle from the fleet database
// file and the message of a failed delete, answered through wxTEST_DIALOG.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/documents/vehiclemanager.h"
#include "dialogexpectations.h"
#include "sizingexpectations.h"
#include "support/tempdir.h"

namespace {

PString Wide(const std::string &text)
{
    return PString(wxString::FromUTF8(text));
}

// Each test works on its own database file in a temporary folder, with its own settings and
// manager. Members are destroyed in reverse order, so m_manager goes before m_dir and the folder
// outlives the manager that has a file open in it.
class VehicleManagerWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "main");
        m_manager.SetParentWindow(m_frame);
        m_settings.Reset(kGlobalSettingsRootName);
        m_manager.SetSettings(&m_settings);
        ASSERT_EQ(m_manager.GetFleetDatabase().Open(Wide(m_dir.File("fleet.vdb")),
                                                    kFleetDbOpenCreate | kFleetDbOpenUpgrade),
                  kFleetDbSuccess);
    }
    void TearDown() override
    {
        // The toolkit owns the frame, so it is destroyed through Destroy() and not deleted; the
        // pointer must not be used after this.
        m_frame->Destroy();
        // The worker's request queue is reached through a free function and outlasts the fixture,
        // so it is emptied here to keep one test's requests out of the next.
        while (PopObdiiWorkerRequest()) {
        }
    }
    // Model and type are fixed as "M" and "T", so offered titles differ just in year, make and
    // owner. AddVehicle writes the new key into its first argument.
    uint32_t Add(const char16_t *year, const char16_t *make, const char16_t *owner)
    {
        uint32_t key = 0;
        EXPECT_EQ(m_manager.GetFleetDatabase().AddVehicle(key, u"", 1, year, make, u"M", u"T"),
                  kFleetDbSuccess);
        m_manager.GetFleetDatabase().SetOwnerName(key, owner);
        return key;
    }

    testsupport::TempDir m_dir;
    wxFrame *m_frame = nullptr;
    GlobalSettings m_settings;
    VehicleManager m_manager;
};

TEST_F(VehicleManagerWindowTest, ChooseVehicleOffersTitlesWithOwnersInDatabaseOrder)
{
    // The later year is added first, so a list in order of insertion would fail the comparison
    // below.
    const uint32_t later = Add(u"2010", u"Kia", u"Bo");
    const uint32_t earlier = Add(u"2001", u"audi", u"Ann");
    std::vector<std::string> offered;
    wxSize size;
    // Neither a row index nor the usual -1 for "not found", so the 0 expected below must have been
    // written by the dialog hook.
    int preselected = -2;
    uint32_t chosen = 0;
    // Row 1 is the 2010 Kia, which was added first. Getting its key back shows that the index is
    // looked up in the sorted order.
    wxTEST_DIALOG(chosen = m_manager.ChooseVehicle(u"Pick one"),
                  ExpectChoice(1, &offered, &size, &preselected));
    EXPECT_EQ(offered, (std::vector<std::string>{"2001 audi M T (Ann)", "2010 Kia M T (Bo)"}));
    EXPECT_EQ(preselected, 0);
    EXPECT_GE(size.x, 200);
    EXPECT_GE(size.y, 150);
    EXPECT_EQ(chosen, later);

    wxTEST_DIALOG(chosen = m_manager.ChooseVehicle(u"Pick one"), ExpectChoice(0, nullptr));
    EXPECT_EQ(chosen, earlier);
    wxTEST_DIALOG(chosen = m_manager.ChooseVehicle(u"Pick one"), ExpectChoice(-1, nullptr));
    EXPECT_EQ(chosen, kNoVehicleKey);
}

// Reads what the choice shows whole and cancels it.
class ExpectWholeTexts : public wxExpectModalBase<wxSingleChoiceDialog, ExpectWholeTexts>
{
public:
    // OnInvoked is const and runs inside wxTEST_DIALOG, so results leave through this pointer; the
    // caller's vector must outlive the call.
    explicit ExpectWholeTexts(std::vector<std::string> *cut) : m_cut(cut) {}

protected:
    int OnInvoked(wxSingleChoiceDialog *dialog) const override
    {
        // The hook runs in place of the modal loop. Showing the dialog and yielding once lets
        // layout finish, so the sizes measured next are the ones a user would get.
        dialog->Show();
        wxYield();
        *m_cut = sizing::CutTexts(dialog);
        for (wxWindow *child : dialog->GetChildren()) {
            if (auto *list = dynamic_cast<wxListBox *>(child)) {
                for (unsigned i = 0; i < list->GetCount(); ++i) {
                    // A row is cut when its text is wider than the list's client area; such rows
                    // are added to what CutTexts found.
                    if (list->GetTextExtent(list->GetString(i)).x > list->GetClientSize().x)
                        m_cut->push_back(list->GetString(i).utf8_string());
                }
            }
        }
        dialog->Hide();
        return wxID_CANCEL;
    }

private:
    std::vector<std::string> *m_cut;
};

TEST_F(VehicleManagerWindowTest, TheQuestionAndEveryVehicleShowWhole)
{
    Add(u"2010", u"Kia", u"Bo");
    Add(u"2001", u"Mercedes-Benz", u"Annemarie Brandenburg-Oldenstein");
    // The filler entry makes the test fail if the hook never runs, since only OnInvoked replaces
    // it.
    std::vector<std::string> cut{"not read"};
    wxTEST_DIALOG(m_manager.ChooseVehicle(u"Do you want to associate this log file with a vehicle?"),
                  ExpectWholeTexts(&cut));
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
}

TEST_F(VehicleManagerWindowTest, WithoutVehiclesTheListIsEmptyAndTheAnswerIsNone)
{
    std::vector<std::string> offered;
    uint32_t chosen = 0;
    // The scripted answer is row 0 of a list without rows, and the result must still be
    // kNoVehicleKey.
    wxTEST_DIALOG(chosen = m_manager.ChooseVehicle(u"Pick one"), ExpectChoice(0, &offered));
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(chosen, kNoVehicleKey);
}

TEST_F(VehicleManagerWindowTest, AFailedDeleteSaysWhyOverTheParent)
{
    const uint32_t key = Add(u"2001", u"Audi", u"");
    EXPECT_TRUE(m_manager.DeleteVehicle(m_frame, key, true));
    // With the database closed the next delete has to fail, whatever key it is given.
    m_manager.GetFleetDatabase().Close();
    std::vector<ShownBox> shown;
    bool deleted = true;
    wxTEST_DIALOG(deleted = m_manager.DeleteVehicle(m_frame, key, false),
                  ExpectMessageBox(wxID_OK, &shown));
    EXPECT_FALSE(deleted);
    ASSERT_EQ(shown.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // error code after it open.
    EXPECT_EQ(shown[0].message.rfind("Failed to delete vehicle! Error: ", 0), 0u);
    EXPECT_EQ(shown[0].caption, "Error");
    EXPECT_TRUE(shown[0].style & wxICON_ERROR);
}

} // namespace
