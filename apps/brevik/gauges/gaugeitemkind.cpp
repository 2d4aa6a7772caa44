/*
 * Gives the dashboard's item factory three functions for the gauge kind: make a default one, copy
 * one onto another, and edit one in a modal dialog. The factory deals in DashboardItem, so copying
 * and editing first check by dynamic_cast that they hold a gauge, and answer false or null if not.
 */
#include "brevik/gauges/gaugeitemkind.h"

#include <wx/intl.h>
#include <wx/utils.h>

#include "brevik/dashboards/dashboarditemfactory.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/gauges/gauge.h"
#include "brevik/gauges/gaugesettingsdialog.h"

namespace {

std::unique_ptr<DashboardItem> CreateGauge(DashboardBox *)
{
    return std::make_unique<Gauge>();
}

bool AssignGauge(DashboardItem &target, const DashboardItem &source)
{
    auto *to = dynamic_cast<Gauge *>(&target);
    auto *from = dynamic_cast<const Gauge *>(&source);
    if (!to || !from)
        return false;
    *to = *from;
    return true;
}

std::unique_ptr<DashboardItem> EditGaugeSettings(DashboardBox &box, long style,
                                                 const DashboardItem &current)
{
    const auto *gauge = dynamic_cast<const Gauge *>(&current);
    if (!gauge)
        return nullptr;
    // The pointer stands outside the inner scope so that the dialog lives on while the busy cursor
    // ends before ShowModal waits for the user.
    std::unique_ptr<GaugeSettingsDialog> dialog;
    {
        wxBusyCursor busy;
        dialog = std::make_unique<GaugeSettingsDialog>(&box, GaugeSettingsDialog::kId,
                                                       _("Gauge Settings"), wxDefaultPosition,
                                                       wxDefaultSize, style);
        dialog->SetGauge(*gauge);
    }
    if (dialog->ShowModal() != wxID_OK)
        return nullptr;
    return std::make_unique<Gauge>(dialog->GetGauge());
}

} // namespace

void RegisterGaugeItemKind()
{
    DashboardItemKind kind;
    kind.create = &CreateGauge;
    kind.assign = &AssignGauge;
    kind.editSettings = &EditGaugeSettings;
    DashboardItemFactory::Register(DashboardItem::kGauge, kind);
}
