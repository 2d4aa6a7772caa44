/*
 * Builds a four-page notebook dialog from code, fills it from a PWDataMapInfo and writes the
 * controls back into that object on OK. Create runs the sequence CreateControls, then
 * TransferToControls; OnOk runs TransferFromControls before the base dialog closes. Between those
 * two points edits live in the controls, except the three scale colours, which are kept in members
 * because a swatch is only their picture. Values that a list cannot show are left unselected and
 * survive OK unchanged. A changed parameter, unit system or label text also makes the definition
 * parse its labels again and drop its statistics.
 */
#include "pwidgets/datamap/pwdatamapsettingsdialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/gbsizer.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "base/text/cformnumber.h"
#include "pwidgets/datamap/pwdatamapinfo.h"

// wxWidgets creates the class by name through its default constructor, so that constructor has to
// stay although it binds no definition.
wxIMPLEMENT_DYNAMIC_CLASS(PWDataMapSettingsDialog, wxDialog);

// The pick and select buttons are handled completely here. The OK and Cancel handlers call Skip,
// so wxDialog's own handling of those two ids still runs and closes the dialog.
wxBEGIN_EVENT_TABLE(PWDataMapSettingsDialog, wxDialog)
    EVT_BUTTON(PWDataMapSettingsDialog::IdPickMinimumColour, PWDataMapSettingsDialog::OnPickMinimumColour)
    EVT_BUTTON(PWDataMapSettingsDialog::IdPickMedianColour, PWDataMapSettingsDialog::OnPickMedianColour)
    EVT_BUTTON(PWDataMapSettingsDialog::IdPickMaximumColour, PWDataMapSettingsDialog::OnPickMaximumColour)
    EVT_BUTTON(PWDataMapSettingsDialog::IdSelectColumnPid, PWDataMapSettingsDialog::OnSelectColumnPid)
    EVT_BUTTON(PWDataMapSettingsDialog::IdSelectRowPid, PWDataMapSettingsDialog::OnSelectRowPid)
    EVT_BUTTON(PWDataMapSettingsDialog::IdSelectCellPid, PWDataMapSettingsDialog::OnSelectCellPid)
    EVT_BUTTON(wxID_OK, PWDataMapSettingsDialog::OnOk)
    EVT_BUTTON(wxID_CANCEL, PWDataMapSettingsDialog::OnCancel)
wxEND_EVENT_TABLE()

namespace
{

// The stored font size is matched against these texts, not against their positions, so sizes can
// be inserted anywhere in the list.
const char *const kFontSizes[] = {"6",  "7",  "8",  "9",  "10", "11", "12", "14", "16",
                                  "18", "20", "22", "24", "26", "28", "36", "48", "72"};
// The position in this list is stored as cell_display_value_type, so the order must match
// PWDataMapInfo::DisplayValueType: "Cell Count" is 0 and "Standard Deviation" is 6.
const char *const kValueTypes[] = {"Cell Count",    "Last Value", "Average Value",     "Minimum Value",
                                   "Maximum Value", "Range",      "Standard Deviation"};
// The lists offer 0 to 5, while the definition accepts precisions up to kMaxDisplayPrecision,
// which is 9. A stored 7 therefore shows as no selection and is kept by IndexOr.
constexpr int kPrecisionChoices = 6;

wxString CText(double value)
{
    // The format %g gives at most six significant digits and no trailing zeros: 1.50 shows as 1.5
    // and 1000000 as 1e+06.
    PString text;
    FormatCNumber(text, u"%g", value);
    return text.ToWxString();
}

// The text's leading number in C form; the member keeps its value when none stands there.
void ReadNumber(const wxTextCtrl *text, double &member)
{
    // The number is parsed into a local first, so text such as "abc" or an emptied field leaves
    // the member as it was.
    const PString value(text->GetValue());
    double read = 0.0;
    if (CNumberTextToDouble(value.GetData(), read, nullptr))
        member = read;
}

// The text arrives as a variable, so it is translated at run time by wxGetTranslation. The parent
// window owns the returned control, as with all wxWidgets children.
wxStaticText *Label(wxWindow *parent, const char *text)
{
    return new wxStaticText(parent, wxID_STATIC, wxGetTranslation(text));
}

// The entries run upwards from 0 without gaps, so the selected index is itself the precision and
// needs no conversion in either direction.
wxChoice *PrecisionChoice(wxWindow *parent, int id)
{
    wxArrayString choices;
    for (int i = 0; i < kPrecisionChoices; ++i)
        choices.Add(wxString::Format(wxS("%d"), i));
    return new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, choices);
}

