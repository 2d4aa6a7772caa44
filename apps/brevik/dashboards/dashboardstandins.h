#pragma once
// Table and map items and the table and map settings dialogs, as stand-ins under their own
// names until their real classes come. A stand-in item draws its background and keeps its settings
// element exactly as read, so layouts holding tables and maps keep them when they are saved
// again. The settings dialogs are empty; OK hands back the copy they were given.
#include <memory>

#include <wx/dialog.h>

#include "brevik/dashboards/dashboarditem.h"

class TiXmlElement;

class StandInDashboardItem : public DashboardItem
{
public:
    StandInDashboardItem(int32_t kind, const char16_t *elementName, const wxString &name);
    ~StandInDashboardItem() override = default;

    wxString GetDescription() override { return m_name; }
    wxArrayString GetRequiredPids() override { return wxArrayString(); }
    void DrawBackground(wxDC &dc) override;
    void DrawForeground(wxDC &) override {}
    void ReadXml(TiXmlElement *element) override;
    void WriteXml(TiXmlElement *element) override;

    // The settings element as read (none before a read).
    const TiXmlElement *GetSettingsElement() const { return m_settings.get(); }

private:
    const char16_t *m_elementName;
    wxString m_name;
    // Shared between copies; never changed after a read.
    std::shared_ptr<TiXmlElement> m_settings;
};

class DashboardTable : public StandInDashboardItem
{
public:
    DashboardTable();
};

class DashboardMap : public StandInDashboardItem
{
public:
    DashboardMap();
};

// The settings dialogs: a copy of the item goes in, and comes back out on OK.
template <typename Item>
class StandInSettingsDialog : public wxDialog
{
public:
    StandInSettingsDialog() = default;
    StandInSettingsDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                          const wxPoint &position, const wxSize &size, long style)
        : wxDialog(parent, id, title, position, size, style)
    {
        BuildButtons();
    }
    void SetItem(const Item &item) { m_item = item; }
    Item GetItem() const { return m_item; }

private:
    void BuildButtons();
    Item m_item;
};

class TableSettingsDialog : public StandInSettingsDialog<DashboardTable>
{
public:
    static constexpr int kId = 20000;
    using StandInSettingsDialog::StandInSettingsDialog;
    void SetTable(const DashboardTable &table) { SetItem(table); }
    DashboardTable GetTable() const { return GetItem(); }
    wxDECLARE_DYNAMIC_CLASS(TableSettingsDialog);
};

class MapSettingsDialog : public StandInSettingsDialog<DashboardMap>
{
public:
    static constexpr int kId = 20000;
    using StandInSettingsDialog::StandInSettingsDialog;
    void SetMap(const DashboardMap &map) { SetItem(map); }
    DashboardMap GetMap() const { return GetItem(); }
    wxDECLARE_DYNAMIC_CLASS(MapSettingsDialog);
};
