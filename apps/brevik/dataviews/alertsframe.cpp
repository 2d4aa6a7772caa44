/*
 * Keeps alerts and their conditions in a two-level tree, edits the selected one in a property
 * grid, and turns the judged state into coloured marks, sounds and log bookmarks. Each alert or
 * condition item carries a record with its settings and last status; loading fills these records,
 * saving walks them and evaluation reads them. New values, captured frames and applied edits lead
 * to EvaluateAlerts, which compares each alert's new status with its last one before storing it.
 * Condition edits can wait in the grid as a draft, committed when another item is shown or the
 * alerts are written.
 */
#include "brevik/dataviews/alertsframe.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/imaglist.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <tinyxml.h>

#include "base/files/pfilereadall.h"
#include "base/files/pfilestdio.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/app/obd2thread.h"
#include "brevik/dataviews/alertsound.h"
#include "brevik/dataviews/alertstreeitemdata.h"
#include "brevik/dataviews/soundoutput.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/logfilebookmarkwindow.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/pages/chooserfileproperty.h"
#include "brevik/pages/pagehost.h"
#include "obdii/pids/obdiipidvalue.h"
#include "pgraphics/pgcontrast.h"

wxIMPLEMENT_CLASS(AlertsFrame, TorvaneChildFrame);

wxBEGIN_EVENT_TABLE(AlertsFrame, TorvaneChildFrame)
    EVT_TREE_SEL_CHANGED(AlertsFrame::kTreeId, AlertsFrame::OnTreeSelectionChanged)
    EVT_BUTTON(AlertsFrame::kAddAlertId, AlertsFrame::OnAddAlert)
    EVT_UPDATE_UI(AlertsFrame::kAddAlertId, AlertsFrame::OnUpdateAddAlert)
    EVT_BUTTON(AlertsFrame::kAddConditionId, AlertsFrame::OnAddCondition)
    EVT_UPDATE_UI(AlertsFrame::kAddConditionId, AlertsFrame::OnUpdateAddCondition)
    EVT_BUTTON(AlertsFrame::kDeleteItemId, AlertsFrame::OnDeleteItem)
    EVT_UPDATE_UI(AlertsFrame::kDeleteItemId, AlertsFrame::OnUpdateDeleteItem)
    EVT_UPDATE_UI(AlertsFrame::kPropertyGridId, AlertsFrame::OnUpdatePropertyGrid)
    EVT_PG_CHANGED(AlertsFrame::kPropertyGridId, AlertsFrame::OnPropertyChanged)
wxEND_EVENT_TABLE()

namespace {

// The root is hidden, so alerts look like the top level to the user, while the code still has to
// tell the root apart from real items.
constexpr long kTreeStyle = wxTR_HAS_BUTTONS | wxTR_NO_LINES | wxTR_ROW_LINES | wxTR_HIDE_ROOT |
                            wxTR_FULL_ROW_HIGHLIGHT | wxTR_SINGLE;
constexpr int kBorder = 5;
const wxSize kSquareSize(10, 10);

// Property names, which the grid's values are found by.
const wxString kAlertSettings = wxS("AlertSettings");
const wxString kAlertName = wxS("AlertName");
const wxString kPlaySound = wxS("PlaySound");
const wxString kLoopSound = wxS("LoopSound");
const wxString kSoundFileName = wxS("SoundFileName");
const wxString kAddBookmark = wxS("AddBookmark");
const wxString kConditionSettings = wxS("ConditionSettings");
const wxString kConditionPid = wxS("ConditionPid");
const wxString kMetricValue = wxS("MetricValue");
const wxString kConditionOperator = wxS("ConditionOperator");
const wxString kConditionValue = wxS("ConditionValue");

// Indexed by operator code, like the table in AlertOperatorSymbol. wxTRANSLATE only marks the
// texts for the catalogue; the translation is looked up each time the grid is filled.
const char *const kOperatorChoices[kAlertOperatorCount] = {
    wxTRANSLATE("Equal To (==)"),
    wxTRANSLATE("Not Equal To (!=)"),
    wxTRANSLATE("Greater Than (>)"),
    wxTRANSLATE("Less Than (<)"),
    wxTRANSLATE("Greater Than Or Equal To (>=)"),
    wxTRANSLATE("Less Than Or Equal To (<=)"),
};

// One line of the legend. The text is the untranslated catalogue key, looked up when the line is
// built.
struct LegendRow
{
    wxWindowID id;
    wxColour colour;
    const char *text;
};

// The value in the working frame. Monitoring a log without frames fills the working frame
// without ever ending one, and the access layer answers no value by unique id for a log without
// frames, so the values being monitored are then looked up one by one.
bool ReadWorkingFrameValue(const PString &uniqueId, ObdiiPidValue &out)
{
    if (CurrentLogFile::GetCurrentFramePidValue(uniqueId, out))
        return true;
    // With ended frames in the log a miss is final, and the slower search below is not tried.
    if (CurrentLogFile::GetFrameCount() != 0)
        return false;
    const uint32_t count = CurrentLogFile::GetCurrentFramePidValueCount();
    for (uint32_t index = 0; index < count; ++index) {
        // The caller's value doubles as the scratch value of the search, so after a false return
        // it may hold another PID's data and must not be used.
        if (CurrentLogFile::GetCurrentFramePidValueByIndex(index, out) &&
            out.m_uniqueId.CompareNoCase(uniqueId.GetData()) == 0)
            return true;
    }
    return false;
}

wxString ToWx(const PString &text)
{
    return text.ToWxString();
}

// The column takes over the new sizer. Controls put into the group are created with its static box
// as their parent, not the frame.
wxStaticBoxSizer *AddGroup(wxWindow *parent, wxSizer *column, const wxString &label, int proportion)
{
    auto *group = new wxStaticBoxSizer(wxVERTICAL, parent, label);
    column->Add(group, proportion, wxEXPAND | wxALL, kBorder);
    return group;
}

} // namespace

