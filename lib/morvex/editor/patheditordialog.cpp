/*
 * Edits a path as a list of items, each shown as one line of text and refilled from a shared set
 * of number fields. The items live twice: m_items holds the accepted path, while m_working takes
 * each addition, swap, update and removal. StoreEntries alone copies the working list back, so
 * GetPathItems returns the old path until then. The entry overrides are the hooks through which
 * the base list dialog reaches m_working by index, and the index of a line in the list has to
 * match the index of its item.
 */
#include "morvex/editor/patheditordialog.h"

#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "morvex/editor/dasheditframe.h"
#include "morvex/editor/floatingstatusframe.h"
#include "morvex/editor/wxarraypointdoubleeditordialog.h"

wxIMPLEMENT_DYNAMIC_CLASS(PathEditorDialog, wxDialog);

namespace {

// The position in this table is the slot in m_fields, so CreateControls and GetField both depend
// on the order: slots 0 to 5 are the X and Y boxes in pairs, 6 to 8 the arc's rx, ry and rotation.
constexpr int kFieldIds[] = {PathEditorDialog::kX1Id, PathEditorDialog::kY1Id,  PathEditorDialog::kX2Id,
                             PathEditorDialog::kY2Id, PathEditorDialog::kX3Id,  PathEditorDialog::kY3Id,
                             PathEditorDialog::kRxId, PathEditorDialog::kRyId, PathEditorDialog::kRotationId};

wxString Number(double value)
{
    return wxArrayPointDoubleEditorDialog::FormatNumber(value);
}

// The point at the index, or the origin when the item holds fewer points.
PGPoint PointAt(const QuentPathStruct &item, uint32_t index)
{
    return index < item.points.GetCount() ? item.points.Item(index) : PGPoint{0, 0};
}

} // namespace

PathEditorDialog::PathEditorDialog() = default;

// The items are copied first because Create reads m_items to fill the list.
PathEditorDialog::PathEditorDialog(const QuentPathStructArray &items, wxWindow *parent, wxWindowID id,
                                   const wxString &caption, const wxPoint &position, const wxSize &size, long style)
    : m_items(items)
{
    Create(parent, id, caption, position, size, style);
}

// Turns one item into its display line; the text is never parsed back. An arc is spread over five
// points: radii in point 0, rotation in the x of point 1, the two flags in the x of points 2 and
// 3, the end in point 4. Points (5, 6), (30, 0), (1, 0), (0, 0), (10, 20) give "arc_to(5, 6, 30,
// 1, 0, 10, 20);", assuming whole numbers print without decimals.
wxString PathEditorDialog::FormatPathItem(const QuentPathStruct &item)
{
    const auto point = [&item](uint32_t index) {
        const PGPoint p = PointAt(item, index);
        return Number(p.x) + ", " + Number(p.y);
    };
    switch (item.type) {
    case QuentPathStruct::kMoveTo:
        return "move_to(" + point(0) + ");";
    case QuentPathStruct::kLineTo:
        return "line_to(" + point(0) + ");";
    case QuentPathStruct::kCurveTo:
        return "curve_to(" + point(0) + ", " + point(1) + ", " + point(2) + ");";
    case QuentPathStruct::kClose:
        return "close_path();";
    case QuentPathStruct::kArcTo:
        return "arc_to(" + point(0) + ", " + Number(PointAt(item, 1).x) + ", " +
               (PointAt(item, 2).x >= 1.0 ? "1, " : "0, ") + (PointAt(item, 3).x >= 1.0 ? "1, " : "0, ") +
               point(4) + ");";
    default:
        // A type no button makes: shown by its number, kept as it came.
        return wxString::Format("path_item_%d();", int(item.type));
    }
}

// Two-step creation: the controls must exist before the items are added, since each item also
// appends a line to the list. On failure it returns before any control is made, leaving m_fields
// empty and the check boxes null.
bool PathEditorDialog::Create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &position,
                              const wxSize &size, long style)
{
    if (!CreateDialog(parent, id, caption, position, size, style))
        return false;
    CreateControls();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    for (uint32_t i = 0; i < m_items.GetCount(); ++i)
        AddPathItem(m_items.Item(i), false);
    return true;
}