// An index outside the list clears the selection instead of being passed on, as wxChoice does not
// accept it. IndexOr is the counterpart on the way back: a stored 7 in a list of six becomes no
// selection, and reading it returns the stored 7 again.
void SelectIndex(wxChoice *choice, int index)
{
    choice->SetSelection(index >= 0 && index < static_cast<int>(choice->GetCount()) ? index : wxNOT_FOUND);
}

// The choice's index, or the stored value when the choice shows none (a value outside its list).
int32_t IndexOr(const wxChoice *choice, int32_t stored)
{
    const int index = choice->GetSelection();
    return index == wxNOT_FOUND ? stored : index;
}

// A PID text and its unit radios into the definition; true when either changed. A parameter that
// follows the vehicle keeps following while its radios show the unit system it was shown in; the
// other one picked becomes its own.
bool ApplyPid(const wxTextCtrl *text, const wxRadioButton *english, PString &pid, int32_t &unitSystem,
              bool &followsVehicle, int32_t shownUnitSystem)
{
    // The result tells the caller whether the gathered statistics still describe the same
    // parameter in the same units, so it must cover both the PID text and the unit system.
    bool changed = false;
    const PString value(text->GetValue());
    if (value != pid) {
        pid = value;
        changed = true;
    }
    // Reading the English button is enough: the two radios form one group, so English off means
    // metric.
    const int32_t units = english->GetValue() ? 1 : 0;
    // A new PID alone does not end the following; it is only reported through the result.
    if (followsVehicle && units == shownUnitSystem)
        return changed;
    // The test of followsVehicle matters when the stored system equals the picked one. With a
    // stored 0, following, and English (1) shown, picking Metric gives units 0: equal to the
    // stored value, yet the parameter must stop following and the change must be reported.
    if (units != unitSystem || followsVehicle) {
        unitSystem = units;
        followsVehicle = false;
        changed = true;
    }
    return changed;
}

// Setting the background colour does not by itself repaint the control, so Refresh is needed for a
// new pick to show at once.
void ShowSwatch(wxTextCtrl *swatch, const wxColour &colour)
{
    swatch->SetBackgroundColour(colour);
    swatch->Refresh();
}

} // namespace

// Leaves the definition pointer null and creates no window. Create must follow before the controls
// exist, and both transfer methods then return without doing anything.
PWDataMapSettingsDialog::PWDataMapSettingsDialog() = default;

// The definition is bound in the initialiser list because Create already reads it to fill the
// controls. The pointer is borrowed: the definition must outlive the dialog, which writes to it at
// OK.
PWDataMapSettingsDialog::PWDataMapSettingsDialog(PWDataMapInfo *info, wxWindow *parent, wxWindowID id,
                                                 const wxString &caption, const wxPoint &pos, const wxSize &size,
                                                 long style)
    : m_info(info)
{
    Create(parent, id, caption, pos, size, style);
}

// The child controls are destroyed by wxWidgets together with the window, and the definition
// belongs to the caller, so nothing is released here.
PWDataMapSettingsDialog::~PWDataMapSettingsDialog() = default;

bool PWDataMapSettingsDialog::Create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos,
                                     const wxSize &size, long style)
{
    // Stops command events of the dialog's controls from travelling on to the parent window, whose
    // handlers might otherwise react to the same ids.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style, wxS("dialog")))
        return false;
    // The controls must exist before TransferToControls, which uses their pointers unchecked
    // whenever a definition is set. The size hints come after them too, since they fit the window
    // to its contents, and centring comes after the final size is known.
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    TransferToControls();
    // The owner began the busy cursor before building the dialog.
    if (wxIsBusy())
        wxEndBusyCursor();
    // The busy cursor is counted by wxWidgets, so the single end call above undoes one begin; any
    // outer one stays in effect.
    return true;
}