AlertsFrame::AlertsFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &caption,
                         const wxPoint &position, const wxSize &size, long style)
{
    TorvaneChildFrame::Create(parent, id, caption, position, size, style);
    CreateControls();
    m_tree->DeleteAllItems();
    // Alerts are recognised by having this root as their parent, so it has to exist before an
    // alert is added, read or judged. It carries no record.
    m_tree->AddRoot(wxS("Root"));
}

void AlertsFrame::CreateControls()
{
    auto *page = new wxBoxSizer(wxHORIZONTAL);
    SetSizer(page);
    m_tree = new wxTreeCtrl(this, kTreeId, wxDefaultPosition, wxDefaultSize, kTreeStyle,
                            wxDefaultValidator, wxS("treeCtrl"));
    page->Add(m_tree, 1, wxEXPAND | wxALL, kBorder);
    // AssignImageList hands the list over to the tree, which deletes it. The tree has to exist by
    // now, because the marks take their size from its character height.
    m_tree->AssignImageList(MakeStatusMarks());

    auto *column = new wxBoxSizer(wxVERTICAL);
    // Proportion 0 keeps this column at its natural width, so extra width goes to the tree.
    page->Add(column, 0, wxEXPAND);

    wxStaticBoxSizer *operations = AddGroup(this, column, _("Operations"), 0);
    const struct {
        wxWindowID id;
        const char *label;
    } buttons[] = {{kAddAlertId, wxTRANSLATE("Add Alert")},
                   {kAddConditionId, wxTRANSLATE("Add Condition")},
                   {kDeleteItemId, wxTRANSLATE("Delete Item")}};
    for (const auto &button : buttons)
        operations->Add(new wxButton(operations->GetStaticBox(), button.id,
                                     wxGetTranslation(button.label)),
                        0, wxEXPAND | wxALL, kBorder);

    wxStaticBoxSizer *settings = AddGroup(this, column, _("Settings"), 1);
    m_grid = new wxPropertyGrid(settings->GetStaticBox(), kPropertyGridId, wxDefaultPosition,
                                wxSize(300, 150), wxPG_DEFAULT_STYLE | wxBORDER_SIMPLE,
                                wxS("wxPropertyGrid"));
    // The category rows: the theme's caption text on its caption grey reads at 2.7:1.
    m_grid->SetCaptionTextColour(PGReadableOn(m_grid->GetCaptionForegroundColour(), m_grid->GetCaptionBackgroundColour()));
    settings->Add(m_grid, 1, wxEXPAND | wxALL, kBorder);

    wxStaticBoxSizer *legend = AddGroup(this, column, _("Legend"), 0);
    auto *rows = new wxFlexGridSizer(2, 0, 0);
    rows->AddGrowableCol(0);
    legend->Add(rows, 0, wxEXPAND);
    const LegendRow legendRows[] = {
        {kRedSquareId, wxColour(255, 0, 0), wxTRANSLATE("Alert data does not match the conditions specified")},
        {kGreenSquareId, wxColour(0, 255, 0), wxTRANSLATE("Alert data matches the conditions specified")},
        {kYellowSquareId, wxColour(255, 255, 0), wxTRANSLATE("Data not available to evaluate conditions")},
    };
    for (const LegendRow &row : legendRows) {
        auto *square = new wxWindow(legend->GetStaticBox(), row.id, wxDefaultPosition, kSquareSize,
                                    wxBORDER_SIMPLE);
        square->SetMinSize(kSquareSize);
        square->SetBackgroundColour(row.colour);
        rows->Add(square, 0, wxEXPAND | wxALL, kBorder);
        rows->Add(new wxStaticText(legend->GetStaticBox(), wxID_STATIC, wxGetTranslation(row.text)),
                  0, wxALIGN_CENTER_VERTICAL | wxEXPAND | wxALL, kBorder);
    }
    Layout();
}

