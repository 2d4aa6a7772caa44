/*
 * Edits a private copy of a table, m_table, through two notebook pages and shows the result in a
 * preview board with a single box. The editing handlers share one path: take the selected row from
 * a list box, change the matching entry of m_table, then call the page's update method, which
 * refills the list and fields from m_table and hands the table to the preview. The list boxes hold
 * no settings, but their selection is shared state: the row number is the index into the table's
 * parameters or columns. A caller passes a table in with SetTable and reads it back with GetTable.
 */
#include "brevik/dashboards/tablesettingsdialog.h"

#include <memory>
#include <utility>

#include <tinyxml.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashpreviewfit.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/dashtemplatefile.h"
#include "brevik/pages/contentfit.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/vehicles/selectparameterdialog.h"

// The run-time class information lets wxWidgets make the dialog through its default constructor,
// which creates no window; Create has to follow.
wxIMPLEMENT_DYNAMIC_CLASS(TableSettingsDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(TableSettingsDialog, wxDialog)
    EVT_LISTBOX(IdParameterList, TableSettingsDialog::OnParameterSelected)
    EVT_BUTTON(IdAddParameter, TableSettingsDialog::OnAddParameter)
    EVT_BUTTON(IdRemoveParameter, TableSettingsDialog::OnRemoveParameter)
    EVT_BUTTON(IdParameterUp, TableSettingsDialog::OnMoveParameter)
    EVT_BUTTON(IdParameterDown, TableSettingsDialog::OnMoveParameter)
    EVT_TEXT(IdPid, TableSettingsDialog::OnPidText)
    EVT_BUTTON(IdSelectPid, TableSettingsDialog::OnSelectPid)
    EVT_RADIOBUTTON(IdEnglish, TableSettingsDialog::OnUnitSystem)
    EVT_RADIOBUTTON(IdMetric, TableSettingsDialog::OnUnitSystem)
    EVT_LISTBOX(IdColumnList, TableSettingsDialog::OnColumnSelected)
    EVT_CHECKBOX(IdShowColumn, TableSettingsDialog::OnShowColumn)
    EVT_CHOICE(IdWidthType, TableSettingsDialog::OnWidthType)
    EVT_SPINCTRL(IdWidth, TableSettingsDialog::OnWidth)
    EVT_TEXT(IdWidth, TableSettingsDialog::OnWidthText)
    EVT_CHOICE(IdAlignment, TableSettingsDialog::OnAlignment)
    EVT_BUTTON(IdColumnUp, TableSettingsDialog::OnMoveColumn)
    EVT_BUTTON(IdColumnDown, TableSettingsDialog::OnMoveColumn)
    EVT_BUTTON(IdLoad, TableSettingsDialog::OnLoad)
    EVT_BUTTON(IdSaveAs, TableSettingsDialog::OnSaveAs)
    EVT_BUTTON(IdReset, TableSettingsDialog::OnReset)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

// Goes to both the load and the save call, so the two agree on the root element's name.
const char16_t kTemplateRoot[] = u"virtual_table_template";
// Only marked for translation here; the lookup waits until a file dialog opens, because a static
// initialiser runs before a language is chosen.
const char kTemplateWildcard[] =
    wxTRANSLATE("Virtual Table Templates (*.vtt)|*.vtt|All Files (*.*)|*.*||");

// Takes literals marked with wxTRANSLATE and looks each up when called. The order is kept and
// matters: a choice's index is the value stored in the column, so in the width type list 0 is
// Percent and 1 is Pixels. Reordering a list would change the meaning of stored tables.
wxArrayString Translated(std::initializer_list<const char *> texts)
{
    wxArrayString out;
    for (const char *text : texts)
        out.Add(wxGetTranslation(text));
    return out;
}

void ShowError(wxWindow *parent, const wxString &text)
{
    wxMessageBox(text, _("Error"), wxOK | wxICON_ERROR | wxCENTRE, parent);
}

// Shows a stored value in a choice, or leaves the choice blank when no entry matches. With two
// entries, 1 selects the second, while 2 or -1 selects nothing. The stored value itself is not
// corrected.
void SelectIndex(wxChoice *choice, int32_t index)
{
    const bool entry = index >= 0 && static_cast<unsigned>(index) < choice->GetCount();
    choice->SetSelection(entry ? index : wxNOT_FOUND);
}

} // namespace

