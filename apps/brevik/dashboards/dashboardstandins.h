#pragma once
// The item settings dialogs, as stand-ins under their own names until their real classes come.
// They are empty; OK hands back the copy they were given.
#include <wx/dialog.h>

#include "brevik/dashboards/graph.h"
#include "brevik/gauges/gauge.h"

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

class GaugeSettingsDialog : public StandInSettingsDialog<Gauge>
{
public:
    static constexpr int kId = 10176;
    using StandInSettingsDialog::StandInSettingsDialog;
    void SetGauge(const Gauge &gauge) { SetItem(gauge); }
    Gauge GetGauge() const { return GetItem(); }
    wxDECLARE_DYNAMIC_CLASS(GaugeSettingsDialog);
};

class GraphSettingsDialog : public StandInSettingsDialog<Graph>
{
public:
    static constexpr int kId = 20000;
    using StandInSettingsDialog::StandInSettingsDialog;
    void SetGraph(const Graph &graph) { SetItem(graph); }
    Graph GetGraph() const { return GetItem(); }
    wxDECLARE_DYNAMIC_CLASS(GraphSettingsDialog);
};