PageHost *AlertsFrame::GetMainWindow() const
{
    // Null when the parent frame is not a PageHost, so callers test the result before using it.
    return dynamic_cast<PageHost *>(GetMDIParentFrame());
}

void AlertsFrame::MarkConfigurationModified()
{
    if (PageHost *frame = GetMainWindow())
        frame->GetConfigurationDocument().SetModified(true);
}

bool AlertsFrame::IsAlertItem(const wxTreeItemId &item) const
{
    // The level alone decides the kind: an alert is a direct child of the root. The root is ruled
    // out first, as it has no parent to compare.
    return item.IsOk() && item != m_tree->GetRootItem() &&
           m_tree->GetItemParent(item) == m_tree->GetRootItem();
}

bool AlertsFrame::IsConditionItem(const wxTreeItemId &item) const
{
    // Anything below the root that is not an alert counts as a condition; the record itself does
    // not say which kind it is.
    return item.IsOk() && item != m_tree->GetRootItem() && !IsAlertItem(item);
}

// The hidden root counts as no selection, so a valid result is an alert or a condition.
wxTreeItemId AlertsFrame::GetSelectedItem() const
{
    const wxTreeItemId selected = m_tree->GetSelection();
    if (!selected.IsOk() || selected == m_tree->GetRootItem())
        return wxTreeItemId();
    return selected;
}

// The tree owns the record and deletes it together with its item, so the pointer must not be kept
// beyond that. The cast relies on items being given no other kind of data; the root has none and
// gives null.
AlertsTreeItemData *AlertsFrame::GetRecord(const wxTreeItemId &item) const
{
    if (!item.IsOk())
        return nullptr;
    return static_cast<AlertsTreeItemData *>(m_tree->GetItemData(item));
}

// --- Evaluation ---

void AlertsFrame::UpdateValues()
{
    EvaluateAlerts();
}

// The frame index passed in is not used. The pass asks the log for its current frame and catches
// up by itself on the frames in between.
void AlertsFrame::OnLogFrameCaptured(uint32_t)
{
    EvaluateAlerts();
}

void AlertsFrame::EvaluateAlerts()
{
    // While recording, the log's working frame already holds part of the frame being captured,
    // which the log does not have yet. The pass then judges the current frame as it was at the
    // pass's start, the frame its bookmarks go to, so a bookmark never marks a frame whose values
    // do not meet the alert, even when the worker ends another frame meanwhile.
    m_judgeRecordedFrame = IsRecording() != 0 && CurrentLogFile::GetFrameCount() > 0;
    const uint32_t current = CurrentLogFile::GetCurrentFrameIndex();
    // Has to come before the current frame is judged: it moves m_judgedFrame and the last statuses
    // through the older frames in order, and the next line then sets the frame to the current one.
    JudgeFramesSinceLastPass(current);
    m_judgedFrame = current;
    // -1 says that the last pass judged no recorded frame, so the first pass of a new recording
    // has nothing to catch up on.
    m_lastRecordedJudged = m_judgeRecordedFrame ? int64_t(current) : -1;
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = m_tree->GetRootItem();
    for (wxTreeItemId alert = m_tree->GetFirstChild(root, cookie); alert.IsOk();
         alert = m_tree->GetNextChild(root, cookie)) {
        const AlertStatus status = EvaluateAlert(alert);
        // TriggerAlert needs the previous status, which UpdateItemDisplay overwrites. In the other
        // order an alert would never be seen turning true here, and its bookmark would be missed.
        TriggerAlert(alert, status);
        UpdateItemDisplay(alert, status);
    }
}

// A window that fell behind is handed only the newest frame, but every frame is in the log: the
// frames recorded since the last pass are judged in turn, so a bookmark goes to the first frame
// that met its alert, and an alert met only in a frame the window was not handed still marks it.
// Only bookmarks come of these; the sound and the tree follow the current frame, as before.
void AlertsFrame::JudgeFramesSinceLastPass(uint32_t current)
{
    constexpr uint32_t kMostFramesJudged = 4096;
    // Only frames strictly between the last one judged and the current one are left to do: 10 and
    // 14 give 11, 12 and 13, while 10 and 11 give none. The comparison is made in 64 bits because
    // the last frame judged can be -1.
    if (!m_judgeRecordedFrame || m_lastRecordedJudged < 0 || int64_t(current) <= m_lastRecordedJudged + 1)
        return;
    uint32_t first = static_cast<uint32_t>(m_lastRecordedJudged + 1);
    // A long gap is cut to its newest 4096 frames, which bounds the time one pass takes: with
    // first at 1 and current at 10000 the loop starts at 5904.
    if (current - first > kMostFramesJudged)
        first = current - kMostFramesJudged;
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = m_tree->GetRootItem();
    for (uint32_t frame = first; frame < current; ++frame) {
        m_judgedFrame = frame;
        for (wxTreeItemId alert = m_tree->GetFirstChild(root, cookie); alert.IsOk();
             alert = m_tree->GetNextChild(root, cookie)) {
            AlertsTreeItemData *record = GetRecord(alert);
            if (!record || !IsAlertItem(alert))
                continue;
            // Judged without updating the conditions' marks and labels, which belong to the
            // current frame and are set later in the pass.
            const AlertStatus status = EvaluateAlert(alert, false);
            if (record->lastStatus != kAlertTrue && status == kAlertTrue && record->alert.addBookmark)
                AddAlertBookmark(*record);
            // Carried from frame to frame, so an alert that stays true over several frames gets
            // one bookmark. The current frame is then compared with the last frame caught up here.
            record->lastStatus = status;
        }
    }
}

