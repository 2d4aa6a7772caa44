#include "brevik/dashboards/dashboardstandins.h"

#include <tinyxml.h>

#include <wx/button.h>
#include <wx/dc.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "brevik/dashboards/dashboardxml.h"

wxIMPLEMENT_DYNAMIC_CLASS(TableSettingsDialog, wxDialog);
wxIMPLEMENT_DYNAMIC_CLASS(MapSettingsDialog, wxDialog);

namespace {

struct NodeDeleter {
    void operator()(TiXmlElement *node) const { XmlDeleteNode(node); }
};

} // namespace

StandInDashboardItem::StandInDashboardItem(int32_t kind, const char16_t *elementName,
                                           const wxString &name)
    : m_elementName(elementName), m_name(name)
{
    SetKind(kind);
}

void StandInDashboardItem::DrawBackground(wxDC &dc)
{
    const wxColour background = IsPrintWhiteBackground() ? *wxWHITE : wxColour(0, 0, 0);
    dc.SetPen(wxPen(background, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(GetArea());
}

void StandInDashboardItem::ReadXml(TiXmlElement *element)
{
    TiXmlElement *settings = dashxml::Find(element, m_elementName);
    if (!settings)
        return;
    TiXmlNode *copy = settings->Clone();
    m_settings = std::shared_ptr<TiXmlElement>(copy ? copy->ToElement() : nullptr, NodeDeleter());
    SetNeedsLayout(true);
}

void StandInDashboardItem::WriteXml(TiXmlElement *element)
{
    if (!element)
        return;
    if (!m_settings) {
        XmlAppendChildElement(element, m_elementName);
        return;
    }
    XmlLinkChild(element, m_settings->Clone());
}

DashboardTable::DashboardTable() : StandInDashboardItem(kTable, u"table_info", _("Table")) {}

DashboardMap::DashboardMap() : StandInDashboardItem(kMap, u"map_info", _("Map")) {}

template <typename Item>
void StandInSettingsDialog<Item>::BuildButtons()
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    auto *buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    sizer->AddStretchSpacer(1);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(sizer);
}

template class StandInSettingsDialog<DashboardTable>;
template class StandInSettingsDialog<DashboardMap>;
