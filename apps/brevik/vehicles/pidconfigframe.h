#pragma once
// The "PID Config" page: every parameter the core knows for the vehicle, filtered by category,
// type, manufacturer and support, sorted by a column, searchable by text. The user checks the
// parameters that a capture logs (the open configuration's parameter selection, changed here on
// the GUI thread; a running capture is asked to follow), switches them between English and
// metric units and gives them a scan priority (both a round trip through the worker), and starts
// a scan of the vehicle for supported parameters. The page keeps only the unique ids of its
// visible rows; the records stay in the parameter selection.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/text/pstring.h"
#include "brevik/pages/torvanechildframe.h"

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxImageList;
class wxListEvent;
class wxMenu;
class wxRadioButton;
class wxStatusBar;
class wxUpdateUIEvent;
class PWSearchControl;
class PWidgetsSearchEvent;
class PidConfigCheckedListCtrl;
struct ObdiiPidInfoRecord;

class PidConfigFrame : public TorvaneChildFrame
{
public:
    static constexpr wxWindowID kEnglishId = 13001;
    static constexpr wxWindowID kMetricId = 13002;
    static constexpr wxWindowID kSelectAllId = 13003;
    static constexpr wxWindowID kSearchAllId = 13004;
    static constexpr wxWindowID kValidateId = 13005;
    static constexpr wxWindowID kCheckId = 13006;
    static constexpr wxWindowID kUncheckId = 13007;
    static constexpr wxWindowID kSupportedOnlyId = 13008;
    static constexpr wxWindowID kCategoryId = 13009;
    static constexpr wxWindowID kTypeId = 13010;
    static constexpr wxWindowID kManufacturerId = 13011;
    static constexpr wxWindowID kListId = 13012;
    static constexpr wxWindowID kStatusBarId = 13013;
    static constexpr wxWindowID kSearchShownId = 13014;
    static constexpr wxWindowID kSearchId = 10395;
    // The context menu.
    static constexpr int kMenuEnglishId = 15500;
    static constexpr int kMenuMetricId = 15501;
    static constexpr int kMenuCheckId = 15502;
    static constexpr int kMenuUncheckId = 15503;
    static constexpr int kMenuPriority1Id = 15504;
    static constexpr int kMenuPriority2Id = 15505;
    static constexpr int kMenuPriority3Id = 15506;
    // The sort columns.
    enum Column
    {
        kPidColumn,
        kNameColumn,
        kUnitsColumn,
        kCategoryColumn,
        kTypeColumn,
        kManufacturerColumn,
        kPriorityColumn,
        kColumnCount
    };

    PidConfigFrame() = default;
    PidConfigFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                   const wxPoint &position = wxDefaultPosition, const wxSize &size = wxDefaultSize,
                   long style = wxDEFAULT_FRAME_STYLE);
    ~PidConfigFrame() override;

    // Posts the parameter-information notice to the worker: with the first flag the selected
    // vehicle's stored parameter information (else an empty text), with the second the
    // configuration's per-parameter settings are applied again. Uses nothing of a page.
    static void NotifyPidInfoChanged(bool sendPidInfo, bool applyPidConfigs);

    // The list's cells, asked by the list control for rows in view.
    wxString GetCellText(long row, long column) const;
    int GetCellImage(long row, long column) const;
    // Checks or unchecks the row's parameter and asks a running capture to follow.
    void ToggleRow(long row);

    // The filter test with the three filter texts.
    bool PassesFilter(const ObdiiPidInfoRecord &record, const wxString &category,
                      const wxString &type, const wxString &manufacturer) const;
    void UpdateList();
    void SortByColumn(int column);
    void RefreshRows();
    void UpdateCounts();
    void UpdateSearchItems();
    void GoToPid(const wxString &uniqueId);
    // The context menu for the selected rows, with its marks and enabled states.
    std::unique_ptr<wxMenu> BuildContextMenu();
    void ShowContextMenu(const wxPoint &point);
    // What shows the context menu at a point of the page; the default pops it up. Tests look
    // at the menu instead.
    using MenuPresenter = std::function<void(wxMenu &menu, const wxPoint &point)>;
    void SetMenuPresenter(MenuPresenter presenter) { m_menuPresenter = std::move(presenter); }

    void OnParameterListChanged() override;

    // The visible rows' unique ids, in row order.
    const std::vector<PString> &GetRows() const { return m_rows; }
    int GetSortColumn() const { return m_sortColumn; }
    PidConfigCheckedListCtrl *GetList() const { return m_list; }
    PWSearchControl *GetSearchControl() const { return m_search; }
    wxComboBox *GetCategoryCombo() const { return m_category; }
    wxComboBox *GetTypeCombo() const { return m_type; }
    wxComboBox *GetManufacturerCombo() const { return m_manufacturer; }
    wxCheckBox *GetSupportedOnlyCheckBox() const { return m_supportedOnly; }
    wxStatusBar *GetCountsStatusBar() const { return m_statusBar; }
    wxImageList *GetImageList() const { return m_images.get(); }