// Goes through all conditions without stopping at the first false one, because with show set each
// has its own mark and label to update. An alert without conditions gives kAlertNoConditions and
// so does not fire.
AlertStatus AlertsFrame::EvaluateAlert(const wxTreeItemId &alert, bool show)
{
    AlertStatusCombiner combined;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId condition = m_tree->GetFirstChild(alert, cookie); condition.IsOk();
         condition = m_tree->GetNextChild(alert, cookie)) {
        const AlertStatus status = EvaluateCondition(condition);
        if (show)
            UpdateItemDisplay(condition, status);
        combined.Add(status);
    }
    return combined.GetStatus();
}

AlertStatus AlertsFrame::EvaluateCondition(const wxTreeItemId &condition)
{
    const AlertsTreeItemData *record = GetRecord(condition);
    // An unfinished condition reports no data, which keeps its alert from firing even when the
    // other conditions are true.
    if (!record || !IsConditionComplete(record->condition))
        return kAlertNoData;
    ObdiiPidValue value;
    const bool found =
        m_judgeRecordedFrame
            ? CurrentLogFile::GetFramePidValue(m_judgedFrame, record->condition.pid, value)
            : ReadWorkingFrameValue(record->condition.pid, value);
    // A PID the frame has no value for is passed on as null and comes back as kAlertNoData, so
    // whatever the failed lookup left in the local value is not judged.
    return EvaluateConditionStatus(record->condition, found ? &value : nullptr);
}

// The sound follows the state, the bookmark the change. soundPlaying stays set until the alert is
// no longer true or nothing is running, so an unlooped sound is started once per true stretch
// instead of on each frame. A bookmark needs the status to turn true during a pass while a
// recording is on.
void AlertsFrame::TriggerAlert(const wxTreeItemId &alert, AlertStatus status)
{
    AlertsTreeItemData *record = GetRecord(alert);
    if (!record || !IsAlertItem(alert))
        return;
    const PageHost *frame = GetMainWindow();
    // Log playback and live capture both count as running. When neither is, a sound this alert
    // started is stopped even though its conditions may still hold.
    const bool running = (frame && frame->IsLogPlaybackActive()) || IsCaptureActive() != 0;
    if (record->soundPlaying && (status != kAlertTrue || !running)) {
        GetSoundOutput().Stop();
        record->soundPlaying = false;
    }
    // An alert without a playable sound has nothing to start, and so nothing of another
    // alert's to stop later.
    if (record->alert.playSound && record->sound && !record->soundPlaying &&
        status == kAlertTrue && running) {
        GetSoundOutput().Play(record->sound, record->alert.loopSound);
        record->soundPlaying = true;
    }
    if (record->lastStatus != kAlertTrue && status == kAlertTrue && record->alert.addBookmark &&
        IsRecording() != 0)
        AddAlertBookmark(*record);
}

// Marks the frame in m_judgedFrame, so that has to name the frame the alert was met in before the
// call. The catch-up loop and EvaluateAlerts both set it first.
void AlertsFrame::AddAlertBookmark(const AlertsTreeItemData &record)
{
    const wxString text = wxString::Format(_("ALERT: %s"), ToWx(record.alert.name));
    CurrentLogFile::AddBookmark(m_judgedFrame, text);
    // The bookmark belongs to the log, so the log is marked modified here and the configuration is
    // not.
    LogFileController::SetModified(true);
    PageHost *frame = GetMainWindow();
    if (frame && frame->GetDataControlPanel())
        frame->GetDataControlPanel()->GetBookmarkWindow()->Refresh(true);
}

