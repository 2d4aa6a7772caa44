/*
 * Lets the user edit a list of points as text lines with two number fields. Create builds the
 * controls and then copies the points handed in to m_working, which holds one exact point per list
 * line in the same order. The base class is given the overrides below, which show, swap, erase or
 * update the entry at a line's index. StoreEntries finally writes m_working back to m_points, the
 * array callers read.
 */
#include "morvex/editor/wxarraypointdoubleeditordialog.h"

#include <utility>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/text/cformnumber.h"
#include "morvex/editor/dasheditframe.h"
#include "morvex/editor/floatingstatusframe.h"
#include "morvex/quentengine.h"
#include "morvex/quentproperties/quentfloatproperty.h"

wxIMPLEMENT_DYNAMIC_CLASS(wxArrayPointDoubleEditorDialog, wxDialog);

DashEditFrame *GetDashEditFrame()
{
    return QuentGetEditor();
}

namespace {

// The point (12.5, 0.12345) becomes the line "12.5, 0.123".
wxString LineOf(const PGPoint &point)
{
    return wxArrayPointDoubleEditorDialog::FormatNumber(point.x) + ", " +
           wxArrayPointDoubleEditorDialog::FormatNumber(point.y);
}

} // namespace

wxArrayPointDoubleEditorDialog::wxArrayPointDoubleEditorDialog() = default;

wxArrayPointDoubleEditorDialog::wxArrayPointDoubleEditorDialog(const wxArrayPGPoint &points, wxWindow *parent,
                                                               wxWindowID id, const wxString &caption,
                                                               const wxPoint &position, const wxSize &size,
                                                               long style)
    : m_points(points)
{
    // Runs after m_points is set, since Create fills the list from it.
    Create(parent, id, caption, position, size, style);
}

wxString wxArrayPointDoubleEditorDialog::FormatNumber(double value)
{
    return QuentFormatDouble(value, 3, true);
}

double wxArrayPointDoubleEditorDialog::ReadNumber(const wxString &text)
{
    const PString wide(text);
    // The preset 0 is the result for text without a number, so an empty field reads as 0 and not
    // as an error.
    double value = 0;
    CNumberTextToDouble(wide.GetData(), value, nullptr);
    return value;
}

bool wxArrayPointDoubleEditorDialog::Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                                            const wxPoint &position, const wxSize &size, long style)
{
    if (!CreateDialog(parent, id, caption, position, size, style))
        return false;
    // The list and fields must exist before the loop below appends lines to them.
    CreateControls();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    // Filling the list from the points handed in is no edit.
    for (uint32_t i = 0; i < m_points.GetCount(); ++i)
        AddPoint(m_points.Item(i), false);
    return true;
}

// The controls are children of the dialog, and SetSizer hands it the sizers, so nothing is deleted
// here. The order of creation is also the tab order.
void wxArrayPointDoubleEditorDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    auto *fields = new wxBoxSizer(wxHORIZONTAL);
    const auto addLabel = [this, fields](const char *text) {
        fields->Add(new wxStaticText(this, wxID_STATIC, wxGetTranslation(text)), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    };
    addLabel("X:");
    m_x = new wxTextCtrl(this, kXId, wxEmptyString, wxDefaultPosition, wxSize(60, -1));
    fields->Add(m_x, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    addLabel("Y:");
    m_y = new wxTextCtrl(this, kYId, wxEmptyString, wxDefaultPosition, wxSize(60, -1));
    fields->Add(m_y, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    FitFieldTo(m_x, kWidestPointText);
    FitFieldTo(m_y, kWidestPointText);
    fields->Add(new wxButton(this, kAddId, wxGetTranslation("Add")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    fields->Add(new wxButton(this, kPickId, wxGetTranslation("Pick")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(fields, 0, wxEXPAND | wxALL, 5);
    AddListRows(top);
    SetSizer(top);
    BindListCommands();
    Bind(wxEVT_BUTTON, &wxArrayPointDoubleEditorDialog::OnAddClick, this, kAddId);
    Bind(wxEVT_BUTTON, &wxArrayPointDoubleEditorDialog::OnPickClick, this, kPickId);
}

// Adds the point and its line together, which keeps list and m_working in step. byUser separates
// an edit from the first filling.
void wxArrayPointDoubleEditorDialog::AddPoint(const PGPoint &point, bool byUser)
{
    m_working.push_back(point);
    AppendLine(LineOf(point), byUser);
}

PGPoint wxArrayPointDoubleEditorDialog::ReadFields() const
{
    return PGPoint{ReadNumber(m_x->GetValue()), ReadNumber(m_y->GetValue())};
}

void wxArrayPointDoubleEditorDialog::ShowEntry(size_t index)
{
    // ChangeValue sets the text without sending a text event, which SetValue would do.
    m_x->ChangeValue(FormatNumber(m_working[index].x));
    m_y->ChangeValue(FormatNumber(m_working[index].y));
}

void wxArrayPointDoubleEditorDialog::SwapEntries(size_t first, size_t second)
{
    std::swap(m_working[first], m_working[second]);
}

// Removes only the point, and the index must be that of an existing entry.
void wxArrayPointDoubleEditorDialog::EraseEntry(size_t index)
{
    m_working.erase(m_working.begin() + std::ptrdiff_t(index));
}

// The entry takes what the fields say, so its hidden decimals are lost: 0.12345 shown as 0.123 is
// stored as 0.123. The text returned is the entry's new line.
wxString wxArrayPointDoubleEditorDialog::UpdateEntry(size_t index)
{
    m_working[index] = ReadFields();
    return LineOf(m_working[index]);
}

void wxArrayPointDoubleEditorDialog::StoreEntries()
{
    // Until this point m_points still holds the points as they came in.
    m_points.Clear();
    for (const PGPoint &point : m_working)
        m_points.Add(point);
}

void wxArrayPointDoubleEditorDialog::OnAddClick(wxCommandEvent &)
{
    AddPoint(ReadFields(), true);
}

// A picked point only fills the fields; it enters the list through Add or an update.
void wxArrayPointDoubleEditorDialog::OnPickClick(wxCommandEvent &)
{
    DashEditFrame *editor = GetDashEditFrame();
    if (!editor || !editor->GetFloatingStatusFrame())
        return;
    // Out of sight while the author clicks in the canvas; back to its place afterwards.
    const wxPoint place = GetScreenPosition();
    // Moved rather than hidden, because hiding a modal wxDialog ends its modal loop.
    Move(4000, 4000);
    PGPoint point;
    if (editor->GetFloatingStatusFrame()->SelectPoint(point)) {
        m_x->ChangeValue(FormatNumber(point.x));
        m_y->ChangeValue(FormatNumber(point.y));
    }
    // Also reached when no point was picked; the fields then keep their text.
    Move(place);
}