void PathEditorDialog::CreateControls()
{
    // Sized up front because the field lambda below writes by slot and does not grow the vector. A
    // slot still null makes Read give 0 and Write do nothing.
    m_fields.assign(sizeof(kFieldIds) / sizeof(kFieldIds[0]), nullptr);
    auto *top = new wxBoxSizer(wxVERTICAL);
    auto *block = new wxBoxSizer(wxVERTICAL);
    const auto label = [this](wxWindow *parent, wxSizer *row, const char *text, int sides) {
        row->Add(new wxStaticText(parent, wxID_STATIC, wxGetTranslation(text)), 0, wxALIGN_CENTER_VERTICAL | sides, 5);
    };
    // Creates the box for a slot with the id from the same slot of kFieldIds, which keeps lookup
    // by id and storage by slot in agreement.
    const auto field = [this](wxWindow *parent, wxSizer *row, size_t slot, int sides) {
        m_fields[slot] = new wxTextCtrl(parent, kFieldIds[slot], wxEmptyString, wxDefaultPosition, wxSize(60, -1));
        FitFieldTo(m_fields[slot], kWidestPointText);
        row->Add(m_fields[slot], 0, wxALIGN_CENTER_VERTICAL | sides, 5);
    };
    const int lower = wxLEFT | wxRIGHT | wxBOTTOM;
    const int picks[] = {kPick1Id, kPick2Id, kPick3Id};
    for (size_t row = 0; row < 3; ++row) {
        // Only the first row has a top border; the later rows leave it out so that the gaps
        // between rows do not add up.
        const int sides = row == 0 ? wxALL : lower;
        auto *line = new wxBoxSizer(wxHORIZONTAL);
        const wxString x = wxString::Format("X%d:", int(row + 1));
        const wxString y = wxString::Format("Y%d:", int(row + 1));
        label(this, line, x.utf8_str(), sides);
        // Row 0 fills slots 0 and 1, row 1 slots 2 and 3, row 2 slots 4 and 5, matching X1 to Y3
        // in kFieldIds.
        field(this, line, row * 2, sides);
        label(this, line, y.utf8_str(), sides);
        field(this, line, row * 2 + 1, sides);
        line->Add(new wxButton(this, picks[row], wxGetTranslation("Pick")), 0, wxALIGN_CENTER_VERTICAL | sides, 5);
        block->Add(line, 0, wxEXPAND | sides, 5);
    }
    auto *arc = new wxStaticBoxSizer(wxVERTICAL, this, wxGetTranslation("Arc To Settings"));
    // Controls inside the group are made children of the static box itself, not of the dialog;
    // their command events still travel up to the dialog.
    wxWindow *arcBox = arc->GetStaticBox();
    auto *arcRow = new wxBoxSizer(wxHORIZONTAL);
    label(arcBox, arcRow, "rx:", wxLEFT | wxTOP | wxBOTTOM);
    field(arcBox, arcRow, 6, wxALL);
    label(arcBox, arcRow, "ry:", wxLEFT | wxTOP | wxBOTTOM);
    field(arcBox, arcRow, 7, wxALL);
    label(arcBox, arcRow, "x-axis-rotation:", wxALL);
    field(arcBox, arcRow, 8, wxALL);
    arc->Add(arcRow, 0, wxEXPAND);
    auto *flags = new wxBoxSizer(wxHORIZONTAL);
    m_largeArc = new wxCheckBox(arcBox, kLargeArcId, wxGetTranslation("large-arc-flag"));
    m_sweep = new wxCheckBox(arcBox, kSweepId, wxGetTranslation("sweep-flag"));
    flags->Add(m_largeArc, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    flags->Add(m_sweep, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    arc->Add(flags, 0, wxEXPAND);
    block->Add(arc, 0, wxEXPAND | lower, 5);
    auto *add = new wxStaticBoxSizer(wxHORIZONTAL, this, wxGetTranslation("Add Path Item..."));
    for (const auto &[id, text] : {std::pair<int, const char *>{kMoveToId, "Move To"}, {kLineToId, "Line To"},
                                   {kCurveToId, "Curve To"}, {kArcToId, "Arc To"}, {kClosePathId, "Close Path"}}) {
        add->Add(new wxButton(add->GetStaticBox(), id, wxGetTranslation(text)), 0, wxALIGN_CENTER_VERTICAL | lower, 5);
        // One handler serves all five buttons and tells them apart by the event's id, so a new
        // button here also needs a case in OnAddClick.
        Bind(wxEVT_BUTTON, &PathEditorDialog::OnAddClick, this, id);
    }
    block->Add(add, 0, wxEXPAND | lower, 5);
    top->Add(block, 0, wxEXPAND, 0);
    AddListRows(top);
    SetSizer(top);
    BindListCommands();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Pick(kX1Id, kY1Id); }, kPick1Id);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Pick(kX2Id, kY2Id); }, kPick2Id);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Pick(kX3Id, kY3Id); }, kPick3Id);
}