// Reads the file named in the record and decodes it. The record's bytes and sound are replaced
// only after decoding succeeded; a failure at any earlier step leaves both as they were.
bool AlertsFrame::LoadSoundFile(AlertsTreeItemData &record)
{
    PFileStdio file;
    if (file.Open(record.alert.soundFileName, PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING) !=
        PFILE_SUCCESS)
        return false;
    // The size is read first: a file larger than any playable sound is never read into memory.
    std::string bytes;
    if (PFileReadAll(file, bytes, kMaxWavBytes) != PFILE_SUCCESS || bytes.empty())
        return false;
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.data());
    std::shared_ptr<const AlertSound> sound = AlertSound::FromBytes(data, bytes.size());
    if (!sound)
        return false;
    // The raw bytes are kept beside the decoded sound because they are part of the alert's
    // settings: ReadAlertsXml rebuilds the sound from them without needing the file.
    record.alert.soundData.assign(data, data + bytes.size());
    record.sound = std::move(sound);
    return true;
}

// --- Storage ---

void AlertsFrame::ClearWorkspaceData()
{
    ClearAlerts();
}

void AlertsFrame::ReadWorkspaceData(TiXmlElement *data)
{
    ReadAlertsXml(data);
}

std::unique_ptr<TiXmlElement> AlertsFrame::WriteWorkspaceData()
{
    return WriteAlertsXml();
}

void AlertsFrame::ClearAlerts()
{
    // Forgotten before the items are deleted, so that neither a selection event during the
    // deletion nor the call below tries to commit a draft to an item that is gone.
    ForgetShownItem();
    m_tree->DeleteChildren(m_tree->GetRootItem());
    // With no item left this only empties the grid.
    ShowItemProperties(GetSelectedItem());
}

void AlertsFrame::ReadAlertsXml(TiXmlElement *alertsData)
{
    ClearAlerts();
    const wxTreeItemId root = m_tree->GetRootItem();
    for (StoredAlert &stored : ReadAlertsList(alertsData)) {
        auto *record = new AlertsTreeItemData;
        record->alert = std::move(stored.alert);
        // Taken from the record, not from the stored alert, whose contents have just been moved
        // away.
        const std::vector<uint8_t> &bytes = record->alert.soundData;
        record->sound = AlertSound::FromBytes(bytes.data(), bytes.size());
        // The tree takes the record over. The label is provisional: EvaluateAlerts below replaces
        // it with the full one and sets the mark.
        const wxTreeItemId alert = m_tree->AppendItem(root, ToWx(record->alert.name), -1, -1, record);
        for (const ConditionSettings &settings : stored.conditions) {
            auto *condition = new AlertsTreeItemData;
            condition->condition = settings;
            m_tree->AppendItem(alert, _("Condition"), -1, -1, condition);
        }
        m_tree->Expand(alert);
    }
    EvaluateAlerts();
    const wxTreeItemId selected = GetSelectedItem();
    if (selected.IsOk())
        ShowItemProperties(selected);
}

std::unique_ptr<TiXmlElement> AlertsFrame::WriteAlertsXml()
{
    // Comes before the walk, so that saving in the middle of an edit stores what the grid shows
    // and not the older rule in the record.
    CommitConditionDraft();
    std::vector<StoredAlert> alerts;
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = m_tree->GetRootItem();
    for (wxTreeItemId alert = m_tree->GetFirstChild(root, cookie); alert.IsOk();
         alert = m_tree->GetNextChild(root, cookie)) {
        StoredAlert stored;
        if (const AlertsTreeItemData *record = GetRecord(alert))
            stored.alert = record->alert;
        wxTreeItemIdValue inner;
        // Conditions are passed on in tree order, complete or not, so unfinished ones are not
        // filtered out here.
        for (wxTreeItemId condition = m_tree->GetFirstChild(alert, inner); condition.IsOk();
             condition = m_tree->GetNextChild(alert, inner)) {
            if (const AlertsTreeItemData *record = GetRecord(condition))
                stored.conditions.push_back(record->condition);
        }
        alerts.push_back(std::move(stored));
    }
    return WriteAlertsList(alerts);
}

// --- Properties ---

