#pragma once
// A drag-strip page in a real main window with no worker: the capture mode is set directly, the
// page's own timer is stopped and the test ticks it with a clock of its own, and speed samples
// are handed to the page as the main window hands them on.
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <wx/fs_mem.h>
#include <wx/log.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "brevik/app/privatelabel.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/tools/dragstripframe.h"
#include "brevik/tools/dragstriprenderpanel.h"
#include "commandstestsupport.h"
#include "obdii/pids/obdiipidinforecord.h"

namespace dragstriptest {

constexpr double kKmhPerMph = 1.609344;

inline ObdiiPidValue Speed(uint32_t stamp, double mph, const char16_t *id = u"SAE.VSS")
{
    ObdiiPidValue value;
    value.m_uniqueId = id;
    value.m_type = kObdiiPidValueNumber;
    value.m_englishValue = mph;
    value.m_metricValue = mph * kKmhPerMph;
    value.m_timestamp = stamp;
    return value;
}

// The debug lines of the technical log while a test runs.
class DebugLines
{
public:
    DebugLines()
    {
        Lines().clear();
        SetTechLogAppender(&Collect);
    }
    ~DebugLines() { SetTechLogAppender(&AppendLineToAppTechLog); }
    std::vector<std::string> Matching(const std::string &text) const
    {
        std::lock_guard<std::mutex> hold(Lock());
        std::vector<std::string> found;
        for (const std::string &line : Lines())
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        return found;
    }

private:
    static std::mutex &Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::string> &Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Collect(const wxString &line)
    {
        std::lock_guard<std::mutex> hold(Lock());
        Lines().push_back(line.utf8_string());
    }
};

// The slip's logo in the in-memory file system, as the application's start registers it.
inline void RegisterSlipLogo()
{
    wxLogNull quiet;
    wxFileSystem fs;
    std::unique_ptr<wxFSFile> file(fs.OpenFile(wxS("memory:drag_strip_logo.png")));
    if (file)
        return;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    static bool handlerAdded = false;
    if (!handlerAdded) {
        wxFileSystem::AddHandler(new wxMemoryFSHandler);
        handlerAdded = true;
    }
    wxMemoryFSHandler::AddFile(wxS("drag_strip_logo.png"), wxBitmap(GetDragStripLogoImage()),
                               wxBITMAP_TYPE_PNG);
}

class DragStripPageTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        RegisterSlipLogo();
        page = new DragStripFrame(frame, DragStripFrame::kPageId, wxS("Drag Strip"));
        frame->SetFixedPage(TorvaneFrame::kDragStripPage, page);
        page->GetTimer().Stop();
        page->SetRunClock([this] { return now; });
        ProcessEventsAndIdle();
    }
    void TearDown() override
    {
        Selection().SetPidInfoArray(0, nullptr);
        CommandsTest::TearDown();
    }
    VehiclePidSelection &Selection() { return frame->GetConfigurationDocument().GetPidSelection(); }
    // The speed parameter is known to the open configuration.
    void SupportSpeed()
    {
        ObdiiPidInfoRecord speed{};
        const std::u16string id = u"SAE.VSS";
        id.copy(speed.UniqueId, id.size());
        Selection().SetPidInfoArray(1, &speed);
    }
    void Tick(uint32_t at)
    {
        now = at;
        wxTimerEvent tick(page->GetTimer());
        page->OnTimer(tick);
    }
    void Click(wxWindowID id)
    {
        wxWindow *button = page->FindWindow(id);
        ASSERT_NE(nullptr, button) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    // Start Run with this staging count, the worker then in the drag-strip capture.
    void Arm(int staging)
    {
        SupportSpeed();
        page->GetStagingTimeSpin()->SetValue(staging);
        Click(DragStripFrame::kStartRunId);
        while (PopObdiiWorkerRequest()) {
        }
        SetCaptureMode(kObdiiCaptureDragStripRun);
    }
    // Ticks at 1000, 1500, ... until the tree is green: ambers at 1000, 1500, 2000, green at 2500
    // for a staging count of 0.
    void TickToGreen()
    {
        uint32_t at = 1000 - 500 * static_cast<uint32_t>(-page->GetRenderPanel()->GetStage());
        while (page->GetRenderPanel()->GetStage() < DragStripRenderPanel::kStageGreen) {
            Tick(at);
            at += 500;
        }
    }
    void Feed(const ObdiiPidValue &value) { page->OnLogFramePidCaptured(value); }
    std::string Text(wxStaticText *text) const { return text->GetLabel().utf8_string(); }

    DragStripFrame *page = nullptr;
    uint32_t now = 0;
};

} // namespace dragstriptest
