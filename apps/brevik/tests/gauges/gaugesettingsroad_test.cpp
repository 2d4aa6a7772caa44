// A gauge's road in the real program on the simulated adapter: a new classic dashboard tab gets
// a gauge, its settings dialog makes it a bar gauge of the engine speed, the bar's fill follows
// the recorded engine speed frame by frame, a template saved from the dialog, a reset and the
// template loaded again give the same gauge, and the configuration keeps it.
#include <tinyxml.h>

#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardframe.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/gauges/gauge.h"
#include "brevik/gauges/gaugesettingsdialog.h"
#include "brevik/pages/filedialogrunner.h"
#include "programroadsupport.h"
#include "brevik/pages/maincommandids.h"
#include "brevik/mainframe/dashboardsstartframe.h"

namespace {

// Engine speed answers: (A * 256 + B) / 4 revolutions per minute.
constexpr const char *kSlow = "41 0C 0F A0"; // 1000
constexpr const char *kFast = "41 0C 3E 80"; // 4000

// Hands the settings dialog to the test's function; message boxes are answered Yes.
class SettingsAnswer : public wxModalDialogHook
{
public:
    explicit SettingsAnswer(std::function<int(GaugeSettingsDialog *)> answer)
        : m_answer(std::move(answer))
    {
        Register();
    }
    ~SettingsAnswer() override { Unregister(); }
    int shown = 0;
    std::vector<std::string> messages;

protected:
    int Enter(wxDialog *dialog) override
    {
        if (auto *settings = dynamic_cast<GaugeSettingsDialog *>(dialog)) {
            ++shown;
            return m_answer(settings);
        }
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            messages.push_back(box->GetMessage().utf8_string());
            return wxID_YES;
        }
        return wxID_NONE;
    }
    void Exit(wxDialog *) override {}

private:
    std::function<int(GaugeSettingsDialog *)> m_answer;
};

// The stored settings; the area follows the box, and automatic font sizes and the tick labels'
// place follow the drawing.
std::string StoredSettings(Gauge gauge)
{
    gauge.GetInfo().area = wxRect();
    gauge.GetInfo().textAreas[GaugeTextTickLabels].area.x = 0;
    gauge.GetInfo().textAreas[GaugeTextTickLabels].area.y = 0;
    for (DashboardTextArea &area : gauge.GetInfo().textAreas)
        if (area.autoSizeFont)
            area.font.fontSize = 0;
    TiXmlElement box("box");
    gauge.WriteXml(&box);
    TiXmlPrinter printer;
    box.Accept(&printer);
    return printer.CStr();
}

// The topmost row of the bar's fill colour in a column near the bar's left edge, clear of the
// needle's diamond.
int FillTop(DashboardBox *box)
{
    wxBitmap bitmap(300, 225, 24);
    {
        wxMemoryDC dc(bitmap);
        box->DrawItem(dc, 0, 0, 300, 225, false, false, false);
    }
    const wxImage image = bitmap.ConvertToImage();
    for (int y = 0; y < 225; ++y)
        if (image.GetRed(45, y) == 128 && image.GetGreen(45, y) == 128 &&
            image.GetBlue(45, y) == 0)
            return y;
    return -1;
}

// The default bar's scale runs from row 192 (0) up to row 31 (8000).
int ExpectedTop(double rpm)
{
    return 192 + static_cast<int>(rpm / 8000.0 * (31 - 192));
}

} // namespace

class GaugeSettingsRoadTest : public ProgramRoadTest
{
protected:
    void TearDown() override
    {
        SetFileDialogRunner(nullptr);
        ProgramRoadTest::TearDown();
    }
    DashboardFrame *DashboardPage()
    {
        wxAuiNotebook *notebook = frame->GetNotebook();
        for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab) {
            auto *page = dynamic_cast<DashboardFrame *>(notebook->GetPage(tab));
            if (page && notebook->GetPageText(tab) == wxS("My Dashboard"))
                return page;
        }
        return nullptr;
    }
    void HoldSpeed(const char *answer, double rpm)
    {
        HoldEngineSpeed(answer, rpm, 3);
    }
    void AnswerFilesWith(const std::string &path)
    {
        SetFileDialogRunner([path](wxFileDialog &, wxString &chosen) {
            chosen = wxString::FromUTF8(path);
            return static_cast<int>(wxID_OK);
        });
    }
    static void Press(GaugeSettingsDialog *dialog, wxWindowID id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog->FindWindow(id));
        dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
    }
};