void AlertsFrame::ShowItemProperties(const wxTreeItemId &item)
{
    // A draft lives only in the grid, so it has to reach the old item's record before m_shownItem
    // moves on and the grid is cleared. Showing the same item again skips this step: an open draft
    // is dropped and the rows return to the record's values.
    if (item != m_shownItem)
        CommitConditionDraft();
    m_shownItem = item;
    m_conditionDraft = false;
    m_grid->Clear();
    const AlertsTreeItemData *record = GetRecord(item);
    if (record && IsAlertItem(item)) {
        const AlertSettings &alert = record->alert;
        m_grid->Append(new wxPropertyCategory(_("Alert Settings"), kAlertSettings));
        m_grid->Append(new wxStringProperty(_("Alert Name"), kAlertName, ToWx(alert.name)));
        m_grid->Append(new wxBoolProperty(_("Play Sound"), kPlaySound, alert.playSound));
        m_grid->Append(new wxBoolProperty(_("Loop Sound"), kLoopSound, alert.loopSound));
        wxPGProperty *file = m_grid->Append(
            new ChooserFileProperty(_("Sound File Name"), kSoundFileName, ToWx(alert.soundFileName)));
        file->SetAttribute(wxPG_FILE_WILDCARD, wxFileSelectorDefaultWildcardStr);
        m_grid->Append(new wxBoolProperty(_("Add Bookmark"), kAddBookmark, alert.addBookmark));
    } else if (record && IsConditionItem(item)) {
        const ConditionSettings &condition = record->condition;
        m_grid->Append(new wxPropertyCategory(_("Condition Settings"), kConditionSettings));
        m_grid->Append(new wxStringProperty(_("PID"), kConditionPid, ToWx(condition.pid)));
        m_grid->Append(new wxBoolProperty(_("Metric"), kMetricValue, condition.metric));
        wxPGChoices choices;
        // Choices are added in code order, so a choice's index equals its operator code. Selecting
        // the stored operator and reading it back in ReadConditionDraft both depend on that.
        for (int code = 0; code < kAlertOperatorCount; ++code)
            choices.Add(wxGetTranslation(kOperatorChoices[code]), code);
        wxPGProperty *op = m_grid->Append(
            new wxEnumProperty(_("Condition Operator"), kConditionOperator, choices));
        if (condition.op >= 0 && condition.op < kAlertOperatorCount)
            op->SetChoiceSelection(condition.op);
        else
            op->SetValueToUnspecified(); // a new condition's operator is still to be chosen
        m_grid->Append(new wxStringProperty(_("Condition Value"), kConditionValue,
                                            ToWx(condition.value)));
    }
    // Reaches only properties already in the grid, so it has to follow the last Append.
    m_grid->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
    m_grid->Refresh();
}

// Copies the grid into the item's record, then judges the alerts with the new settings. For an
// alert this also restarts its sound, and for the shown condition it ends the draft.
void AlertsFrame::ApplyItemProperties(const wxTreeItemId &item)
{
    AlertsTreeItemData *record = GetRecord(item);
    // The kind of item and the row's presence are both checked, since the grid may be empty or
    // still show something else; reading would then overwrite the record with blanks.
    if (record && IsAlertItem(item) && m_grid->GetProperty(kAlertName)) {
        AlertSettings &alert = record->alert;
        alert.name = PString(m_grid->GetPropertyValueAsString(kAlertName));
        alert.playSound = m_grid->GetPropertyValueAsBool(kPlaySound);
        alert.loopSound = m_grid->GetPropertyValueAsBool(kLoopSound);
        alert.addBookmark = m_grid->GetPropertyValueAsBool(kAddBookmark);
        // With the sound stopped and the flag cleared, the evaluation at the end starts it afresh
        // if the alert still holds, so a changed loop setting or file takes effect at once.
        GetSoundOutput().Stop();
        record->soundPlaying = false;
        const PString fileName(m_grid->GetPropertyValueAsString(kSoundFileName));
        // The file is read only when its name changed. Editing another property therefore neither
        // reads it again nor repeats the error box for a name that failed before.
        if (fileName != alert.soundFileName) {
            // Set before loading, because LoadSoundFile opens the name it finds in the record.
            alert.soundFileName = fileName;
            if (!LoadSoundFile(*record)) {
                wxMessageDialog box(this, _("Error loading sound file!"), _("Error"),
                                    wxOK | wxICON_ERROR | wxCENTRE);
                box.ShowModal();
            }
        }
    } else if (record && IsConditionItem(item) && m_grid->GetProperty(kConditionPid)) {
        record->condition = ReadConditionDraft();
    }
    // Record and grid now agree, so a later commit has nothing to do. For any other item the shown
    // draft is left pending.
    if (item == m_shownItem)
        m_conditionDraft = false;
    EvaluateAlerts();
}

// The condition as the grid shows it; an operator not chosen yet stays out of the six.
ConditionSettings AlertsFrame::ReadConditionDraft() const
{
    ConditionSettings condition;
    condition.pid = PString(m_grid->GetPropertyValueAsString(kConditionPid));
    condition.metric = m_grid->GetPropertyValueAsBool(kMetricValue);
    wxPGProperty *op = m_grid->GetProperty(kConditionOperator);
    // No choice and an index outside the table both end up as -1, which IsConditionComplete
    // refuses.
    condition.op = op && !op->IsValueUnspecified() ? op->GetChoiceSelection() : -1;
    if (condition.op < 0 || condition.op >= kAlertOperatorCount)
        condition.op = -1;
    condition.value = PString(m_grid->GetPropertyValueAsString(kConditionValue));
    return condition;
}

// Can be called at any time: without unapplied edits of a shown condition it does nothing.
// Applying clears the draft flag, so a second call in a row has no effect.
void AlertsFrame::CommitConditionDraft()
{
    if (!m_conditionDraft || !m_shownItem.IsOk() || !IsConditionItem(m_shownItem))
        return;
    ApplyItemProperties(m_shownItem);
}

