#pragma once
// The alerts page: a tree of alerts and their conditions, a property grid that edits the
// selected item at once, the buttons that add and delete items, and a legend of the status
// colours. At every page refresh the alerts are judged against the current frame: each item is
// coloured by its status, and an alert whose conditions all hold plays its sound while a capture
// or playback runs and marks the frame where it starts firing with a bookmark while recording.
// The alerts live only in the tree; the configuration reads, writes and clears them here.
#include <memory>

#include <wx/treebase.h>

#include "brevik/dataviews/alertevaluation.h"
#include "brevik/pages/torvanechildframe.h"

class wxCommandEvent;
class wxImageList;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxTreeCtrl;
class wxTreeEvent;
class wxUpdateUIEvent;
class TiXmlElement;
class PageHost;
class AlertsTreeItemData;

class AlertsFrame : public TorvaneChildFrame
{
public:
    enum : wxWindowID
    {
        kPageId = 10189,
        kTreeId = 10190,
        kAddAlertId = 10258,
        kAddConditionId = 10289,
        kDeleteItemId = 10290,
        kPropertyGridId = 10291,
        kGreenSquareId = 10000,
        kRedSquareId = 10001,
        kYellowSquareId = 10002,
    };

    AlertsFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &caption,
                const wxPoint &position = wxDefaultPosition, const wxSize &size = wxDefaultSize,
                long style = wxDEFAULT_FRAME_STYLE);
    ~AlertsFrame() override = default;

    void UpdateValues() override;
    // Alerts are judged and sounded whichever page is in front.
    bool RefreshesWhileHidden() const override { return true; }
    // Alerts judge every captured frame, also those the paced refresh of the pages skips, so a
    // bookmark marks the first frame that meets its alert.
    void OnLogFrameCaptured(uint32_t frameNumber) override;

    // Evaluation and the alerts' actions. EvaluateAlert and EvaluateCondition judge the frame
    // of the pass EvaluateAlerts runs.
    void EvaluateAlerts();
    // Judges, for their bookmarks only, the recorded frames between the last pass's and `current`.
    void JudgeFramesSinceLastPass(uint32_t current);
    // The alert's status from its conditions; `show` also shows each condition's in the tree.
    AlertStatus EvaluateAlert(const wxTreeItemId &alert, bool show = true);
    AlertStatus EvaluateCondition(const wxTreeItemId &condition);
    void TriggerAlert(const wxTreeItemId &alert, AlertStatus status);
    // Loads the file the record names; on failure the record keeps its sound and sound data.
    bool LoadSoundFile(AlertsTreeItemData &record);

    // Storage. ReadAlertsXml takes the configuration's "alerts_data" element (or null);
    // WriteAlertsXml gives a new, unattached "alerts_list" element.
    void ClearAlerts();
    void ReadAlertsXml(TiXmlElement *alertsData);
    std::unique_ptr<TiXmlElement> WriteAlertsXml();
    // The alerts are the page's part of the workspace.
    void ClearWorkspaceData() override;
    void ReadWorkspaceData(TiXmlElement *data) override;
    std::unique_ptr<TiXmlElement> WriteWorkspaceData() override;

    bool IsAlertItem(const wxTreeItemId &item) const;
    bool IsConditionItem(const wxTreeItemId &item) const;
    AlertsTreeItemData *GetRecord(const wxTreeItemId &item) const;
    // The colour of the item's state mark (white before any state).
    wxColour GetItemStatusColour(const wxTreeItemId &item) const;
    // The selected alert or condition; none while nothing is selected (the toolkit's tree
    // reports its hidden root as selected then).
    wxTreeItemId GetSelectedItem() const;

    void ShowItemProperties(const wxTreeItemId &item);
    void ApplyItemProperties(const wxTreeItemId &item);
    // A condition's fields edited on the grid make its rule only once the edit is complete: a
    // new condition's parameter, operator and value all given, or the row of a live rule left,
    // or the alerts written. Until then the rule before stands (a new condition judges
    // nothing), so a half-made rule never fires nor writes a bookmark.
    bool HasConditionDraft() const { return m_conditionDraft; }
    void CommitConditionDraft();
    ConditionSettings ReadConditionDraft() const;
    void UpdateItemDisplay(const wxTreeItemId &item, AlertStatus status);
    static wxColour GetStatusColour(int status);
    wxImageList *MakeStatusMarks();

    wxTreeCtrl *GetTree() const { return m_tree; }
    wxPropertyGrid *GetPropertyGrid() const { return m_grid; }

private:
    void CreateControls();
    PageHost *GetMainWindow() const;
    void MarkConfigurationModified();
    wxTreeItemId AppendAndSelect(const wxTreeItemId &parent, const wxString &label,
                                 AlertsTreeItemData *record);
    wxString BuildConditionLabel(const ConditionSettings &condition) const;
    void AddAlertBookmark(const AlertsTreeItemData &record);
    void ForgetShownItem();

    void OnTreeSelectionChanged(wxTreeEvent &event);
    void OnAddAlert(wxCommandEvent &event);
    void OnUpdateAddAlert(wxUpdateUIEvent &event);
    void OnAddCondition(wxCommandEvent &event);
    void OnUpdateAddCondition(wxUpdateUIEvent &event);
    void OnDeleteItem(wxCommandEvent &event);
    void OnUpdateDeleteItem(wxUpdateUIEvent &event);
    void OnUpdatePropertyGrid(wxUpdateUIEvent &event);
    void OnPropertyChanged(wxPropertyGridEvent &event);

    wxTreeCtrl *m_tree = nullptr;
    wxPropertyGrid *m_grid = nullptr;
    // The current frame at the start of the evaluation pass, and whether the pass judges its
    // recorded values rather than the working frame.
    uint32_t m_judgedFrame = 0;
    bool m_judgeRecordedFrame = false;
    // While recording, the last recorded frame a pass judged (none before the first pass).
    int64_t m_lastRecordedJudged = -1;
    // The item the grid shows, and whether its condition fields hold edits not yet applied.
    wxTreeItemId m_shownItem;
    bool m_conditionDraft = false;

    wxDECLARE_CLASS(AlertsFrame);
    wxDECLARE_EVENT_TABLE();
};
