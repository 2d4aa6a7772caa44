#include "morvex/editor/wxarraypointdoubleeditordialog.h"

#include <utility>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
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
    Create(parent, id, caption, position, size, style);
}

wxString wxArrayPointDoubleEditorDialog::FormatNumber(double value)
{
    return QuentFormatDouble(value, 3, true);
}

double wxArrayPointDoubleEditorDialog::ReadNumber(const wxString &text)
{
    const PString wide(text);
    double value = 0;
    CNumberTextToDouble(wide.GetData(), value, nullptr);
    return value;
}

bool wxArrayPointDoubleEditorDialog::Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                                            const wxPoint &position, const wxSize &size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, position, size, style, "dialog"))
        return false;
    CreateControls();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    // Filling the list from the points handed in is no edit.
    for (uint32_t i = 0; i < m_points.GetCount(); ++i)
        AddPoint(m_points.Item(i), false);
    return true;
}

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
    fields->Add(new wxButton(this, kAddId, wxGetTranslation("Add")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    fields->Add(new wxButton(this, kPickId, wxGetTranslation("Pick")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(fields, 0, wxEXPAND | wxALL, 5);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND | wxALL, 5);

    auto *middle = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxListBox(this, kListId, wxDefaultPosition, wxSize(175, 200), 0, nullptr, wxLB_SINGLE);
    middle->Add(m_list, 1, wxEXPAND | wxALL, 5);
    auto *buttons = new wxBoxSizer(wxVERTICAL);
    for (const auto &[id, text] : {std::pair<int, const char *>{kUpdateId, "Update"}, {kRemoveId, "Remove"},
                                   {kUpId, "Up"}, {kDownId, "Down"}})
        buttons->Add(new wxButton(this, id, wxGetTranslation(text)), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    middle->Add(buttons, 0, wxEXPAND, 0);
    top->Add(middle, 1, wxEXPAND | wxALL, 5);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND | wxALL, 5);

    auto *standard = new wxStdDialogButtonSizer;
    standard->AddButton(new wxButton(this, wxID_OK, wxGetTranslation("&OK")));
    standard->AddButton(new wxButton(this, wxID_CANCEL, wxGetTranslation("&Cancel")));
    standard->Realize();
    top->Add(standard, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);

    Bind(wxEVT_BUTTON, &wxArrayPointDoubleEditorDialog::OnAddClick, this, kAddId);
    Bind(wxEVT_BUTTON, &wxArrayPointDoubleEditorDialog::OnPickClick, this, kPickId);
    Bind(wxEVT_LISTBOX, &wxArrayPointDoubleEditorDialog::OnPointSelected, this, kListId);
    Bind(wxEVT_BUTTON, &wxArrayPointDoubleEditorDialog::OnUpdateClick, this, kUpdateId);
    Bind(wxEVT_BUTTON, &wxArrayPointDoubleEditorDialog::OnRemoveClick, this, kRemoveId);
    Bind(wxEVT_BUTTON, &wxArrayPointDoubleEditorDialog::OnUpClick, this, kUpId);
    Bind(wxEVT_BUTTON, &wxArrayPointDoubleEditorDialog::OnDownClick, this, kDownId);
    Bind(wxEVT_BUTTON, &wxArrayPointDoubleEditorDialog::OnOkClick, this, wxID_OK);
    Bind(wxEVT_UPDATE_UI, &wxArrayPointDoubleEditorDialog::OnSelectionUpdateUI, this, kUpdateId);
    Bind(wxEVT_UPDATE_UI, &wxArrayPointDoubleEditorDialog::OnSelectionUpdateUI, this, kRemoveId);
    Bind(wxEVT_UPDATE_UI, &wxArrayPointDoubleEditorDialog::OnUpUpdateUI, this, kUpId);
    Bind(wxEVT_UPDATE_UI, &wxArrayPointDoubleEditorDialog::OnDownUpdateUI, this, kDownId);
}

int wxArrayPointDoubleEditorDialog::GetSelection() const
{
    const int selection = m_list->GetSelection();
    return selection >= 0 && size_t(selection) < m_working.size() ? selection : wxNOT_FOUND;
}

void wxArrayPointDoubleEditorDialog::AddPoint(const PGPoint &point, bool byUser)
{
    const wxString line = LineOf(point);
    m_list->Append(line);
    m_working.push_back(point);
    m_list->SetSelection(m_list->FindString(line, false));
    if (byUser)
        m_changed = true;
    ShowSelected();
}

void wxArrayPointDoubleEditorDialog::ShowSelected()
{
    const int selection = GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    m_x->ChangeValue(FormatNumber(m_working[size_t(selection)].x));
    m_y->ChangeValue(FormatNumber(m_working[size_t(selection)].y));
}

void wxArrayPointDoubleEditorDialog::OnPointSelected(wxCommandEvent &)
{
    ShowSelected();
}

void wxArrayPointDoubleEditorDialog::OnAddClick(wxCommandEvent &)
{
    AddPoint(PGPoint{ReadNumber(m_x->GetValue()), ReadNumber(m_y->GetValue())}, true);
}

void wxArrayPointDoubleEditorDialog::OnUpdateClick(wxCommandEvent &)
{
    const int selection = GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    const PGPoint point{ReadNumber(m_x->GetValue()), ReadNumber(m_y->GetValue())};
    m_working[size_t(selection)] = point;
    m_list->SetString(unsigned(selection), LineOf(point));
    m_list->SetSelection(selection);
    m_changed = true;
}

void wxArrayPointDoubleEditorDialog::OnRemoveClick(wxCommandEvent &)
{
    const int selection = GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    m_list->Delete(unsigned(selection));
    m_working.erase(m_working.begin() + selection);
    m_changed = true;
    ShowSelected();
}

void wxArrayPointDoubleEditorDialog::Swap(int first, int second)
{
    std::swap(m_working[size_t(first)], m_working[size_t(second)]);
    const wxString text = m_list->GetString(unsigned(first));
    m_list->SetString(unsigned(first), m_list->GetString(unsigned(second)));
    m_list->SetString(unsigned(second), text);
    m_changed = true;
}

void wxArrayPointDoubleEditorDialog::OnUpClick(wxCommandEvent &)
{
    const int selection = GetSelection();
    if (selection == wxNOT_FOUND || selection == 0)
        return;
    Swap(selection, selection - 1);
    m_list->SetSelection(selection - 1);
    ShowSelected();
}

void wxArrayPointDoubleEditorDialog::OnDownClick(wxCommandEvent &)
{
    const int selection = GetSelection();
    if (selection == wxNOT_FOUND || size_t(selection) + 1 >= m_working.size())
        return;
    Swap(selection, selection + 1);
    m_list->SetSelection(selection + 1);
    ShowSelected();
}

void wxArrayPointDoubleEditorDialog::OnPickClick(wxCommandEvent &)
{
    DashEditFrame *editor = GetDashEditFrame();
    if (!editor || !editor->GetFloatingStatusFrame())
        return;
    // Out of sight while the author clicks in the canvas; back to its place afterwards.
    const wxPoint place = GetScreenPosition();
    Move(4000, 4000);
    PGPoint point;
    if (editor->GetFloatingStatusFrame()->SelectPoint(point)) {
        m_x->ChangeValue(FormatNumber(point.x));
        m_y->ChangeValue(FormatNumber(point.y));
    }
    Move(place);
}

void wxArrayPointDoubleEditorDialog::OnOkClick(wxCommandEvent &event)
{
    m_points.Clear();
    for (const PGPoint &point : m_working)
        m_points.Add(point);
    event.Skip();
}

void wxArrayPointDoubleEditorDialog::OnSelectionUpdateUI(wxUpdateUIEvent &event)
{
    event.Enable(GetSelection() != wxNOT_FOUND);
}

void wxArrayPointDoubleEditorDialog::OnUpUpdateUI(wxUpdateUIEvent &event)
{
    const int selection = GetSelection();
    event.Enable(selection != wxNOT_FOUND && selection > 0);
}

void wxArrayPointDoubleEditorDialog::OnDownUpdateUI(wxUpdateUIEvent &event)
{
    const int selection = GetSelection();
    event.Enable(selection != wxNOT_FOUND && size_t(selection) + 1 < m_working.size());
}