// An item about to go takes its unapplied edits with it.
void AlertsFrame::ForgetShownItem()
{
    m_shownItem = wxTreeItemId();
    m_conditionDraft = false;
}

// --- Item display ---

// The state of an item shows as a mark in the legend's colours before its text; the row keeps
// the tree's own colours, so its text stays readable whatever the state.
wxImageList *AlertsFrame::MakeStatusMarks()
{
    const wxSize size = m_tree ? wxSize(m_tree->GetCharHeight(), m_tree->GetCharHeight())
                               : wxSize(14, 14);
    auto *marks = new wxImageList(size.x, size.y, true, 4);
    // Bitmaps are added in status order, which makes the image index equal to the status: 0 is
    // white for no conditions, 1 red for false, 2 green for true and 3 yellow for no data.
    for (int status = 0; status <= kAlertNoData; ++status) {
        wxBitmap bitmap(size);
        {
            // The inner scope destroys the device context before the bitmap goes into the list,
            // because a bitmap should not be used elsewhere while it is selected into a context.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetBrush(wxBrush(GetStatusColour(status)));
            dc.SetPen(wxPen(wxColour(64, 64, 64)));
            dc.DrawRectangle(1, 1, size.x - 2, size.y - 2);
        }
        marks->Add(bitmap);
    }
    return marks;
}

// Uses the status stored by the last pass and judges nothing anew. An item without a record gets
// the white of no conditions.
wxColour AlertsFrame::GetItemStatusColour(const wxTreeItemId &item) const
{
    AlertsTreeItemData *record = GetRecord(item);
    return GetStatusColour(record ? record->lastStatus : kAlertNoConditions);
}

wxColour AlertsFrame::GetStatusColour(int status)
{
    switch (status) {
    case kAlertFalse:
        return wxColour(255, 0, 0);
    case kAlertTrue:
        return wxColour(0, 255, 0);
    case kAlertNoData:
        return wxColour(255, 255, 0);
    default:
        return wxColour(255, 255, 255);
    }
}

wxString AlertsFrame::BuildConditionLabel(const ConditionSettings &condition) const
{
    // The parts still missing show as "?", so a rule that is not whole never reads as one.
    const bool chosen = condition.op >= 0 && condition.op < kAlertOperatorCount;
    // A metric condition with nothing filled in reads "Condition: ? (Metric) ? ? (incomplete)" in
    // English.
    wxString label = _("Condition:");
    label << wxS(" ") << (condition.pid.IsEmpty() ? wxS("?") : ToWx(condition.pid)) << wxS(" ");
    label << (condition.metric ? _("(Metric)") : _("(English)"));
    // The operator is checked before the lookup, because AlertOperatorSymbol answers " == " for a
    // code outside the six and an unchosen operator would look like equality.
    label << (chosen ? ToWx(PString(AlertOperatorSymbol(condition.op))) : wxString(wxS(" ? ")));
    label << (condition.value.IsEmpty() ? wxS("?") : ToWx(condition.value));
    if (!IsConditionComplete(condition))
        label << wxS(" ") << _("(incomplete)");
    return label;
}

void AlertsFrame::UpdateItemDisplay(const wxTreeItemId &item, AlertStatus status)
{
    AlertsTreeItemData *record = GetRecord(item);
    if (!record)
        return;
    // From here on this is the previous status that the next pass compares with, so whatever
    // depends on a change has to run before this call.
    record->lastStatus = status;
    // The status serves directly as the image index; a value outside 1 to 3 falls back to the
    // white mark at 0.
    const int mark = status >= kAlertFalse && status <= kAlertNoData ? status : 0;
    // Runs for each item on every displayed pass, so image and text are compared first and an
    // unchanged row is not set again.
    if (m_tree->GetItemImage(item) != mark)
        m_tree->SetItemImage(item, mark);
    const wxString label = IsAlertItem(item)
                               ? wxString::Format(_("Alert: %s"), ToWx(record->alert.name))
                               : BuildConditionLabel(record->condition);
    if (m_tree->GetItemText(item) != label)
        m_tree->SetItemText(item, label);
}

// --- Commands ---

wxTreeItemId AlertsFrame::AppendAndSelect(const wxTreeItemId &parent, const wxString &label,
                                          AlertsTreeItemData *record)
{
    // The tree takes over the record, so the caller must not delete it.
    const wxTreeItemId item = m_tree->AppendItem(parent, label, -1, -1, record);
    m_tree->EnsureVisible(item);
    // Selecting raises the selection event, in which OnTreeSelectionChanged commits a draft of the
    // row being left and shows the new item.
    m_tree->SelectItem(item);
    return item;
}

void AlertsFrame::OnAddAlert(wxCommandEvent &)
{
    auto *record = new AlertsTreeItemData;
    record->alert.name = PString(_("New Alert"));
    AppendAndSelect(m_tree->GetRootItem(), _("Alert"), record);
    // Replaces the plain label with "Alert: New Alert" and gives the item its mark. Without
    // conditions the alert does not fire yet.
    EvaluateAlerts();
    ShowItemProperties(GetSelectedItem());
    MarkConfigurationModified();
}