// Fills every control pointer of the class, so it must run once, after the window itself exists
// and before any transfer. Windows are parented to their page and sizers belong to the window or
// sizer they are added to, so none needs deleting.
void PWDataMapSettingsDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    top->Add(5, 5);
    auto *notebook = new wxNotebook(this, IdNotebook);
    top->Add(notebook, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
    top->Add(5, 5);

    // Each page keeps its labels in one column so that every field of the page starts at one left
    // edge, whatever the lengths of the labels in the language shown.
    const int labelFlags = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL;

    // General: the value fields, the colour labels and the swatches each line up in a column;
    // the title spans the page and the value type lies under the swatches.
    auto *general = new wxPanel(notebook, IdGeneralPage);
    auto *generalBox = new wxBoxSizer(wxVERTICAL);
    general->SetSizer(generalBox);
    auto *scale = new wxGridBagSizer(0, 0);
    generalBox->Add(scale, 0, wxEXPAND);
    scale->Add(Label(general, "Map Title:"), wxGBPosition(0, 0), wxDefaultSpan, labelFlags, 5);
    m_mapTitle = new wxTextCtrl(general, IdMapTitle);
    // The title takes columns 1 to 3 of the four-column grid, which makes its right edge line up
    // with the colour buttons below.
    scale->Add(m_mapTitle, wxGBPosition(0, 1), wxGBSpan(1, 3), wxEXPAND | wxALL, 5);
    int scaleLine = 1;
    // The control pointers are taken by reference so that the new controls land in the class
    // members. The swatch is a read-only text field used only for its background; the colour
    // itself is kept in a member.
    const auto scaleRow = [&](const char *valueLabel, int valueId, wxTextCtrl *&value, const char *colourLabel,
                              int swatchId, wxTextCtrl *&swatch, int buttonId) {
        scale->Add(Label(general, valueLabel), wxGBPosition(scaleLine, 0), wxDefaultSpan, labelFlags, 5);
        value = new wxTextCtrl(general, valueId);
        scale->Add(value, wxGBPosition(scaleLine, 1), wxDefaultSpan, wxEXPAND | wxALL, 5);
        scale->Add(Label(general, colourLabel), wxGBPosition(scaleLine, 2), wxDefaultSpan, labelFlags, 5);
        auto *box = new wxBoxSizer(wxHORIZONTAL);
        swatch = new wxTextCtrl(general, swatchId, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
        box->Add(swatch, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        box->Add(new wxButton(general, buttonId, _("Pick Color")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        scale->Add(box, wxGBPosition(scaleLine, 3), wxDefaultSpan, wxEXPAND);
        ++scaleLine;
    };
    scaleRow("Minimum Value:", IdMinimumValue, m_minimumValue, "Minimum Value Color:", IdMinimumColour,
             m_minimumSwatch, IdPickMinimumColour);
    scaleRow("Median Value:", IdMedianValue, m_medianValue, "Median Value Color:", IdMedianColour, m_medianSwatch,
             IdPickMedianColour);
    scaleRow("Maximum Value:", IdMaximumValue, m_maximumValue, "Maximum Value Color:", IdMaximumColour,
             m_maximumSwatch, IdPickMaximumColour);

    wxArrayString sizes;
    for (const char *size : kFontSizes)
        sizes.Add(wxGetTranslation(size));
    // Both choices use the same line without advancing the counter; a further line added below
    // would have to increment it first.
    scale->Add(Label(general, "Font Point Size:"), wxGBPosition(scaleLine, 0), wxDefaultSpan, labelFlags, 5);
    m_fontSize = new wxChoice(general, IdFontSize, wxDefaultPosition, wxDefaultSize, sizes);
    scale->Add(m_fontSize, wxGBPosition(scaleLine, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxArrayString types;
    for (const char *type : kValueTypes)
        types.Add(wxGetTranslation(type));
    scale->Add(Label(general, "Display Value Type:"), wxGBPosition(scaleLine, 2), wxDefaultSpan, labelFlags, 5);
    m_valueType = new wxChoice(general, IdValueType, wxDefaultPosition, wxDefaultSize, types);
    scale->Add(m_valueType, wxGBPosition(scaleLine, 3), wxDefaultSpan, wxEXPAND | wxALL, 5);
    // Only the two field columns take up extra width when the dialog is resized; the label columns
    // keep theirs.
    scale->AddGrowableCol(1);
    scale->AddGrowableCol(3);
    notebook->AddPage(general, _("General"));

    // A page of label and field lines: the labels in the first column, the fields (with what
    // follows them on their line) in the second.
    const auto fieldGrid = [](wxWindow *page) {
        auto *box = new wxBoxSizer(wxVERTICAL);
        page->SetSizer(box);
        // Two columns without gaps, filled from left to right. The grid relies on receiving its
        // items in pairs, label then field line, as fieldLine adds them; a single extra item would
        // shift all that follow into the wrong column.
        auto *grid = new wxFlexGridSizer(2, 0, 0);
        grid->AddGrowableCol(1);
        box->Add(grid, 0, wxEXPAND);
        return grid;
    };
    const auto fieldLine = [labelFlags](wxFlexGridSizer *grid, wxWindow *page, const char *label) {
        grid->Add(Label(page, label), 0, labelFlags, 5);
        // The returned line lets the caller put several controls beside one label, such as the PID
        // text, its radios and the select button.
        auto *line = new wxBoxSizer(wxHORIZONTAL);
        grid->Add(line, 1, wxEXPAND);
        return line;
    };

    // Columns and rows share one layout.
    struct AxisControls {
        // These are references to the class's pointer members, so although the struct is passed by
        // value, assigning c.pid inside axisPage sets m_columnPid or m_rowPid.
        wxTextCtrl *&pid;
        wxRadioButton *&english;
        wxRadioButton *&metric;
        wxTextCtrl *&title;
        wxTextCtrl *&labels;
        wxTextCtrl *&factor;
        wxChoice *&precision;
    };
    // Control ids are counted from firstId in the order of the ControlId enum: PID, English,
    // Metric, Select, Title, Labels, Factor, Precision. With IdColumnPid at 10069 the select
    // button gets 10072, which is IdSelectColumnPid in the event table. Reordering or inserting
    // ids in either block of the enum breaks that match.
    const auto axisPage = [&](int pageId, int firstId, AxisControls c, const char *pageName) {
        auto *page = new wxPanel(notebook, pageId);
        wxFlexGridSizer *grid = fieldGrid(page);
        wxBoxSizer *pidRow = fieldLine(grid, page, "PID:");
        c.pid = new wxTextCtrl(page, firstId);
        pidRow->Add(c.pid, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        // wxRB_GROUP starts a new group here and the Metric button created next joins it, so the
        // two must stay adjacent in creation order.
        c.english = new wxRadioButton(page, firstId + 1, _("English"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        pidRow->Add(c.english, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        c.metric = new wxRadioButton(page, firstId + 2, _("Metric"));
        // Gives the pair a defined state for a dialog without a definition; otherwise
        // TransferToControls sets the right one.
        c.metric->SetValue(true);
        pidRow->Add(c.metric, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        pidRow->Add(new wxButton(page, firstId + 3, _("Select PID")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        const auto textRow = [&](const char *label, int id, wxTextCtrl *&text) {
            text = new wxTextCtrl(page, id);
            fieldLine(grid, page, label)->Add(text, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        };
        textRow("Title:", firstId + 4, c.title);
        textRow("Labels:", firstId + 5, c.labels);
        wxBoxSizer *numberRow = fieldLine(grid, page, "Display Factor:");
        c.factor = new wxTextCtrl(page, firstId + 6);
        numberRow->Add(c.factor, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        numberRow->Add(Label(page, "Display Precision:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        c.precision = PrecisionChoice(page, firstId + 7);
        numberRow->Add(c.precision, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        notebook->AddPage(page, wxGetTranslation(pageName));
    };
    axisPage(IdColumnsPage, IdColumnPid,
             {m_columnPid, m_columnEnglish, m_columnMetric, m_columnTitle, m_columnLabels, m_columnFactor,
              m_columnPrecision},
             "Columns");
    axisPage(IdRowsPage, IdRowPid,
             {m_rowPid, m_rowEnglish, m_rowMetric, m_rowTitle, m_rowLabels, m_rowFactor, m_rowPrecision}, "Rows");

    // Cells
    auto *cells = new wxPanel(notebook, IdCellsPage);
    // The cells have no title or labels but do have a size, so this page is laid out separately
    // from the shared axis page, with its ids named one by one.
    wxFlexGridSizer *cellsGrid = fieldGrid(cells);
    wxBoxSizer *pidRow = fieldLine(cellsGrid, cells, "PID:");
    m_cellPid = new wxTextCtrl(cells, IdCellPid);
    pidRow->Add(m_cellPid, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_cellEnglish = new wxRadioButton(cells, IdCellEnglish, _("English"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    pidRow->Add(m_cellEnglish, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_cellMetric = new wxRadioButton(cells, IdCellMetric, _("Metric"));
    m_cellMetric->SetValue(true);
    pidRow->Add(m_cellMetric, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    pidRow->Add(new wxButton(cells, IdSelectCellPid, _("Select PID")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxBoxSizer *numberRow = fieldLine(cellsGrid, cells, "Display Factor:");
    m_cellFactor = new wxTextCtrl(cells, IdCellFactor);
    numberRow->Add(m_cellFactor, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    numberRow->Add(Label(cells, "Display Precision:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_cellPrecision = PrecisionChoice(cells, IdCellPrecision);
    numberRow->Add(m_cellPrecision, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxBoxSizer *sizeRow = fieldLine(cellsGrid, cells, "Cell Width:");
    // The range of 0 to 100 here and for the height matches PWDataMapInfo::kMaxCellSize, the limit
    // for sizes read from a file; the two should change together.
    m_cellWidth = new wxSpinCtrl(cells, IdCellWidth, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS, 0, 100, 0);
    sizeRow->Add(m_cellWidth, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    sizeRow->Add(Label(cells, "Cell Height:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_cellHeight = new wxSpinCtrl(cells, IdCellHeight, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, 0, 100, 0);
    sizeRow->Add(m_cellHeight, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    notebook->AddPage(cells, _("Cells"));

    auto *buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    // Realize arranges the buttons in the platform's customary order, so it has to come after the
    // last AddButton.
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
}

// Copies the definition into the controls and the colour members, replacing any edits not yet
// applied. Text goes in through ChangeValue, which unlike SetValue sends no text event.
void PWDataMapSettingsDialog::TransferToControls()
{
    if (!m_info)
        return;
    const PWDataMapInfo &info = *m_info;
    m_mapTitle->ChangeValue(info.map_title.ToWxString());
    // The size is looked up by its text: 12 is found at index 6, while 13 or 0 is not in the list
    // and leaves no selection, which TransferFromControls takes as "keep the stored size".
    m_fontSize->SetSelection(m_fontSize->FindString(wxString::Format(wxS("%u"), unsigned(info.map_font_point_size))));

    m_columnPid->ChangeValue(info.column_pid.ToWxString());
    (info.GetShownUnitSystem(PWDataMapInfo::ColumnParameter) == 1 ? m_columnEnglish : m_columnMetric)->SetValue(true);
    m_columnTitle->ChangeValue(info.column_title.ToWxString());
    m_columnLabels->ChangeValue(info.column_labels.ToWxString());
    m_columnFactor->ChangeValue(CText(info.column_display_factor));
    SelectIndex(m_columnPrecision, info.column_display_precision);

    m_rowPid->ChangeValue(info.row_pid.ToWxString());
    (info.GetShownUnitSystem(PWDataMapInfo::RowParameter) == 1 ? m_rowEnglish : m_rowMetric)->SetValue(true);
    m_rowTitle->ChangeValue(info.row_title.ToWxString());
    m_rowLabels->ChangeValue(info.row_labels.ToWxString());
    m_rowFactor->ChangeValue(CText(info.row_display_factor));
    SelectIndex(m_rowPrecision, info.row_display_precision);

    m_cellPid->ChangeValue(info.cell_pid.ToWxString());
    (info.GetShownUnitSystem(PWDataMapInfo::CellParameter) == 1 ? m_cellEnglish : m_cellMetric)->SetValue(true);
    m_cellFactor->ChangeValue(CText(info.cell_display_factor));
    SelectIndex(m_cellPrecision, info.cell_display_precision);

    SelectIndex(m_valueType, info.cell_display_value_type);
    m_cellWidth->SetValue(info.cell_width);
    m_cellHeight->SetValue(info.cell_height);

    m_minimumValue->ChangeValue(CText(info.minimum_value));
    m_medianValue->ChangeValue(CText(info.median_value));
    m_maximumValue->ChangeValue(CText(info.maximum_value));
    // Working copies of the colours: picks change these alone, so the definition's own colours
    // stay untouched until TransferFromControls.
    m_minimumColour = info.minimum_value_color;
    m_medianColour = info.median_value_color;
    m_maximumColour = info.maximum_value_color;
    ShowSwatch(m_minimumSwatch, m_minimumColour);
    ShowSwatch(m_medianSwatch, m_medianColour);
    ShowSwatch(m_maximumSwatch, m_maximumColour);
}

// Writes everything back, noting in "changed" only what makes the gathered statistics meaningless:
// another parameter, other units or other labels. Titles, factors, precisions, colours and sizes
// affect display alone, so editing those keeps the statistics.
void PWDataMapSettingsDialog::TransferFromControls()
{
    if (!m_info)
        return;
    PWDataMapInfo &info = *m_info;
    bool changed = false;
    info.map_title = PString(m_mapTitle->GetValue());
    unsigned long size = 0;
    if (m_fontSize->GetSelection() != wxNOT_FOUND && m_fontSize->GetStringSelection().ToULong(&size))
        info.map_font_point_size = static_cast<int32_t>(size);

    // The shown unit system is evaluated before ApplyPid runs, so it still refers to the PID
    // stored so far and not to the one being entered.
    changed |= ApplyPid(m_columnPid, m_columnEnglish, info.column_pid, info.column_unit_system,
                        info.column_follow_vehicle_units, info.GetShownUnitSystem(PWDataMapInfo::ColumnParameter));
    info.column_title = PString(m_columnTitle->GetValue());
    const PString columnLabels(m_columnLabels->GetValue());
    // The label texts are compared, not the break points parsed from them, so a rewritten list
    // counts as a change even if it yields the same numbers.
    if (columnLabels != info.column_labels) {
        info.column_labels = columnLabels;
        changed = true;
    }
    ReadNumber(m_columnFactor, info.column_display_factor);
    info.column_display_precision = IndexOr(m_columnPrecision, info.column_display_precision);

    // The operator |= calls ApplyPid whatever "changed" already holds. A short-circuiting || would
    // skip the call after a column change, and the row's edits would be lost.
    changed |= ApplyPid(m_rowPid, m_rowEnglish, info.row_pid, info.row_unit_system,
                        info.row_follow_vehicle_units, info.GetShownUnitSystem(PWDataMapInfo::RowParameter));
    info.row_title = PString(m_rowTitle->GetValue());
    const PString rowLabels(m_rowLabels->GetValue());
    if (rowLabels != info.row_labels) {
        info.row_labels = rowLabels;
        changed = true;
    }
    ReadNumber(m_rowFactor, info.row_display_factor);
    info.row_display_precision = IndexOr(m_rowPrecision, info.row_display_precision);

    changed |= ApplyPid(m_cellPid, m_cellEnglish, info.cell_pid, info.cell_unit_system,
                        info.cell_follow_vehicle_units, info.GetShownUnitSystem(PWDataMapInfo::CellParameter));
    ReadNumber(m_cellFactor, info.cell_display_factor);
    info.cell_display_precision = IndexOr(m_cellPrecision, info.cell_display_precision);
    // The index is the enum value itself. A stored value outside 0 to 6, which the definition
    // displays as the mean, has no entry and is kept.
    info.cell_display_value_type = IndexOr(m_valueType, info.cell_display_value_type);
    info.cell_width = m_cellWidth->GetValue();
    info.cell_height = m_cellHeight->GetValue();

    ReadNumber(m_minimumValue, info.minimum_value);
    ReadNumber(m_medianValue, info.median_value);
    ReadNumber(m_maximumValue, info.maximum_value);
    info.minimum_value_color = m_minimumColour;
    info.median_value_color = m_medianColour;
    info.maximum_value_color = m_maximumColour;

    if (changed) {
        // Parsing comes first because the reset sizes the statistics arrays from the numbers of
        // columns and rows; the other way round they would still fit the old grid.
        info.ParseLabels();
        info.ResetStatistics();
    }
}

// Takes the id of the swatch, not of its button, and updates the stored colour and the swatch
// together so they cannot disagree. Any other id is ignored.
void PWDataMapSettingsDialog::SetPickedColour(int swatchId, const wxColour &colour)
{
    if (swatchId == IdMinimumColour) {
        m_minimumColour = colour;
        ShowSwatch(m_minimumSwatch, colour);
    } else if (swatchId == IdMedianColour) {
        m_medianColour = colour;
        ShowSwatch(m_medianSwatch, colour);
    } else if (swatchId == IdMaximumColour) {
        m_maximumColour = colour;
        ShowSwatch(m_maximumSwatch, colour);
    }
}

void PWDataMapSettingsDialog::PickColour(int swatchId)
{
    // The colour dialog opens on the current pick rather than on the definition's colour, so a
    // second visit continues from the first. Cancelling it leaves both colour and swatch alone.
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(swatchId == IdMinimumColour ? m_minimumColour
                   : swatchId == IdMedianColour ? m_medianColour
                                                : m_maximumColour);
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK)
        return;
    SetPickedColour(swatchId, dialog.GetColourData().GetColour());
}

void PWDataMapSettingsDialog::OnPickMinimumColour(wxCommandEvent &)
{
    PickColour(IdMinimumColour);
}

void PWDataMapSettingsDialog::OnPickMedianColour(wxCommandEvent &)
{
    PickColour(IdMedianColour);
}

void PWDataMapSettingsDialog::OnPickMaximumColour(wxCommandEvent &)
{
    PickColour(IdMaximumColour);
}

// Passes the typed PID to the owner's callback and puts the answer into the text controls only;
// the definition follows at OK. The unit radios are not touched, so the earlier choice of units
// also applies to the new parameter.
void PWDataMapSettingsDialog::SelectPid(wxTextCtrl *pid, wxTextCtrl *title)
{
    // The callback is set separately from construction, so the owner has to call
    // SetSelectionCallback before showing the dialog; without it the buttons only report the
    // error.
    if (!m_selectionCallback) {
        wxMessageBox(_("Error: PID selection callback not set!"), _("Error"), wxOK | wxCENTRE | wxICON_ERROR, this);
        return;
    }
    PString uniqueId(pid->GetValue());
    PString name;
    // The callback may have altered its arguments before answering false; they are locals, so the
    // controls keep their texts.
    if (!m_selectionCallback(uniqueId, name))
        return;
    pid->ChangeValue(uniqueId.ToWxString());
    // The name replaces whatever title stood there, including one typed by the user, and an empty
    // name clears the field.
    if (title)
        title->ChangeValue(name.ToWxString());
}

void PWDataMapSettingsDialog::OnSelectColumnPid(wxCommandEvent &)
{
    SelectPid(m_columnPid, m_columnTitle);
}

void PWDataMapSettingsDialog::OnSelectRowPid(wxCommandEvent &)
{
    SelectPid(m_rowPid, m_rowTitle);
}

void PWDataMapSettingsDialog::OnSelectCellPid(wxCommandEvent &)
{
    // The cells have no title of their own.
    SelectPid(m_cellPid, nullptr);
}

// The values are written first, then Skip hands the click on to wxDialog, which ends the modal
// loop. By the time ShowModal returns wxID_OK the caller can read the updated definition.
void PWDataMapSettingsDialog::OnOk(wxCommandEvent &event)
{
    TransferFromControls();
    event.Skip();
}

// Nothing has to be undone: the edits exist only in the controls and the colour copies. Skip is
// still required, as without it the base class would not see the click and the dialog would stay
// open.
void PWDataMapSettingsDialog::OnCancel(wxCommandEvent &event)
{
    event.Skip();
}