private:
    void CreateControls();
    void AddColumns();
    // The record of a unique id in the parameter list the worker reported.
    bool FindRecord(const PString &uniqueId, ObdiiPidInfoRecord &out) const;
    bool FindRowRecord(long row, ObdiiPidInfoRecord &out) const;
    void RebuildRowIndex();
    // Each column widens to the widest text its rows show, so no id or name is cut.
    void GrowColumnsToRows();
    // Offers a record's values to the filter lists; true when a list received a new item.
    bool OfferFilterValues(const ObdiiPidInfoRecord &record);
    static bool OfferValue(std::unordered_set<std::u16string> &offered, const wxString &key,
                           wxComboBox *combo, const wxString &item);
    std::vector<long> SelectedRows() const;
    void SetCheck(bool check);
    // Posts a copy of each selected row's record changed by the setter to the worker.
    void PostChangedRecords(const std::function<void(ObdiiPidInfoRecord &)> &change);
    void SetUnitSystem(int32_t unitSystem);
    void SetPriority(int32_t priority);
    void MarkConfigurationModified();

    void OnEnglish(wxCommandEvent &event);
    void OnMetric(wxCommandEvent &event);
    void OnSelectAll(wxCommandEvent &event);
    void OnValidatePids(wxCommandEvent &event);
    void OnCheck(wxCommandEvent &event);
    void OnUncheck(wxCommandEvent &event);
    void OnPriority(wxCommandEvent &event);
    void OnFilterChanged(wxCommandEvent &event);
    void OnSearchSourceChanged(wxCommandEvent &event);
    void OnSearchItemChosen(PWidgetsSearchEvent &event);
    void OnListRightClick(wxListEvent &event);
    void OnListColumnClick(wxListEvent &event);
    void OnListChar(wxKeyEvent &event);
    void OnUpdateNeedsSelection(wxUpdateUIEvent &event);

    PidConfigCheckedListCtrl *m_list = nullptr;
    PWSearchControl *m_search = nullptr;
    wxRadioButton *m_searchAll = nullptr;
    wxRadioButton *m_searchShown = nullptr;
    wxComboBox *m_category = nullptr;
    wxComboBox *m_type = nullptr;
    wxComboBox *m_manufacturer = nullptr;
    wxCheckBox *m_supportedOnly = nullptr;
    wxStatusBar *m_statusBar = nullptr;
    std::unique_ptr<wxImageList> m_images;

    std::vector<PString> m_rows;
    std::unordered_map<std::u16string, long> m_rowIndex;
    std::unordered_set<std::u16string> m_offeredCategories;
    std::unordered_set<std::u16string> m_offeredTypes;
    std::unordered_set<std::u16string> m_offeredManufacturers;
    int m_sortColumn = kPidColumn;
    MenuPresenter m_menuPresenter;

    wxDECLARE_DYNAMIC_CLASS(PidConfigFrame);
    wxDECLARE_EVENT_TABLE();
};