void AlertsFrame::OnUpdateAddAlert(wxUpdateUIEvent &event)
{
    // Leaves the button as it is, so an alert can be added with nothing selected.
    event.Skip();
}

void AlertsFrame::OnAddCondition(wxCommandEvent &)
{
    wxTreeItemId target = GetSelectedItem();
    if (!target.IsOk())
        return;
    // Climbs from a selected condition to its alert, so the new condition becomes its sibling.
    // Below another condition it would be missed by evaluation and saving, which look only at an
    // alert's direct children.
    while (target.IsOk() && !IsAlertItem(target))
        target = m_tree->GetItemParent(target);
    if (!target.IsOk())
        return;
    // A new condition is no rule yet: its parameter, operator and value are the user's to give.
    auto *record = new AlertsTreeItemData;
    record->condition.pid.Empty();
    record->condition.op = -1;
    record->condition.value.Empty();
    AppendAndSelect(target, _("Condition"), record);
    EvaluateAlerts();
    ShowItemProperties(GetSelectedItem());
    MarkConfigurationModified();
}

void AlertsFrame::OnUpdateAddCondition(wxUpdateUIEvent &event)
{
    // A selected condition is enough, because the command finds the alert above it.
    event.Enable(GetSelectedItem().IsOk());
}

void AlertsFrame::OnDeleteItem(wxCommandEvent &)
{
    const wxTreeItemId item = GetSelectedItem();
    if (!item.IsOk())
        return;
    const wxString question =
        IsConditionItem(item) ? _("Are you sure you want to delete this condition?")
                              : _("Are you sure you want to delete this alert and all its conditions?");
    wxMessageDialog box(this, question, _("Confirm Delete"), wxYES_NO | wxICON_QUESTION | wxCENTRE);
    if (box.ShowModal() != wxID_YES)
        return;
    // Deleting may move the selection and raise its event while the old item is still the shown
    // one. Forgetting it first keeps the draft from being committed to the item that goes.
    ForgetShownItem();
    // Takes an alert's conditions with it, and the tree deletes the records of all the items
    // removed.
    m_tree->Delete(item);
    EvaluateAlerts();
    ShowItemProperties(GetSelectedItem());
    MarkConfigurationModified();
}

void AlertsFrame::OnUpdateDeleteItem(wxUpdateUIEvent &event)
{
    event.Enable(GetSelectedItem().IsOk());
}

void AlertsFrame::OnUpdatePropertyGrid(wxUpdateUIEvent &)
{
    // Update events keep arriving, so the grid is touched only when its enabled state has to
    // change; otherwise it would be redrawn again and again.
    const bool selected = GetSelectedItem().IsOk();
    if (selected && !m_grid->IsEnabled()) {
        m_grid->Refresh();
        m_grid->Enable(true);
    } else if (!selected && m_grid->IsEnabled()) {
        m_grid->Clear();
        m_grid->Refresh();
        m_grid->Enable(false);
    }
}

void AlertsFrame::OnTreeSelectionChanged(wxTreeEvent &event)
{
    const wxTreeItemId item = event.GetItem();
    // The grid still holds the row being left, so its draft is committed before ShowItemProperties
    // refills the rows.
    if (item != m_shownItem)
        CommitConditionDraft();
    // The event's item is shown only if it is the tree's real selection. The hidden root fails
    // this test too, as GetSelectedItem does not return it.
    if (item.IsOk() && item == GetSelectedItem())
        ShowItemProperties(item);
}

void AlertsFrame::OnPropertyChanged(wxPropertyGridEvent &)
{
    // Set even when the edit stays a draft, because writing the alerts commits the draft and so
    // changes what is stored.
    MarkConfigurationModified();
    // Alert settings are applied on each edit; only conditions go through a draft.
    if (!IsConditionItem(m_shownItem)) {
        ApplyItemProperties(m_shownItem);
        return;
    }
    // Each edit of a condition is one step of its rule, in whatever order they come. A condition
    // that is no rule yet becomes one as soon as its parameter, operator and value are whole; a
    // live rule keeps judging as it was until its row is left, so no half-changed rule (the new
    // value on the old parameter) ever judges a frame.
    m_conditionDraft = true;
    const AlertsTreeItemData *record = GetRecord(m_shownItem);
    // Applies at once only on the step from unfinished to whole. With PID and "greater than"
    // already given, entering 3000 completes the rule and it starts judging; changing 3000 to 3500
    // later stays a draft until the row is left or the alerts are written.
    if (record && !IsConditionComplete(record->condition) &&
        IsConditionComplete(ReadConditionDraft()))
        ApplyItemProperties(m_shownItem);
}
