/*
 * Passes what a view asks of a box on to the one dashboard item the box owns, with a neutral
 * result where it has none. The item comes from a kind number, given to the constructor or found
 * from the layout element's name in ReadXml; graphs, tables and maps are made directly, other
 * kinds through DashboardItemFactory. Settings dialogs work on a copy, which on OK takes over the
 * live item's kind and area, asks for a new layout and is assigned back, after which the view is
 * marked modified. DrawItem hands the item its area just before each drawing.
 */
#include "brevik/dashboards/dashbox.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "brevik/app/stalevaluestyle.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboarditemfactory.h"
#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/dashboards/dashboardmap.h"
#include "brevik/dashboards/dashboardxml.h"
#include "brevik/dashboards/dashtable.h"
#include "brevik/dashboards/graph.h"
#include "brevik/dashboards/graphsettingsdialog.h"
#include "brevik/dashboards/mapsettingsdialog.h"
#include "brevik/dashboards/tablesettingsdialog.h"

namespace {

constexpr long kSettingsStyle =
    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER;
const wxSize kSettingsSize(400, 300);

// Ties each kind to its layout element and its display name. A kind without a row here can be
// neither read from a layout nor written to one. The names are only marked for translation;
// GetKindName translates them when asked, in the language then in force.
const struct {
    int kind;
    const char16_t *element;
    const char *name;
} kKinds[] = {{DashboardItem::kGauge, u"gauge", wxTRANSLATE("Gauge")},
              {DashboardItem::kGraph, u"graph", wxTRANSLATE("Graph")},
              {DashboardItem::kTable, u"table", wxTRANSLATE("Table")},
              {DashboardItem::kMap, u"map", wxTRANSLATE("Map")}};

// Copies every setting of the source into the target when both are of the kind.
template <typename Item>
bool AssignAs(DashboardItem &target, const DashboardItem &source)
{
    // The casts test the real types, not the kind numbers. The assignment through Item then copies
    // the derived class's own settings as well, which one through DashboardItem would leave out.
    auto *to = dynamic_cast<Item *>(&target);
    auto *from = dynamic_cast<const Item *>(&source);
    if (!to || !from)
        return false;
    *to = *from;
    return true;
}

// The same for a kind that registered with the factory (the gauge).
bool AssignAsRegistered(DashboardItem &target, const DashboardItem &source)
{
    // The target's kind picks the function, and that function's result says whether the source was
    // taken. A kind without one counts as no match, so the caller can try the next way.
    const DashboardItemKind *registered = DashboardItemFactory::Find(target.GetKind());
    return registered && registered->assign && registered->assign(target, source);
}

} // namespace

// Box is built first, so a table or map can put its grid window into this box. m_item itself is
// not yet set while CreateItem runs.
DashboardBox::DashboardBox(int kind, wxWindow *parent, wxWindowID id, const wxPoint &position,
                           const wxSize &size, long style, const wxString &name)
    : Box(parent, id, position, size, style, name), m_item(CreateItem(kind, this))
{
}

DashboardBox::~DashboardBox() = default;

std::unique_ptr<DashboardItem> DashboardBox::CreateItem(int kind, DashboardBox *box)
{
    switch (kind) {
    case DashboardItem::kGraph:
        return std::make_unique<Graph>();
    case DashboardItem::kTable:
        return std::make_unique<DashboardTable>(box);
    case DashboardItem::kMap:
        return std::make_unique<DashboardMap>(box);
    default:
        break;
    }
    // The gauge and any other kind that registered with the factory.
    const DashboardItemKind *registered = DashboardItemFactory::Find(kind);
    return registered && registered->create ? registered->create(box) : nullptr;
}

int DashboardBox::KindOfElementName(const wxString &name)
{
    for (const auto &k : kKinds) {
        if (name == wxString(PString(k.element).ToWxString()))
            return k.kind;
    }
    return 0;
}

const char16_t *DashboardBox::ElementNameOfKind(int kind)
{
    for (const auto &k : kKinds) {
        if (k.kind == kind)
            return k.element;
    }
    return nullptr;
}

DashBoard *DashboardBox::GetDashBoard() const
{
    // Null when the parent is not a DashBoard, so callers check before they use it.
    return dynamic_cast<DashBoard *>(GetParent());
}

void DashboardBox::SetItemSettings(const DashboardItem &item)
{
    if (!m_item)
        return;
    // The first assignment that succeeds ends the chain. When none fits, only the part common to
    // all items is copied.
    if (!AssignAs<Graph>(*m_item, item) && !AssignAsRegistered(*m_item, item) &&
        !AssignAs<DashboardTable>(*m_item, item) && !AssignAs<DashboardMap>(*m_item, item))
        static_cast<DashboardItem &>(*m_item) = item;
    Refresh(true);
}

void DashboardBox::OnCapturedValue(const ObdiiPidValue &value)
{
    if (m_item)
        m_item->OnCapturedValue(value);
}