TEST_F(GaugeSettingsRoadTest, BarGaugeOfEngineSpeedFollowsTheRecordingAndIsKept)
{
    StartAndConnect();
    Command(MainCommand::kNewConfigurationId);
    ProcessEventsAndIdle();
    Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage),
          DashboardsStartFrame::kClassicDashboardId);
    ProcessEventsAndIdle();
    ASSERT_NE(DashboardPage(), nullptr);
    wxCommandEvent add(wxEVT_TOOL, DashboardFrame::kAddGaugeId);
    DashboardPage()->GetEventHandler()->ProcessEvent(add);
    DashBoard *view = DashboardPage()->GetDashBoard();
    ASSERT_EQ(view->GetBoxCount(), 1);
    DashboardBox *box = view->GetBox(0);
    auto *gauge = dynamic_cast<Gauge *>(box->GetItem());
    ASSERT_NE(gauge, nullptr);

    // The settings: the engine speed as a bar up to 8000.
    {
        SettingsAnswer edit([](GaugeSettingsDialog *dialog) {
            dynamic_cast<wxTextCtrl *>(dialog->FindWindow(GaugeSettingsDialog::kPidId))
                ->SetValue(wxS("SAE.RPM"));
            dynamic_cast<wxTextCtrl *>(dialog->FindWindow(GaugeSettingsDialog::kRangeMaximumId))
                ->SetValue(wxS("8000"));
            auto *kind = dynamic_cast<wxComboBox *>(dialog->FindWindow(GaugeSettingsDialog::kGaugeTypeId));
            kind->SetSelection(kind->FindString(wxS("Bar Gauge")));
            wxCommandEvent pick(wxEVT_COMBOBOX, GaugeSettingsDialog::kGaugeTypeId);
            pick.SetEventObject(kind);
            pick.SetInt(kind->GetSelection());
            kind->GetEventHandler()->ProcessEvent(pick);
            return static_cast<int>(wxID_OK);
        });
        box->ShowSettings();
        ASSERT_EQ(edit.shown, 1);
    }
    EXPECT_EQ(gauge->GetInfo().parameterInfo.uniqueId, wxS("SAE.RPM"));
    EXPECT_EQ(gauge->GetInfo().gaugeType, GaugeTypeBar);
    EXPECT_EQ(gauge->GetInfo().rangeMaximum, 8000.0);
    EXPECT_TRUE(frame->GetConfigurationDocument().IsModified());

    // Recording: the fill stands at the engine speed of the current frame.
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    HoldSpeed(kSlow, 1000);
    EXPECT_NEAR(FillTop(box), ExpectedTop(1000), 3);
    HoldSpeed(kFast, 4000);
    EXPECT_NEAR(FillTop(box), ExpectedTop(4000), 3);
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ProcessEventsAndIdle();
    int checked = 0;
    for (uint32_t i = 0; i < CurrentLogFile::GetFrameCount(); ++i) {
        ObdiiPidValue value;
        if (!CurrentLogFile::GetFramePidValue(i, PString(u"SAE.RPM"), value) ||
            value.m_metricValue < 500)
            continue;
        CurrentLogFile::SetCurrentFrame(i);
        EXPECT_NEAR(FillTop(box), ExpectedTop(value.m_metricValue), 3) << "frame " << i;
        ++checked;
    }
    EXPECT_GE(checked, 6);

    // A template from the dialog, a reset, the template again: the same gauge.
    const std::string before = StoredSettings(*gauge);
    const std::string templatePath = folder.File("rpm.vgt");
    AnswerFilesWith(templatePath);
    {
        SettingsAnswer templates([&](GaugeSettingsDialog *dialog) {
            Press(dialog, GaugeSettingsDialog::kSaveAsId);
            Press(dialog, GaugeSettingsDialog::kResetId);
            EXPECT_EQ(StoredSettings(dialog->GetGauge()), StoredSettings(Gauge()));
            Press(dialog, GaugeSettingsDialog::kLoadId);
            EXPECT_EQ(StoredSettings(dialog->GetGauge()), before);
            return static_cast<int>(wxID_OK);
        });
        box->ShowSettings();
        EXPECT_EQ(templates.messages,
                  std::vector<std::string>{
                      "Are you sure you want to reset this gauge back to the defaults?"});
    }
    EXPECT_EQ(StoredSettings(*gauge), before);

    // The configuration keeps it.
    AnswerFilesWith(folder.File("gauges.cfg"));
    Command(MainCommand::kSaveConfigurationAsId);
    ASSERT_FALSE(frame->GetConfigurationDocument().IsModified());
    Command(MainCommand::kNewConfigurationId);
    ProcessEventsAndIdle();
    EXPECT_EQ(DashboardPage(), nullptr);
    Command(MainCommand::kOpenConfigurationId);
    ProcessEventsAndIdle();
    ASSERT_NE(DashboardPage(), nullptr);
    view = DashboardPage()->GetDashBoard();
    ASSERT_EQ(view->GetBoxCount(), 1);
    auto *reopened = dynamic_cast<Gauge *>(view->GetBox(0)->GetItem());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(StoredSettings(*reopened), before);
}