// Searches by id because the ids are not consecutive (X2 is 10000, X1 is 10001). An unknown id, or
// a call before the controls exist, gives null.
wxTextCtrl *PathEditorDialog::GetField(int id) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (kFieldIds[i] == id)
            return m_fields[i];
    }
    return nullptr;
}

wxCheckBox *PathEditorDialog::GetCheckBox(int id) const
{
    return id == kLargeArcId ? m_largeArc : id == kSweepId ? m_sweep : nullptr;
}

double PathEditorDialog::Read(int id) const
{
    wxTextCtrl *box = GetField(id);
    return box ? wxArrayPointDoubleEditorDialog::ReadNumber(box->GetValue()) : 0.0;
}

void PathEditorDialog::Write(int id, double value)
{
    // ChangeValue, unlike SetValue, sends no text event, so filling the fields from code does not
    // look like typing.
    if (wxTextCtrl *box = GetField(id))
        box->ChangeValue(Number(value));
}

// The reverse of ShowEntry: it reads the fields into the point layout the type uses. A close, or a
// type not listed here, comes back with no points at all.
QuentPathStruct PathEditorDialog::BuildFromFields(int32_t type) const
{
    QuentPathStruct item;
    item.type = type;
    const auto add = [&item](double x, double y) { item.points.Add(PGPoint{x, y}); };
    switch (type) {
    case QuentPathStruct::kMoveTo:
    case QuentPathStruct::kLineTo:
        add(Read(kX1Id), Read(kY1Id));
        break;
    case QuentPathStruct::kCurveTo:
        add(Read(kX1Id), Read(kY1Id));
        add(Read(kX2Id), Read(kY2Id));
        add(Read(kX3Id), Read(kY3Id));
        break;
    case QuentPathStruct::kArcTo:
        add(Read(kRxId), Read(kRyId));
        add(Read(kRotationId), 0);
        // The flags are stored as 1.0 or 0.0 in the x of a point of their own, and read back with
        // a test for at least 1.0.
        add(m_largeArc->GetValue() ? 1.0 : 0.0, 0);
        add(m_sweep->GetValue() ? 1.0 : 0.0, 0);
        // The arc's end point shares the X1 and Y1 boxes with move and line items, but goes last,
        // as point 4.
        add(Read(kX1Id), Read(kY1Id));
        break;
    default:
        break;
    }
    return item;
}

// Adds to the working list and to the visible list together; doing only one of them would shift
// every later index.
void PathEditorDialog::AddPathItem(const QuentPathStruct &item, bool byUser)
{
    m_working.push_back(item);
    AppendLine(FormatPathItem(item), byUser);
}

