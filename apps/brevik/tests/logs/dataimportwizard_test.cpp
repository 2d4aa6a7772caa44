// The data import wizard run from the main window's Import command (10007): the type page, the
// text-file page's checks and loads of hand-written files, Back and a reload, and the summary,
// each page reached through the wizard's own buttons while it runs modally.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/html/htmlwin.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>

#include "brevik/logs/dataimportcsvlayoutpage.h"
#include "brevik/logs/dataimportcsvoptionspage.h"
#include "brevik/logs/dataimportfinishpage.h"
#include "brevik/logs/dataimporttypepage.h"
#include "brevik/logs/dataimportwizard.h"
#include "logtestsupport.h"

namespace {

constexpr int kImportCommandId = 10007;

std::string FixturePath(const char *name)
{
    std::filesystem::path source(__FILE__);
    if (source.is_relative())
        source = std::filesystem::path(BREVIK_SHARE_DIR).parent_path().parent_path() / source;
    return (source.parent_path() / "fixtures" / name).lexically_normal().string();
}

// Lets the wizard run modally and drives it from inside its loop; every message box is
// recorded and answered with OK.
class WizardDriver : public wxModalDialogHook
{
public:
    explicit WizardDriver(std::function<void(DataImportWizard *)> drive) : m_drive(std::move(drive))
    {
        Register();
    }
    ~WizardDriver() override { Unregister(); }

    std::vector<std::string> messages;
    int wizards = 0;

protected:
    int Enter(wxDialog *dialog) override
    {
        if (auto *wizard = dynamic_cast<DataImportWizard *>(dialog)) {
            ++wizards;
            wizard->CallAfter([this, wizard] { m_drive(wizard); });
            return wxID_NONE;
        }
        if (auto *box = wxDynamicCast(dialog, wxMessageDialog))
            messages.push_back(box->GetMessage().utf8_string());
        return wxID_OK;
    }
    void Exit(wxDialog *) override {}

private:
    std::function<void(DataImportWizard *)> m_drive;
};

void Press(wxWizard *wizard, int id)
{
    wxWindow *button = wizard->FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

std::vector<std::u16string> Row(DataImportWizard *wizard, size_t index)
{
    std::vector<std::u16string> fields;
    const PArrayString &row = *wizard->TextRows().at(index);
    for (uint32_t i = 0; i < row.GetCount(); ++i)
        fields.emplace_back(row.GetAt(i)->GetData());
    return fields;
}

class DataImportWizardTest : public LogTest
{
};

} // namespace

TEST_F(DataImportWizardTest, OptionsPageChecksLoadsAndReloads)
{
    bool driven = false;
    WizardDriver driver([&](DataImportWizard *wizard) {
        driven = true;
        auto *options = wizard->GetCsvOptionsPage();
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->GetTypePage());
        EXPECT_EQ(wizard->GetImportType(), DataImportWizard::kImportTextFile);
        EXPECT_EQ(wizard->GetTypePage()->GetTypeChoice()->GetStringSelection(),
                  "Text File (CSV, TXT, PRN)");
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard->GetCurrentPage(), options);
        // The initial choices: comma, UTF-8, double quote, no merging.
        EXPECT_TRUE(options->GetCommaBox()->GetValue());
        EXPECT_EQ(options->GetEncodingBox()->GetSelection(), 0);
        EXPECT_EQ(options->GetQualifierBox()->GetSelection(), 0);
        EXPECT_FALSE(options->GetMergeBox()->GetValue());

        Press(wizard, wxID_FORWARD); // no file name
        options->GetFileNameBox()->SetValue(wxString::FromUTF8(folder.File("missing.csv")));
        Press(wizard, wxID_FORWARD);
        options->GetFileNameBox()->SetValue(wxString::FromUTF8(folder.Path()));
        Press(wizard, wxID_FORWARD); // a folder
        options->GetCommaBox()->SetValue(false);
        Press(wizard, wxID_FORWARD);
        options->GetOtherBox()->SetValue(true);
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard->GetCurrentPage(), options);

        // UCS-2 with semicolons, the "other" delimiter.
        options->GetOtherDelimiterBox()->SetValue(";");
        options->GetEncodingBox()->SetSelection(1);
        options->GetFileNameBox()->SetValue(wxString::FromUTF8(FixturePath("ucs2-semicolons.txt")));
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->GetCsvLayoutPage());
        EXPECT_EQ(wizard->TextOptions().delimiters, PString(u";"));
        EXPECT_EQ(wizard->TextRows().size(), 3u);
        EXPECT_EQ(wizard->ColumnCount(), 3u);
        EXPECT_EQ(Row(wizard, 1), (std::vector<std::u16string>{u"1000", u"42", u"\u00e9t\u00e9"}));
        ASSERT_EQ(wizard->ColumnLayout().size(), 3u);
        wizard->ColumnLayout()[0] = {1, u""};
        wizard->ColumnLayout()[1] = {4, u"SAE.VSS"};

        // Back, then a file with fewer columns: the first column keeps its record.
        Press(wizard, wxID_BACKWARD);
        EXPECT_EQ(wizard->GetCurrentPage(), options);
        options->GetOtherBox()->SetValue(false);
        options->GetCommaBox()->SetValue(true);
        options->GetEncodingBox()->SetSelection(0);
        options->GetFileNameBox()->SetValue(wxString::FromUTF8(FixturePath("utf8bom-crlf.csv")));
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->GetCsvLayoutPage());
        EXPECT_EQ(Row(wizard, 0), (std::vector<std::u16string>{u"Time", u"RPM (rpm)"}));
        ASSERT_EQ(wizard->ColumnLayout().size(), 2u);
        EXPECT_EQ(wizard->ColumnLayout()[1].pid, PString(u"SAE.VSS"));

        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->GetFinishPage());
        const wxString summary = wizard->GetFinishPage()->GetSummary()->ToText();
        EXPECT_NE(summary.Find("Ready to begin importing data:"), wxNOT_FOUND) << summary;
        EXPECT_NE(summary.Find("0 columns skipped."), wxNOT_FOUND) << summary;
        EXPECT_NE(summary.Find("1 columns imported."), wxNOT_FOUND) << summary;
        Press(wizard, wxID_CANCEL);
    });
    Command(kImportCommandId);
    EXPECT_TRUE(driven);
    EXPECT_EQ(driver.wizards, 1);
    EXPECT_EQ(driver.messages,
              (std::vector<std::string>{"You must enter a file name!", "Failed to open text file!",
                                        "Failed to open text file!",
                                        "You must select one or more delimiters!",
                                        "You must enter an 'other' delimiter!"}));
}