TableSettingsDialog::TableSettingsDialog() = default;

TableSettingsDialog::TableSettingsDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                                         const wxPoint &position, const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
}

// The order matters: the window must exist before its children, the children before the layout,
// and the preview's box before UpdateControls, which fills everything from m_table. A table given
// to SetTable before this call is therefore shown too.
bool TableSettingsDialog::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                                 const wxPoint &position, const wxSize &size, long style)
{
    // Stops command events of the controls from travelling on to the parent window, whose handlers
    // might use the same ids.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, title, position, size, style, wxS("dialog"));
    CreateControls();
    LayOutBookPages(m_notebook);
    // Sizes the window to its contents and makes that its minimum, so it has to follow the layout
    // of the pages.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    m_preview->SetPreviewMode(true);
    m_preview->SetShowSettingsButtons(false);
    m_preview->SetShowCloseButtons(false);
    m_preview->SetContextMenuEnabled(false);
    m_preview->SetScaleBoxesWithView(false);
    // This item becomes box 0, the one UpdatePreview writes to. Until it exists the box count is
    // zero and preview updates do nothing.
    m_preview->AddItem(DashboardItem::kTable);
    // The size matches the minimum client size given to the preview in CreateControls; change the
    // two together.
    m_preview->GetBox(0)->SetBoxRect(0, 0, 300, 225, true, true);
    KeepPreviewBoxFillingView(*m_preview);
    UpdateControls();
    return true;
}

