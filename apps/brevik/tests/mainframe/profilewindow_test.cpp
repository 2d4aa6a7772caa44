// The profile window on a clock the test moves: the time per frame and the rates it shows, and
// closing it only hiding it.
#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include "brevik/mainframe/profilewindow.h"
#include "recordingpage.h"
#include "sizingexpectations.h"

namespace {

class ProfileWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window = new ProfileWindow(nullptr, 10246, wxS("Profile Window"));
        window->SetClock([this] { return now; });
    }
    void TearDown() override
    {
        window->Destroy();
        ProcessEventsAndIdle();
    }
    void Tick()
    {
        wxTimerEvent tick(window->GetTimer());
        window->GetEventHandler()->ProcessEvent(tick);
    }

    wxString Field(wxWindowID id)
    {
        auto *field = dynamic_cast<wxTextCtrl *>(window->FindWindow(id));
        return field ? field->GetValue() : wxS("no field");
    }

    int64_t now = 1000;
    ProfileWindow *window = nullptr;
};

TEST_F(ProfileWindowTest, ThreeRowsOfReadOnlyWhiteCells)
{
    const struct {
        wxWindowID label;
        const char *text;
        wxWindowID value;
    } rows[] = {{10094, "Time Per Frame:", 10247},
                {10000, "Calculated FPS:", 10248},
                {10001, "Actual FPS:", 10264}};
    for (const auto &row : rows) {
        auto *label = dynamic_cast<wxTextCtrl *>(window->FindWindow(row.label));
        auto *value = dynamic_cast<wxTextCtrl *>(window->FindWindow(row.value));
        ASSERT_NE(label, nullptr) << row.text;
        ASSERT_NE(value, nullptr) << row.text;
        EXPECT_EQ(label->GetValue(), row.text);
        EXPECT_TRUE(value->GetValue().empty());
        for (wxTextCtrl *cell : {label, value}) {
            EXPECT_FALSE(cell->IsEditable()) << row.text;
            EXPECT_EQ(cell->GetBackgroundColour(), wxColour(255, 255, 255)) << row.text;
        }
    }
    EXPECT_EQ(window->GetTimer().GetId(), ProfileWindow::kTimerId);
    EXPECT_TRUE(window->GetTimer().IsRunning());
    EXPECT_EQ(window->GetTimer().GetInterval(), 1000);
    EXPECT_FALSE(window->GetTimer().IsOneShot());
}

TEST_F(ProfileWindowTest, EveryLabelAndValueShowsWholeAndKeepsItsWidth)
{
    window->Show();
    ProcessEventsAndIdle();
    EXPECT_EQ(sizing::CutTexts(window), std::vector<std::string>());
    auto *value = dynamic_cast<wxTextCtrl *>(window->FindWindow(10248));
    ASSERT_NE(value, nullptr);
    const wxSize before = value->GetSize();
    // A rate with five digits before the point, as an idle clock can give.
    value->ChangeValue(wxS("12345.678"));
    window->Layout();
    EXPECT_EQ(sizing::CutTexts(window), std::vector<std::string>());
    EXPECT_EQ(value->GetSize(), before);
}

TEST_F(ProfileWindowTest, FramesFiftyMillisecondsApart)
{
    for (int frame = 0; frame < 20; ++frame) {
        now += 50;
        window->CountFrame();
        EXPECT_EQ(window->GetTimePerFrameText(), "0.050");
        EXPECT_EQ(window->GetCalculatedRateText(), "20.000");
    }
    Tick();
    EXPECT_EQ(window->GetActualRateText(), "20.000");

    // A second without frames: the count started again at the tick.
    now += 1000;
    Tick();
    EXPECT_EQ(window->GetActualRateText(), "0.000");

    // Seven frames in half a second.
    for (int frame = 0; frame < 7; ++frame) {
        now += 70;
        window->CountFrame();
    }
    now += 10;
    Tick();
    EXPECT_EQ(window->GetActualRateText(), "14.000");
    EXPECT_EQ(window->GetTimePerFrameText(), "0.070");
    EXPECT_EQ(window->GetCalculatedRateText(), "14.286");
}

TEST_F(ProfileWindowTest, TwoFramesInOneMillisecondKeepTheCalculatedRate)
{
    now += 40;
    window->CountFrame();
    EXPECT_EQ(window->GetCalculatedRateText(), "25.000");
    window->CountFrame();
    EXPECT_EQ(window->GetTimePerFrameText(), "0.000");
    EXPECT_EQ(window->GetCalculatedRateText(), "25.000");
    // A tick on the same millisecond shows no rate rather than dividing by nothing.
    now = 1000;
    window->SetClock([this] { return now; });
    Tick();
    EXPECT_EQ(window->GetActualRateText(), "0.000");
}

TEST_F(ProfileWindowTest, ClosingHidesAndShowingAgainKeepsTheValues)
{
    window->Show();
    now += 50;
    window->CountFrame();
    EXPECT_FALSE(window->Close());
    ProcessEventsAndIdle();
    EXPECT_FALSE(window->IsShown());
    EXPECT_FALSE(window->IsBeingDeleted());
    // A close that cannot be refused does not destroy it either.
    window->Show();
    window->Close(true);
    ProcessEventsAndIdle();
    EXPECT_FALSE(window->IsShown());
    EXPECT_FALSE(window->IsBeingDeleted());
    window->Show();
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetTimePerFrameText(), "0.050");
    EXPECT_EQ(window->GetCalculatedRateText(), "20.000");
}

// A hidden window lays out no text per frame: its fields take the newest figures when it is
// shown, and follow every frame while it stays shown.
TEST_F(ProfileWindowTest, HiddenFieldsWaitForTheShowShownOnesFollowEachFrame)
{
    const wxWindowID fields[] = {ProfileWindow::kTimePerFrameId, ProfileWindow::kCalculatedRateId,
                                 ProfileWindow::kActualRateId};
    for (int frame = 0; frame < 5; ++frame) {
        now += 40;
        window->CountFrame();
    }
    now += 800;
    Tick();
    for (wxWindowID id : fields)
        EXPECT_EQ(Field(id), wxString()) << id;
    window->Show();
    EXPECT_EQ(Field(ProfileWindow::kTimePerFrameId), "0.040");
    EXPECT_EQ(Field(ProfileWindow::kCalculatedRateId), "25.000");
    EXPECT_EQ(Field(ProfileWindow::kActualRateId), "5.000");
    // The tick 800 ms after the last frame does not count as one.
    now += 200;
    window->CountFrame();
    EXPECT_EQ(Field(ProfileWindow::kTimePerFrameId), "1.000");
    EXPECT_EQ(Field(ProfileWindow::kCalculatedRateId), "1.000");
    window->Hide();
    now += 100;
    window->CountFrame();
    EXPECT_EQ(Field(ProfileWindow::kTimePerFrameId), "1.000");
    EXPECT_EQ(window->GetTimePerFrameText(), "0.100");
    window->Show();
    EXPECT_EQ(Field(ProfileWindow::kTimePerFrameId), "0.100");
}

} // namespace
