#pragma once
// The box of a classic dashboard: owns one dashboard item, draws it, names it in the title bar
// and the view's context menu, opens its settings dialog on a working copy, asks before it is
// removed, zooms graphs, and reads and writes its element of the layout.
#include <memory>

#include "brevik/dashboards/box.h"
#include "brevik/dashboards/dashboarditem.h"

class DashBoard;
class TiXmlElement;

class DashboardBox : public Box
{
public:
    DashboardBox(int kind, wxWindow *parent, wxWindowID id, const wxPoint &position,
                 const wxSize &size, long style, const wxString &name);
    ~DashboardBox() override;

    // The item of a kind (1 gauge, 2 graph, 3 table, 4 map), or none for any other kind. Tables
    // and maps made for a box put their grid windows into it; without one they have none. The
    // gauge is made by the kind the gauges register with DashboardItemFactory (none before).
    static std::unique_ptr<DashboardItem> CreateItem(int kind, DashboardBox *box = nullptr);
    // The kind of an element name ("gauge", "graph", "table", "map"), 0 for any other.
    static int KindOfElementName(const wxString &name);
    static const char16_t *ElementNameOfKind(int kind);

    DashboardItem *GetItem() const { return m_item.get(); }
    // The item takes every setting of the given one (of the same kind), then the box repaints.
    void SetItemSettings(const DashboardItem &item);

    void OnCapturedValue(const ObdiiPidValue &value);
    void OnCapturedFrame();
    void SetNeedsLayout(bool needsLayout);

    void ReadXml(TiXmlElement *element);
    void WriteXml(TiXmlElement *parent);

    void RefreshBox(bool force) override;
    bool IsItemAreaCovered() const override;
    void CloseBox() override;
    void ShowSettings() override;
    void ZoomIn() override;
    void ZoomOut() override;
    void OnBoxRectChanged() override {}
    void DrawItem(wxDC &dc, int x, int y, int width, int height, bool printing,
                  bool whiteBackground, bool blackText) override;
    wxString GetTitleText() override;
    wxString GetKindName() override;
    bool CanZoom() override;
    wxSize GetPreferredItemSize() override;
    wxRect GetPrintedTextBounds() override;
    // Names each of the item's parameters whose value is stale (by its name), with its age.
    wxString GetItemToolTip() override;

private:
    DashBoard *GetDashBoard() const;
    template <typename Item, typename Dialog>
    void RunSettings(int id, const wxString &title, const wxSize &size,
                     void (Dialog::*set)(const Item &), Item (Dialog::*get)() const);
    // The settings dialog of a kind that registered with the dashboard's item factory.
    void RunRegisteredSettings();

    std::unique_ptr<DashboardItem> m_item;
};