// Builds the control tree once. Windows belong to their parent windows and sizers to the window
// they are set on, so the member pointers are plain references and are not deleted here.
void TableSettingsDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto *notebookBox = new wxBoxSizer(wxVERTICAL);
    // Proportion 0 here and 1 for the preview below: extra height in a larger dialog goes to the
    // preview, not to the pages.
    top->Add(notebookBox, 0, wxEXPAND | wxALL, 5);
    m_notebook = new wxNotebook(this, IdNotebook, wxDefaultPosition, wxDefaultSize, wxBK_TOP);
    notebookBox->Add(m_notebook, 1, wxEXPAND | wxALL, 5);
    m_notebook->AddPage(CreateGeneralPage(), _("General"));
    m_notebook->AddPage(CreateColumnsPage(), _("Columns"));

    auto *previewBox = new wxBoxSizer(wxVERTICAL);
    top->Add(previewBox, 1, wxEXPAND | wxALL, 5);
    m_preview = new DashBoard(this, IdPreview, wxDefaultPosition, wxSize(100, 100),
                              wxSUNKEN_BORDER, wxString());
    // The whole 300 x 225 preview box shows; a larger dialog gives the box the room.
    m_preview->SetMinClientSize(wxSize(300, 225));
    previewBox->Add(m_preview, 1, wxEXPAND | wxALL, 5);

    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxEXPAND, 0);
    auto *templates = new wxBoxSizer(wxHORIZONTAL);
    templates->Add(new wxButton(this, IdLoad, _("Load")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    templates->Add(new wxButton(this, IdSaveAs, _("Save As")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    templates->Add(new wxButton(this, IdReset, _("Reset")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(templates, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto *okCancel = new wxStdDialogButtonSizer;
    okCancel->AddButton(new wxButton(this, wxID_OK, _("OK")));
    okCancel->AddButton(new wxButton(this, wxID_CANCEL, _("Cancel")));
    // Puts the buttons into the platform's usual order, so it must come after both have been
    // added.
    okCancel->Realize();
    buttons->Add(okCancel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

// Builds the page with the notebook as parent and returns it for AddPage. Add Parameter is the one
// button without a member, because it stays enabled when the list is empty.
wxWindow *TableSettingsDialog::CreateGeneralPage()
{
    auto *page = new wxPanel(m_notebook, IdGeneralPage, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    auto *left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(page, wxID_STATIC, _("Parameter List:")), 0, wxALL, 5);
    m_parameterList = new wxListBox(page, IdParameterList, wxDefaultPosition, wxDefaultSize, 0,
                                    nullptr, wxLB_SINGLE);
    left->Add(m_parameterList, 1, wxEXPAND | wxALL, 5);
    row->Add(left, 1, wxEXPAND | wxALL, 5);

    auto *right = new wxBoxSizer(wxVERTICAL);
    auto *control = new wxStaticBoxSizer(wxVERTICAL, page, _("Parameter Control"));
    // Zero rows means as many as needed: the four buttons fill two rows of two.
    auto *grid = new wxGridSizer(0, 2, 0, 0);
    // Controls inside a static box sizer are made children of the box itself, not of the page.
    wxWindow *controlBox = control->GetStaticBox();
    grid->Add(new wxButton(controlBox, IdAddParameter, _("Add Parameter")), 0, wxEXPAND | wxALL, 5);
    m_removeParameter = new wxButton(controlBox, IdRemoveParameter, _("Remove Parameter"));
    m_parameterUp = new wxButton(controlBox, IdParameterUp, _("Move Up"));
    m_parameterDown = new wxButton(controlBox, IdParameterDown, _("Move Down"));
    for (wxButton *button : {m_removeParameter, m_parameterUp, m_parameterDown})
        grid->Add(button, 0, wxEXPAND | wxALL, 5);
    control->Add(grid, 0, wxEXPAND, 0);
    right->Add(control, 0, wxEXPAND | wxALL, 5);

    auto *info = new wxStaticBoxSizer(wxVERTICAL, page, _("Parameter Info"));
    wxWindow *infoBox = info->GetStaticBox();
    auto *pidRow = new wxBoxSizer(wxHORIZONTAL);
    pidRow->Add(new wxStaticText(infoBox, wxID_STATIC, _("PID:")), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_pid = new wxTextCtrl(infoBox, IdPid, wxString(), wxDefaultPosition, wxSize(150, -1));
    pidRow->Add(m_pid, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_selectPid = new wxButton(infoBox, IdSelectPid, _("Select &PID"));
    pidRow->Add(m_selectPid, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    info->Add(pidRow, 0, wxEXPAND, 0);
    auto *unitsRow = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts a group that the next radio button joins, so choosing one clears the
    // other.
    m_english = new wxRadioButton(infoBox, IdEnglish, _("English"), wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
    m_metric = new wxRadioButton(infoBox, IdMetric, _("Metric"));
    unitsRow->Add(m_english, 0, wxALL, 5);
    unitsRow->Add(m_metric, 0, wxALL, 5);
    info->Add(unitsRow, 0, wxEXPAND, 0);
    right->Add(info, 0, wxEXPAND | wxALL, 5);
    row->Add(right, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    page->SetSizer(row);
    return page;
}

// The list is made before the spin control, and StoreWidth relies on both pointers being null
// until their controls are complete.
wxWindow *TableSettingsDialog::CreateColumnsPage()
{
    auto *page = new wxPanel(m_notebook, IdColumnsPage, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    auto *left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(page, wxID_STATIC, _("Column List:")), 0, wxALL, 5);
    m_columnList = new wxListBox(page, IdColumnList, wxDefaultPosition, wxDefaultSize, 0,
                                 nullptr, wxLB_SINGLE);
    left->Add(m_columnList, 1, wxEXPAND | wxALL, 5);
    row->Add(left, 1, wxEXPAND | wxALL, 5);

    auto *info = new wxStaticBoxSizer(wxVERTICAL, page, _("Column Info"));
    wxWindow *box = info->GetStaticBox();
    m_showColumn = new wxCheckBox(box, IdShowColumn, _("Show Column"));
    info->Add(m_showColumn, 0, wxALL, 5);
    auto *grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->AddGrowableCol(1);
    auto label = [&](const wxString &text) {
        grid->Add(new wxStaticText(box, wxID_STATIC, text), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    };
    label(_("Width Type:"));
    m_widthType = new wxChoice(box, IdWidthType, wxDefaultPosition, wxDefaultSize,
                               Translated({wxTRANSLATE("Percent"), wxTRANSLATE("Pixels")}));
    grid->Add(m_widthType, 0, wxEXPAND | wxALL, 5);
    label(_("Width:"));
    // The limits stay the same for both width types; choosing Percent does not lower the maximum.
    m_width = new wxSpinCtrl(box, IdWidth, wxS("0"), wxDefaultPosition, wxDefaultSize,
                             wxSP_ARROW_KEYS, 0, DashboardTable::kMaxColumnWidth, 0);
    grid->Add(m_width, 0, wxEXPAND | wxALL, 5);
    label(_("Alignment:"));
    m_alignment = new wxChoice(
        box, IdAlignment, wxDefaultPosition, wxDefaultSize,
        Translated({wxTRANSLATE("Left"), wxTRANSLATE("Center"), wxTRANSLATE("Right")}));
    grid->Add(m_alignment, 0, wxEXPAND | wxALL, 5);
    info->Add(grid, 0, wxEXPAND, 0);
    auto *moves = new wxBoxSizer(wxHORIZONTAL);
    moves->Add(new wxButton(box, IdColumnUp, _("Move Up")), 1, wxALL, 5);
    moves->Add(new wxButton(box, IdColumnDown, _("Move Down")), 1, wxALL, 5);
    info->Add(moves, 0, wxEXPAND, 0);
    row->Add(info, 2, wxEXPAND | wxALL, 5);
    page->SetSizer(row);
    return page;
}

wxString TableSettingsDialog::GetColumnTypeName(int32_t type)
{
    const wxString title = DashboardTable::GetColumnTitle(type);
    return title.empty() ? _("Unknown") : title;
}

// Replaces the whole working copy; edits made so far are lost. The selected rows are kept where
// they still exist. It may be called before Create, since the update methods return early while
// there are no controls.
void TableSettingsDialog::SetTable(const DashboardTable &table)
{
    m_table = table;
    UpdateControls();
}

// --- Showing the working copy ---

void TableSettingsDialog::UpdateControls()
{
    // Both page updates also refresh the preview, so a handler needs to call just the one for its
    // own page.
    UpdateParameterPage();
    UpdateColumnPage();
    UpdatePreview();
}

// Gives wxNOT_FOUND, which is negative, both without a list and without a selection; handlers
// check the result before using it as an index.
int TableSettingsDialog::SelectedParameter() const
{
    return m_parameterList ? m_parameterList->GetSelection() : wxNOT_FOUND;
}

// Rebuilds the list and the fields beside it from m_table. Handlers may leave the list's rows out
// of date, as long as its selection already names the row wanted after the rebuild.
void TableSettingsDialog::UpdateParameterPage()
{
    if (!m_parameterList)
        return;
    // Read before Clear, which drops the selection.
    int selection = m_parameterList->GetSelection();
    m_parameterList->Freeze();
    m_parameterList->Clear();
    // Labels get the position counted from 1, so row 0 is passed as 1. Since a move or a removal
    // renumbers the rows, the whole list is rebuilt.
    const DashPidArray &pids = m_table.GetPids();
    for (size_t i = 0; i < pids.GetCount(); ++i)
        m_parameterList->Append(GetDashboardParameterListLabel(pids[i].uniqueId, static_cast<int>(i) + 1));
    const bool any = !pids.IsEmpty();
    if (any) {
        // Keeps the selection inside the new list: none becomes row 0, and row 4 of a list that
        // now has three entries becomes row 2.
        if (selection < 0)
            selection = 0;
        if (selection >= static_cast<int>(pids.GetCount()))
            selection = static_cast<int>(pids.GetCount()) - 1;
        m_parameterList->SetSelection(selection);
        // ChangeValue sends no text event. SetValue would send one, and OnPidText would call this
        // method again.
        m_pid->ChangeValue(pids[selection].uniqueId);
        // Unit system 1 is English and any other value shows as Metric. The function is asked
        // instead of reading the entry's field, as an entry may follow the vehicle.
        const bool english = GetDashboardParameterUnitSystem(pids[selection]) == 1;
        m_english->SetValue(english);
        m_metric->SetValue(!english);
    } else {
        m_pid->ChangeValue(wxString());
    }
    // With no entries there is nothing for these controls to act on; Add Parameter is the way out
    // of this state.
    for (wxWindow *control : std::initializer_list<wxWindow *>{
             m_removeParameter, m_parameterUp, m_parameterDown, m_pid, m_selectPid, m_english,
             m_metric})
        control->Enable(any);
    m_parameterList->Thaw();
    m_parameterList->Refresh();
    UpdatePreview();
}

// Returns a pointer into m_table, not a copy, so writing through it edits the working copy. It
// names a slot: after a move the same slot holds another column. Null means no usable selection.
TableColumnInfo *TableSettingsDialog::SelectedColumn()
{
    const int selection = m_columnList ? m_columnList->GetSelection() : wxNOT_FOUND;
    if (selection < 0 || selection >= DashboardTable::kColumnSlots)
        return nullptr;
    return &m_table.GetColumns()[selection];
}

// The same rebuild as for the parameters, but the number of columns is fixed, so a selection that
// was valid stays valid and only a missing one needs a default, row 0.
void TableSettingsDialog::UpdateColumnPage()
{
    if (!m_columnList)
        return;
    int selection = m_columnList->GetSelection();
    m_columnList->Freeze();
    m_columnList->Clear();
    for (const TableColumnInfo &column : m_table.GetColumns())
        m_columnList->Append(GetColumnTypeName(column.column_type));
    if (selection < 0)
        selection = 0;
    m_columnList->SetSelection(selection);
    const TableColumnInfo &column = m_table.GetColumns()[selection];
    m_showColumn->SetValue(column.show_column);
    // The width type and alignment come straight from the table and may match no entry;
    // SelectIndex then leaves the choice blank.
    SelectIndex(m_widthType, column.column_width_type);
    m_width->SetValue(column.column_width);
    SelectIndex(m_alignment, column.column_alignment);
    m_columnList->Thaw();
    m_columnList->Refresh();
    UpdatePreview();
}

// Hands the current table to the preview's box. The checks cover calls made before the preview or
// its box exists.
void TableSettingsDialog::UpdatePreview()
{
    if (m_preview && m_preview->GetBoxCount() > 0)
        m_preview->SetItemSettings(0, m_table);
}

// --- The General page ---

void TableSettingsDialog::OnParameterSelected(wxCommandEvent &)
{
    // Nothing is stored on a change of selection, because each edit has already gone into m_table
    // when it was made.
    UpdateParameterPage();
}

// The picker runs first and the table is touched only after OK, so cancelling leaves no half-made
// entry.
void TableSettingsDialog::OnAddParameter(wxCommandEvent &)
{
    std::unique_ptr<SelectParameterDialog> dialog;
    {
        // The inner scope ends the busy cursor once the picker is built, before it is shown.
        wxBusyCursor busy;
        dialog = std::make_unique<SelectParameterDialog>(this, wxID_ANY, _("Select Parameter"),
                                                         wxDefaultPosition, wxDefaultSize,
                                                         wxCAPTION | wxSYSTEM_MENU);
    }
    // A new entry has no parameter yet: nothing is chosen until the user picks one.
    dialog->SelectUniqueId(wxString());
    dialog->CentreOnParent();
    if (dialog->ShowModal() != wxID_OK)
        return;
    DashboardParameter entry;
    entry.uniqueId = dialog->GetSelectedUniqueId();
    // English is the entry's own value; the flag set below is what makes it follow the vehicle
    // until OnUnitSystem stores a choice.
    entry.unitSystem = 1;
    // Until the user picks one, a new entry is shown in the vehicle's unit system.
    entry.followsVehicle = true;
    m_table.GetPids().Add(entry);
    // A placeholder row, there so that the new last row can be selected. UpdateParameterPage then
    // replaces it with the real label.
    m_parameterList->Append(_("New Parameter"));
    m_parameterList->SetSelection(m_parameterList->GetCount() - 1);
    UpdateParameterPage();
}

void TableSettingsDialog::OnRemoveParameter(wxCommandEvent &)
{
    const int selection = SelectedParameter();
    if (selection < 0 || selection >= static_cast<int>(m_table.GetPids().GetCount()))
        return;
    // The list box still shows the old rows here, so the index chosen below is valid in it.
    // Removing row 2 selects row 1; removing row 0 selects row 0 again, which is then the
    // following entry. An emptied table leaves no selection.
    m_table.GetPids().RemoveAt(selection);
    m_parameterList->SetSelection(wxNOT_FOUND);
    if (!m_table.GetPids().IsEmpty())
        m_parameterList->SetSelection(selection > 0 ? selection - 1 : 0);
    UpdateParameterPage();
}

// Serves both buttons and tells them apart by the event's id.
void TableSettingsDialog::OnMoveParameter(wxCommandEvent &event)
{
    const int selection = SelectedParameter();
    const int count = static_cast<int>(m_parameterList->GetCount());
    const int other = event.GetId() == IdParameterUp ? selection - 1 : selection + 1;
    // Both ends are refused: row 0 moved up gives -1, and the last row moved down gives the count.
    // The test of the selection is needed too, because -1 moved down would give a valid 0.
    if (selection >= 0 && other >= 0 && other < count &&
        other < static_cast<int>(m_table.GetPids().GetCount())) {
        std::swap(m_table.GetPids()[selection], m_table.GetPids()[other]);
        // The selection follows the moved entry, so repeated clicks carry the same one along.
        m_parameterList->SetSelection(other);
    }
    UpdateParameterPage();
}

// Runs on each change of the text, so a partly typed id is stored and shown in the list and
// preview as well. The text is not checked here.
void TableSettingsDialog::OnPidText(wxCommandEvent &)
{
    const int selection = SelectedParameter();
    if (selection < 0 || selection >= static_cast<int>(m_table.GetPids().GetCount()))
        return;
    m_table.GetPids()[selection].uniqueId = m_pid->GetValue();
    UpdateParameterPage();
}

// Replaces the id of the selected entry and leaves its unit settings alone. The index stays valid
// while the picker is open, since the modal picker blocks this dialog.
void TableSettingsDialog::OnSelectPid(wxCommandEvent &)
{
    const int selection = SelectedParameter();
    if (selection < 0 || selection >= static_cast<int>(m_table.GetPids().GetCount()))
        return;
    std::unique_ptr<SelectParameterDialog> dialog;
    {
        wxBusyCursor busy;
        dialog = std::make_unique<SelectParameterDialog>(this, wxID_ANY, _("Select Parameter"),
                                                         wxDefaultPosition, wxDefaultSize,
                                                         wxCAPTION | wxSYSTEM_MENU);
    }
    // The picker starts on the selected entry's parameter.
    dialog->SelectUniqueId(m_table.GetPids()[selection].uniqueId);
    dialog->CentreOnParent();
    if (dialog->ShowModal() == wxID_OK)
        m_table.GetPids()[selection].uniqueId = dialog->GetSelectedUniqueId();
    UpdateParameterPage();
}

void TableSettingsDialog::OnUnitSystem(wxCommandEvent &event)
{
    const int selection = SelectedParameter();
    if (selection < 0 || selection >= static_cast<int>(m_table.GetPids().GetCount()))
        return;
    // Passes 1 for English and 0 for Metric, matching the test in UpdateParameterPage.
    m_table.GetPids()[selection].ChooseUnitSystem(event.GetId() == IdEnglish ? 1 : 0);
    UpdateParameterPage();
}

// --- The Columns page ---

void TableSettingsDialog::OnColumnSelected(wxCommandEvent &)
{
    UpdateColumnPage();
}

void TableSettingsDialog::OnShowColumn(wxCommandEvent &)
{
    if (TableColumnInfo *column = SelectedColumn())
        column->show_column = m_showColumn->GetValue();
    UpdateColumnPage();
}

// Only the type changes; the number is not converted, so a width of 50 percent becomes 50 pixels.
void TableSettingsDialog::OnWidthType(wxCommandEvent &event)
{
    if (TableColumnInfo *column = SelectedColumn())
        column->column_width_type = event.GetSelection();
    UpdateColumnPage();
}

// Shared by the spin control's arrows and its typed text, which arrive as two kinds of event.
void TableSettingsDialog::StoreWidth()
{
    // The spin raises events while it is being made, before the list exists.
    if (!m_columnList || !m_width)
        return;
    if (TableColumnInfo *column = SelectedColumn())
        column->column_width = m_width->GetValue();
    UpdateColumnPage();
}

void TableSettingsDialog::OnWidth(wxSpinEvent &)
{
    StoreWidth();
}

void TableSettingsDialog::OnWidthText(wxCommandEvent &)
{
    StoreWidth();
}

void TableSettingsDialog::OnAlignment(wxCommandEvent &event)
{
    if (TableColumnInfo *column = SelectedColumn())
        column->column_alignment = event.GetSelection();
    UpdateColumnPage();
}

// Swaps whole slots, so a column takes its visibility, width and alignment with it. Of the seven
// slots, row 0 cannot go up (-1) and row 6 cannot go down (7).
void TableSettingsDialog::OnMoveColumn(wxCommandEvent &event)
{
    const int selection = m_columnList->GetSelection();
    const int other = event.GetId() == IdColumnUp ? selection - 1 : selection + 1;
    if (selection >= 0 && other >= 0 && other < DashboardTable::kColumnSlots) {
        std::swap(m_table.GetColumns()[selection], m_table.GetColumns()[other]);
        m_columnList->SetSelection(other);
    }
    UpdateColumnPage();
}

// --- Templates ---

void TableSettingsDialog::OnLoad(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Load Table"), wxString(), wxString(),
                        wxGetTranslation(kTemplateWildcard), wxFD_OPEN);
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    // Read into a separate table, so a file that fails to load leaves the working copy as it was.
    DashboardTable loaded;
    if (!LoadDashboardTemplate(path, kTemplateRoot,
                               [&loaded](TiXmlElement *root) { loaded.ReadXml(root); })) {
        ShowError(this, _("Invalid virtual table template file!"));
        return;
    }
    SetTable(loaded);
}

void TableSettingsDialog::OnSaveAs(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Save Table"), wxString(), wxString(),
                        wxGetTranslation(kTemplateWildcard), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    // The writer is given a copy, not the working table. A failed save is reported and the dialog
    // stays open with its edits.
    DashboardTable copy(m_table);
    if (!SaveDashboardTemplate(path, kTemplateRoot,
                               [&copy](TiXmlElement *root) { copy.WriteXml(root); }))
        ShowError(this, _("Error saving virtual table template file!"));
}

void TableSettingsDialog::OnReset(wxCommandEvent &)
{
    const int answer =
        wxMessageBox(_("Are you sure you want to reset this table back to the defaults?"),
                     _("Confirm"), wxYES_NO | wxICON_QUESTION | wxCENTRE, this);
    // The defaults are those of a newly constructed table. This resets the working copy, so
    // cancelling the dialog afterwards still leaves the caller's table alone.
    if (answer == wxYES)
        SetTable(DashboardTable());
}