void DashboardBox::OnCapturedFrame()
{
    if (m_item)
        m_item->OnCapturedFrame();
}

void DashboardBox::SetNeedsLayout(bool needsLayout)
{
    if (m_item)
        m_item->SetNeedsLayout(needsLayout);
}

// --- Layout element ---

void DashboardBox::ReadXml(TiXmlElement *element)
{
    if (!element)
        return;
    const int kind = KindOfElementName(PString(FromXmlText(element->Value())).ToWxString());
    // This default holds only when the whole rect_double element is missing. If the element is
    // there but lacks, say, its width, that width reads as 0, not 25.
    BoxRelativeRect rect{0, 0, 25, 25};
    if (TiXmlElement *r = dashxml::Find(element, u"rect_double")) {
        rect.x = dashxml::GetDouble(r, u"x");
        rect.y = dashxml::GetDouble(r, u"y");
        rect.width = dashxml::GetDouble(r, u"width");
        rect.height = dashxml::GetDouble(r, u"height");
    }
    // The new item is made before the old one is destroyed, so for a moment both exist for this
    // box.
    m_item = CreateItem(kind, this);
    if (m_item)
        m_item->ReadXml(element);
    SetRelativeRect(rect);
    // The pixel rectangle is worked out from the relative one just read, never the other way round
    // here.
    const wxRect pixels = FromRelativeRect(rect);
    SetBoxRect(pixels.x, pixels.y, pixels.width, pixels.height, false, false);
}

void DashboardBox::WriteXml(TiXmlElement *parent)
{
    // A box without an item, or with a kind that has no element name, leaves nothing in the
    // layout.
    const char16_t *name = m_item ? ElementNameOfKind(m_item->GetKind()) : nullptr;
    if (!parent || !name)
        return;
    TiXmlElement *element = XmlNewElement(name);
    TiXmlElement *rect = XmlAppendChildElement(element, u"rect_double");
    // Relative values are stored rather than pixels, matching what ReadXml converts back.
    const BoxRelativeRect &r = GetRelativeRect();
    dashxml::AppendDouble(rect, u"x", r.x);
    dashxml::AppendDouble(rect, u"y", r.y);
    dashxml::AppendDouble(rect, u"width", r.width);
    dashxml::AppendDouble(rect, u"height", r.height);
    m_item->WriteXml(element);
    // The element joins its parent only once it is complete.
    XmlLinkChild(parent, element);
}

// --- Box operations ---

void DashboardBox::RefreshBox(bool force)
{
    // A table's values and names come from outside its settings: a forced refresh reads them
    // again.
    if (force) {
        if (auto *table = dynamic_cast<DashboardTable *>(m_item.get()))
            table->RefreshWindow();
    }
    // A repaint of the box would repaint the item's whole grid for every frame.
    if (!force && m_item && !m_item->PaintsValuesInBox())
        return;
    // Reached by forced refreshes, by items that paint their values in the box and by a box
    // without an item.
    Box::RefreshBox(force);
}

bool DashboardBox::IsItemAreaCovered() const
{
    return m_item && !m_item->PaintsValuesInBox();
}

void DashboardBox::CloseBox()
{
    const int answer = wxMessageBox(_("Are you sure you want to remove this dashboard item?"),
                                    _("Confirm"), wxYES_NO | wxICON_QUESTION | wxCENTRE, this);
    if (answer != wxYES)
        return;
    // The view is marked first, so nothing here touches the box once Box::CloseBox has run.
    if (DashBoard *view = GetDashBoard())
        view->MarkModified();
    Box::CloseBox();
}

// The dialogs name their accessors differently (SetGraph, SetTable, SetMap), so the pair is passed
// in as member pointers. Item must be default constructible and copyable, and stays unchanged
// until OK.
template <typename Item, typename Dialog>
void DashboardBox::RunSettings(int id, const wxString &title, const wxSize &size,
                               void (Dialog::*set)(const Item &), Item (Dialog::*get)() const)
{
    auto *current = dynamic_cast<Item *>(m_item.get());
    if (!current)
        return;
    std::unique_ptr<Dialog> dialog;
    Item working;
    {
        // The busy cursor covers only the building and filling of the dialog; its scope ends
        // before ShowModal, so the user gets the normal cursor there.
        wxBusyCursor busy;
        dialog = std::make_unique<Dialog>(this, id, title, wxDefaultPosition, size, kSettingsStyle);
        working = *current;
        (dialog.get()->*set)(working);
    }
    if (dialog->ShowModal() != wxID_OK)
        return;
    working = (dialog.get()->*get)();
    // Kind and area belong to the live item: DrawItem may have given it another area while the
    // dialog was open, and the copy would bring back the old one.
    working.SetKind(current->GetKind());
    working.SetArea(current->GetArea());
    working.SetNeedsLayout(true);
    *current = working;
    if (DashBoard *view = GetDashBoard())
        view->MarkModified();
    Refresh(true);
}

