#pragma once
// The classic dashboard view: a layout view whose boxes each hold one dashboard item. It adds
// items where they overlap the others least, forwards the page's capture, value and refresh notifications to
// every item, and reads and writes the layout inside configurations and as layout files.
// Settings dialogs hold one in preview mode, where nothing marks the configuration modified.
#include <wx/string.h>

#include "brevik/dashboards/boxlayoutview.h"

class DashboardBox;
class DashboardItem;
class TiXmlElement;
struct ObdiiPidValue;

class DashBoard : public BoxLayoutView
{
public:
    static constexpr int kViewId = 19508;

    DashBoard(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
              const wxSize &size = wxSize(100, 100), long style = 0,
              const wxString &name = wxS("DashBoard"));
    ~DashBoard() override = default;

    // Adds a box of the kind, 25 by 25 percent, where it covers the least of the boxes already
    // there (the first such place, row by row); the second argument is not used.
    DashboardBox *AddItem(int kind, int unused = 0);
    void SetItemSettings(int index, const DashboardItem &item);
    DashboardBox *GetBox(int index) const;
    DashboardBox *CreateBox(int kind);

    void OnLogCaptureStarting();
    void OnCapturedValue(const ObdiiPidValue &value);
    void OnCapturedFrame();
    void UpdateValues();
    // The page out of sight: the items gather without drawing; shown again, they catch up.
    void GatherWhileHidden();
    void CatchUpValues();
    void OnParameterInfoChanged();
    void RefreshItems(int flag);
    void RemoveAllItems();

    void SetPreviewMode(bool preview) { m_previewMode = preview; }
    bool IsPreviewMode() const { return m_previewMode; }
    void MarkModified();

    void ReadLayoutXml(TiXmlElement *element);
    void WriteLayoutXml(TiXmlElement *element);
    // False (after telling the user) for a file that is not a layout, or a failed save.
    bool LoadLayoutFile(const wxString &path);
    bool SaveLayoutFile(const wxString &path);

    void RemoveAllBoxes() override;
    void LoadLayout() override;
    void SaveLayout() override;

    // The relative place a new box of the given size would get.
    BoxRelativeRect FindFreePlace(double width, double height) const;

private:
    void ForEachItem(void (DashboardItem::*call)());

    bool m_previewMode = false;
};
