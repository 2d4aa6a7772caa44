// A calculated-parameter archive that does not open is said on screen, with its file and cause,
// not only in the console: the parameters it holds are missing from every list until then.
#include <gtest/gtest.h>

#include <wx/event.h>

#include "brevik/app/obd2thread.h"
#include "programroadsupport.h"

namespace {

class CalcPidsProblemTest : public ProgramRoadTest
{
};

TEST_F(CalcPidsProblemTest, TheWorkersReportOfADamagedArchiveIsShownInABoxNamingTheFile)
{
    StartProgram();
    dialogs.messages.clear();
    const wxString problem = wxS("Failed to open CALC PID data file! \"/usr/share/brevik/calcpids.zip\": "
                                 "The file is damaged or is no zip archive.");
    auto *notice = new wxThreadEvent(wxEVT_THREAD, kObdiiCalcPidsProblemEventId);
    notice->SetString(problem);
    wxQueueEvent(frame, notice);
    ASSERT_TRUE(WaitFor([this] { return !dialogs.messages.empty(); }));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].rfind(problem.utf8_string(), 0), 0u) << dialogs.messages[0];
    EXPECT_NE(dialogs.messages[0].find("calculated parameters are not available"), std::string::npos);
}

} // namespace