void DashboardBox::RunRegisteredSettings()
{
    // ShowSettings has already checked that there is an item.
    const DashboardItemKind *registered = DashboardItemFactory::Find(m_item->GetKind());
    // Both functions are required before the dialog opens, since without assign the user's edits
    // could not be taken over.
    if (!registered || !registered->editSettings || !registered->assign)
        return;
    std::unique_ptr<DashboardItem> working =
        registered->editSettings(*this, kSettingsStyle, *m_item);
    // Null means there is nothing to take over, so the item and the view's modified state stay as
    // they are.
    if (!working)
        return;
    working->SetKind(m_item->GetKind());
    working->SetArea(m_item->GetArea());
    working->SetNeedsLayout(true);
    if (!registered->assign(*m_item, *working))
        return;
    if (DashBoard *view = GetDashBoard())
        view->MarkModified();
    Refresh(true);
}

void DashboardBox::ShowSettings()
{
    if (!m_item)
        return;
    // The kind only picks the dialog; RunSettings still checks the item's real type and does
    // nothing if the two disagree.
    switch (m_item->GetKind()) {
    case DashboardItem::kGraph:
        RunSettings<Graph, GraphSettingsDialog>(GraphSettingsDialog::kId, _("Graph Settings"),
                                                kSettingsSize, &GraphSettingsDialog::SetGraph,
                                                &GraphSettingsDialog::GetGraph);
        return;
    case DashboardItem::kTable:
        RunSettings<DashboardTable, TableSettingsDialog>(
            TableSettingsDialog::kId, _("Table Settings"), kSettingsSize,
            &TableSettingsDialog::SetTable, &TableSettingsDialog::GetTable);
        return;
    case DashboardItem::kMap:
        RunSettings<DashboardMap, MapSettingsDialog>(MapSettingsDialog::kId, _("Map Settings"),
                                                     kSettingsSize, &MapSettingsDialog::SetMap,
                                                     &MapSettingsDialog::GetMap);
        return;
    default:
        // The gauge and any other kind that registered with the factory.
        RunRegisteredSettings();
        return;
    }
}

void DashboardBox::ZoomIn()
{
    // Items other than graphs ignore the call, as does an empty box, since the cast of a null
    // pointer gives null.
    if (auto *graph = dynamic_cast<Graph *>(m_item.get())) {
        graph->ZoomIn();
        Refresh(true);
    }
}

void DashboardBox::ZoomOut()
{
    if (auto *graph = dynamic_cast<Graph *>(m_item.get())) {
        graph->ZoomOut();
        Refresh(true);
    }
}

void DashboardBox::DrawItem(wxDC &dc, int x, int y, int width, int height, bool printing,
                            bool whiteBackground, bool blackText)
{
    if (!m_item)
        return;
    // Draw takes no rectangle, so the area must be set first, for the screen and for a printout
    // alike.
    m_item->SetArea(wxRect(x, y, width, height));
    m_item->Draw(dc, printing, whiteBackground, blackText);
}

wxString DashboardBox::GetTitleText()
{
    return m_item ? m_item->GetDescription() : Box::GetTitleText();
}

wxString DashboardBox::GetKindName()
{
    const int kind = m_item ? m_item->GetKind() : 0;
    for (const auto &k : kKinds) {
        if (k.kind == kind)
            return wxGetTranslation(k.name);
    }
    return wxString();
}

bool DashboardBox::CanZoom()
{
    const DashBoard *view = GetDashBoard();
    // Only a DashBoard in preview mode rules zooming out; under any other parent a graph can zoom.
    if (view && view->IsPreviewMode())
        return false;
    return m_item && m_item->GetKind() == DashboardItem::kGraph;
}

wxSize DashboardBox::GetPreferredItemSize()
{
    // Minus one is the wxWidgets mark for an unspecified size, so an empty box states no
    // preference.
    return m_item ? m_item->GetPreferredSize() : wxSize(-1, -1);
}

wxRect DashboardBox::GetPrintedTextBounds()
{
    return m_item ? m_item->GetPrintedTextBounds() : wxRect();
}

wxString DashboardBox::GetItemToolTip()
{
    if (!m_item)
        return wxString();
    wxString tip;
    for (const wxString &id : m_item->GetRequiredPids()) {
        int64_t ageMs = 0;
        // Empty ids are skipped here, so the 0 passed as the list number below never shows. With
        // two stale parameters out of three the tip has two lines; with none it stays empty.
        if (id.empty() || !IsCapturedValueStale(PString(id), &ageMs))
            continue;
        if (!tip.empty())
            tip += wxS("\n");
        // The parameter's name as the lists show it (its id where it has none).
        tip += GetDashboardParameterListLabel(id, 0) + wxS(": ") + StaleAgeText(ageMs);
    }
    return tip;
}
