/*
 * Saves a picture of the alerts page in a staged state. ShootAlertsPage fills the current log with
 * a single frame, loads three alerts through the page's own XML reader, refreshes the pages and
 * selects a condition before saving. Log and alerts are shared with the rest of the program, so
 * both are cleared again afterwards.
 */
#include "alertsshots.h"

#include <wx/treectrl.h>

#include <tinyxml.h>

#include "brevik/dataviews/alertsframe.h"
#include "brevik/dataviews/alertsxml.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/mainframe/torvanefrm.h"
#include "obdii/logfile/logfile.h"
#include "obdii/pids/obdiipidvalue.h"
#include "drivesamples.h"

namespace {

void BuildSampleFrame()
{
    LogFileClear();
    LogFileSetStartTime(1000000);
    LogFileStartFrame(1000000);
    // Overtaking on the motorway, warm.
    const testsupport::DriveModel drive(testsupport::DriveCycle::Highway);
    // SAE.FRP is left out on purpose: the third alert tests it and needs it missing to show
    // yellow.
    for (const char16_t *id : {u"SAE.RPM", u"SAE.VSS", u"SAE.ECT"})
        LogFileAddPidValueToFrame(DriveValue(id, drive.At(80.0)));
    LogFileEndFrame();
}

ConditionSettings Condition(const char16_t *pid, int32_t op, const char16_t *value)
{
    ConditionSettings condition;
    condition.pid = pid;
    condition.op = op;
    condition.value = value;
    return condition;
}

// Red: not met; green: fires; yellow: a parameter the frame lacks.
void AddSampleAlerts(AlertsFrame *page)
{
    std::vector<StoredAlert> alerts(3);
    alerts[0].alert.name = u"Engine too hot";
    alerts[0].conditions = {Condition(u"SAE.ECT", kAlertGreater, u"105")};
    alerts[1].alert.name = u"High revs at speed";
    alerts[1].conditions = {Condition(u"SAE.RPM", kAlertGreater, u"3000"),
                            Condition(u"SAE.VSS", kAlertGreaterOrEqual, u"80")};
    alerts[2].alert.name = u"Low fuel pressure";
    alerts[2].conditions = {Condition(u"SAE.FRP", kAlertLess, u"250")};
    TiXmlElement data("alerts_data");
    // The element takes ownership of the linked child, hence release().
    data.LinkEndChild(WriteAlertsList(alerts).release());
    page->ReadAlertsXml(&data);
}

} // namespace

bool ShootAlertsPage(TorvaneFrame *frame,
                     const std::function<bool(wxWindow *, const std::string &)> &save)
{
    // Checked before anything is staged, so this early return needs no clean-up.
    auto *page = dynamic_cast<AlertsFrame *>(frame->GetAlertsFrame());
    if (!page)
        return false;
    frame->ShowPage(page);
    BuildSampleFrame();
    AddSampleAlerts(page);
    frame->RefreshPages(0);
    // The last condition selected, so the grid shows a condition and every alert its colour.
    wxTreeCtrl *tree = page->GetTree();
    // Root, last alert, its last condition.
    const wxTreeItemId last = tree->GetLastChild(tree->GetLastChild(tree->GetRootItem()));
    if (last.IsOk())
        tree->SelectItem(last);
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // Without a selected condition nothing is saved and the result is false, but the clean-up
    // below still runs.
    const bool ok = last.IsOk() && save(frame, "alerts_page");
    page->ClearAlerts();
    LogFileClear();
    frame->RefreshPages(0);
    return ok;
}