// Loads an item into the fields its type uses, with absent points written as 0. Arc settings are
// left alone by the other known types, and an unknown type changes no field.
void PathEditorDialog::ShowEntry(size_t index)
{
    const QuentPathStruct &item = m_working[index];
    switch (item.type) {
    case QuentPathStruct::kMoveTo:
    case QuentPathStruct::kLineTo:
        Write(kX1Id, PointAt(item, 0).x);
        Write(kY1Id, PointAt(item, 0).y);
        // The unused point boxes are cleared so that numbers from an earlier selection do not seem
        // to belong to this item.
        for (int id : {kX2Id, kY2Id, kX3Id, kY3Id})
            Write(id, 0);
        break;
    case QuentPathStruct::kCurveTo: {
        const int ids[3][2] = {{kX1Id, kY1Id}, {kX2Id, kY2Id}, {kX3Id, kY3Id}};
        for (uint32_t i = 0; i < 3; ++i) {
            Write(ids[i][0], PointAt(item, i).x);
            Write(ids[i][1], PointAt(item, i).y);
        }
        break;
    }
    case QuentPathStruct::kClose:
        for (int id : {kX1Id, kY1Id, kX2Id, kY2Id, kX3Id, kY3Id})
            Write(id, 0);
        break;
    case QuentPathStruct::kArcTo:
        Write(kRxId, PointAt(item, 0).x);
        Write(kRyId, PointAt(item, 0).y);
        Write(kRotationId, PointAt(item, 1).x);
        m_largeArc->SetValue(PointAt(item, 2).x >= 1.0);
        m_sweep->SetValue(PointAt(item, 3).x >= 1.0);
        Write(kX1Id, PointAt(item, 4).x);
        Write(kY1Id, PointAt(item, 4).y);
        break;
    default:
        break;
    }
}

// Exchanges the stored items only; this method does not touch the displayed lines.
void PathEditorDialog::SwapEntries(size_t first, size_t second)
{
    std::swap(m_working[first], m_working[second]);
}

void PathEditorDialog::EraseEntry(size_t index)
{
    m_working.erase(m_working.begin() + std::ptrdiff_t(index));
}

bool PathEditorDialog::CanUpdateEntry(size_t index) const
{
    // A close or an unknown item has no fields to update.
    const int32_t type = m_working[index].type;
    return type == QuentPathStruct::kMoveTo || type == QuentPathStruct::kLineTo || type == QuentPathStruct::kCurveTo ||
           type == QuentPathStruct::kArcTo;
}

// Returns the line to display for the entry. The check matters for unknown types: BuildFromFields
// would give them an empty point list, and the points they came with would be lost.
wxString PathEditorDialog::UpdateEntry(size_t index)
{
    // Update keeps the item's type.
    if (CanUpdateEntry(index))
        m_working[index] = BuildFromFields(m_working[index].type);
    return FormatPathItem(m_working[index]);
}

void PathEditorDialog::StoreEntries()
{
    // Emptied first because Add appends; without this the accepted path would hold the old items
    // followed by the new ones.
    m_items.Clear();
    for (const QuentPathStruct &item : m_working)
        m_items.Add(item);
}

void PathEditorDialog::OnAddClick(wxCommandEvent &event)
{
    // Each new item is built from whatever the fields hold at the moment of the click; a close
    // ignores them.
    switch (event.GetId()) {
    case kMoveToId:
        return AddPathItem(BuildFromFields(QuentPathStruct::kMoveTo), true);
    case kLineToId:
        return AddPathItem(BuildFromFields(QuentPathStruct::kLineTo), true);
    case kCurveToId:
        return AddPathItem(BuildFromFields(QuentPathStruct::kCurveTo), true);
    case kArcToId:
        return AddPathItem(BuildFromFields(QuentPathStruct::kArcTo), true);
    case kClosePathId:
        return AddPathItem(BuildFromFields(QuentPathStruct::kClose), true);
    default:
        return;
    }
}

// Lets the user choose a point on the canvas and writes it into the given pair of fields. Without
// an editor or its status frame it does nothing.
void PathEditorDialog::Pick(int xId, int yId)
{
    DashEditFrame *editor = GetDashEditFrame();
    if (!editor || !editor->GetFloatingStatusFrame())
        return;
    const wxPoint place = GetScreenPosition();
    // Gets the dialog out of the way of the canvas during the pick; the position was read
    // beforehand so that it can be put back.
    Move(4000, 4000);
    PGPoint point;
    // When no point is selected the fields keep their old numbers, and the dialog still returns to
    // its place below.
    if (editor->GetFloatingStatusFrame()->SelectPoint(point)) {
        Write(xId, point.x);
        Write(yId, point.y);
    }
    Move(place);
}
