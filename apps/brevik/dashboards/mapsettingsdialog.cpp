/*
 * Edits the DashboardMap in m_map through four notebook pages, with a live preview in a one-box
 * dashboard. As a rule a control's handler writes one field of m_map and refreshes the page that
 * shows it, and that refresh passes the whole map to the preview; typing in a spin goes to the
 * preview without touching the page. Pages are filled with calls that raise no change events, so
 * showing a value does not store it again. Create makes the controls and the preview's box, so it
 * must run before the dialog is shown. Load and Reset go through SetMap, which replaces the whole
 * map.
 */
#include "brevik/dashboards/mapsettingsdialog.h"

#include <tinyxml.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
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

#include "base/text/cformnumber.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/dashboards/dashpreviewfit.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/dashtemplatefile.h"
#include "brevik/pages/contentfit.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/vehicles/selectparameterdialog.h"

wxIMPLEMENT_DYNAMIC_CLASS(MapSettingsDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(MapSettingsDialog, wxDialog)
    EVT_LISTBOX(IdParameterList, MapSettingsDialog::OnParameterSelected)
    EVT_TEXT(IdPid, MapSettingsDialog::OnPidText)
    EVT_BUTTON(IdSelectPid, MapSettingsDialog::OnSelectPid)
    EVT_RADIOBUTTON(IdEnglish, MapSettingsDialog::OnUnitSystem)
    EVT_RADIOBUTTON(IdMetric, MapSettingsDialog::OnUnitSystem)
    EVT_CHOICE(IdHorizontalAlignment, MapSettingsDialog::OnChoice)
    EVT_CHOICE(IdVerticalAlignment, MapSettingsDialog::OnChoice)
    EVT_CHOICE(IdShowValueType, MapSettingsDialog::OnChoice)
    EVT_CHOICE(IdColumnMultiplier, MapSettingsDialog::OnMultiplier)
    EVT_CHOICE(IdRowMultiplier, MapSettingsDialog::OnMultiplier)
    EVT_SPINCTRL(IdCursorSize, MapSettingsDialog::OnSpin)
    EVT_SPINCTRL(IdColumnCount, MapSettingsDialog::OnSpin)
    EVT_SPINCTRL(IdColumnSize, MapSettingsDialog::OnSpin)
    EVT_SPINCTRL(IdRowCount, MapSettingsDialog::OnSpin)
    EVT_SPINCTRL(IdRowSize, MapSettingsDialog::OnSpin)
    EVT_TEXT(IdCursorSize, MapSettingsDialog::OnSpinText)
    EVT_TEXT(IdColumnCount, MapSettingsDialog::OnSpinText)
    EVT_TEXT(IdColumnSize, MapSettingsDialog::OnSpinText)
    EVT_TEXT(IdRowCount, MapSettingsDialog::OnSpinText)
    EVT_TEXT(IdRowSize, MapSettingsDialog::OnSpinText)
    EVT_TEXT(IdMinimumValue, MapSettingsDialog::OnNumberText)
    EVT_TEXT(IdMedianValue, MapSettingsDialog::OnNumberText)
    EVT_TEXT(IdMaximumValue, MapSettingsDialog::OnNumberText)
    EVT_TEXT(IdColumnMinimum, MapSettingsDialog::OnNumberText)
    EVT_TEXT(IdColumnMaximum, MapSettingsDialog::OnNumberText)
    EVT_TEXT(IdRowMinimum, MapSettingsDialog::OnNumberText)
    EVT_TEXT(IdRowMaximum, MapSettingsDialog::OnNumberText)
    EVT_TEXT(IdCellFormat, MapSettingsDialog::OnFormatText)
    EVT_TEXT(IdColumnFormat, MapSettingsDialog::OnFormatText)
    EVT_TEXT(IdRowFormat, MapSettingsDialog::OnFormatText)
    EVT_BUTTON(IdPickBackgroundColour, MapSettingsDialog::OnPickColour)
    EVT_BUTTON(IdPickGridTextColour, MapSettingsDialog::OnPickColour)
    EVT_BUTTON(IdPickEmptyCellColour, MapSettingsDialog::OnPickColour)
    EVT_BUTTON(IdPickMinimumColour, MapSettingsDialog::OnPickColour)
    EVT_BUTTON(IdPickMedianColour, MapSettingsDialog::OnPickColour)
    EVT_BUTTON(IdPickMaximumColour, MapSettingsDialog::OnPickColour)
    EVT_BUTTON(IdLoad, MapSettingsDialog::OnLoad)
    EVT_BUTTON(IdSaveAs, MapSettingsDialog::OnSaveAs)
    EVT_BUTTON(IdReset, MapSettingsDialog::OnReset)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

// The root element's name, passed to both loading and saving so that the two agree; with another
// name, templates saved earlier would no longer match.
const char16_t kTemplateRoot[] = u"virtual_map_template";
// wxTRANSLATE marks the text for the message catalogue without translating it; wxGetTranslation
// does that when a file dialog opens, by which time a locale can be set.
const char kTemplateWildcard[] =
    wxTRANSLATE("Virtual Map Templates (*.vmt)|*.vmt|All Files (*.*)|*.*||");
// These labels are also the data: OnMultiplier parses the chosen label and ShowMultiplier searches
// for the number's text, so an entry must stay a plain decimal number.
const char *const kMultipliers[] = {"1", "10", "100", "1000"};

// The text for a number field. The %g form writes up to six significant digits without trailing
// zeros: 100.0 shows as 100 and 14.7 as 14.7.
wxString ShowNumber(double value)
{
    PString text;
    FormatCNumber(text, u"%g", value);
    return text.ToWxString();
}

// Translates when called, so the texts passed in are marked with wxTRANSLATE at the call and
// looked up in the language in force when the dialog is built.
wxArrayString Translated(std::initializer_list<const char *> texts)
{
    wxArrayString out;
    for (const char *text : texts)
        out.Add(wxGetTranslation(text));
    return out;
}

// The number of rows is left open, so the sizer adds them as items come, two cells to a row; spare
// width goes to column 1, the controls.
wxFlexGridSizer *TwoColumnGrid()
{
    auto *grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->AddGrowableCol(1);
    return grid;
}

void AddLabel(wxWindow *parent, wxFlexGridSizer *grid, const wxString &text)
{
    grid->Add(new wxStaticText(parent, wxID_STATIC, text), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

// The grid fills from left to right, so a row must add exactly two items, the label first; a
// missing one would shift the rows after it.
void AddRow(wxWindow *parent, wxFlexGridSizer *grid, const wxString &label, wxWindow *control)
{
    AddLabel(parent, grid, label);
    grid->Add(control, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

// The range 0 to 100 also bounds typing: OnSpinText compares with the spin's own limits, so 101
// typed here is not stored.
wxSpinCtrl *AddSpin(wxWindow *parent, wxFlexGridSizer *grid, const wxString &label, int id)
{
    auto *spin = new wxSpinCtrl(parent, id, wxS("0"), wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, 0, 100, 0);
    AddRow(parent, grid, label, spin);
    return spin;
}

void AddText(wxWindow *parent, wxFlexGridSizer *grid, const wxString &label, int id)
{
    AddRow(parent, grid, label, new wxTextCtrl(parent, id, wxString()));
}

void AddChoice(wxWindow *parent, wxFlexGridSizer *grid, const wxString &label, int id,
               const wxArrayString &entries)
{
    AddRow(parent, grid, label, new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, entries));
}

// The read-only field is the swatch: it holds no text, and ShowColour sets its background. Field
// and button share a sizer so that together they fill one grid cell.
void AddColour(wxWindow *parent, wxFlexGridSizer *grid, const wxString &label, int fieldId,
               int buttonId)
{
    AddLabel(parent, grid, label);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxTextCtrl(parent, fieldId, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_READONLY),
             1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(new wxButton(parent, buttonId, _("Pick Color")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(row, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL, 0);
}

wxPanel *AddPage(wxNotebook *notebook, int id, const wxString &title)
{
    auto *page = new wxPanel(notebook, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    notebook->AddPage(page, title);
    return page;
}

// A page of two grids side by side.
void TwoGridPage(wxPanel *page, wxFlexGridSizer *left, wxFlexGridSizer *right)
{
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(left, 1, wxEXPAND | wxALL, 5);
    row->Add(right, 1, wxEXPAND | wxALL, 5);
    page->SetSizer(row);
}

void ShowError(wxWindow *parent, const wxString &text)
{
    wxMessageBox(text, _("Error"), wxOK | wxICON_ERROR | wxCENTRE, parent);
}

} // namespace

// Makes no window; the caller has to follow with Create.
MapSettingsDialog::MapSettingsDialog() = default;

MapSettingsDialog::MapSettingsDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                                     const wxPoint &position, const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
}

bool MapSettingsDialog::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                               const wxPoint &position, const wxSize &size, long style)
{
    // Keeps command events of the dialog's controls from going up to the parent window, whose own
    // handlers might use the same ids.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    // Named in full, since a plain Create with these arguments would call this method again
    // without end.
    wxDialog::Create(parent, id, title, position, size, style);
    CreateControls();
    // The pages are laid out first, then the sizer's minimum becomes the dialog's, and centring
    // comes last because it needs the final size.
    LayOutBookPages(m_notebook);
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    m_preview->SetPreviewMode(true);
    m_preview->SetShowSettingsButtons(false);
    m_preview->SetShowCloseButtons(false);
    m_preview->SetContextMenuEnabled(false);
    m_preview->SetScaleBoxesWithView(false);
    // AddItem makes box 0, the one UpdatePreview writes to, so it comes before GetBox(0) and
    // before UpdateControls, whose map would otherwise not reach the preview.
    m_preview->AddItem(DashboardItem::kMap);
    m_preview->GetBox(0)->SetBoxRect(0, 0, 300, 225, true, true);
    KeepPreviewBoxFillingView(*m_preview);
    // Selecting by code raises no event, so OnParameterSelected does not run; UpdateControls fills
    // the pages instead, with the map given to SetMap if that was called before Create.
    m_parameterList->SetSelection(0);
    UpdateControls();
    return true;
}

// Builds the window tree from the top down. The preview is made after the pages, and the handlers
// of the number, format and spin fields test m_preview, so events raised while those controls are
// being made store nothing.
void MapSettingsDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto *notebookBox = new wxBoxSizer(wxVERTICAL);
    top->Add(notebookBox, 0, wxEXPAND | wxALL, 5);
    m_notebook = new wxNotebook(this, IdNotebook, wxDefaultPosition, wxDefaultSize, wxBK_TOP);
    notebookBox->Add(m_notebook, 1, wxEXPAND | wxALL, 5);

    // General.
    wxPanel *general = AddPage(m_notebook, 10259, _("General"));
    auto *generalRow = new wxBoxSizer(wxHORIZONTAL);
    auto *left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(general, wxID_STATIC, _("Parameter List:")), 0,
              wxLEFT | wxRIGHT | wxTOP, 5);
    // SelectedParameter goes by the order of these rows: 0 is the column, 1 the row, 2 the cell
    // value.
    m_parameterList = new wxListBox(general, IdParameterList, wxDefaultPosition, wxDefaultSize,
                                    Translated({wxTRANSLATE("Column PID"), wxTRANSLATE("Row PID"),
                                                wxTRANSLATE("Cell Value PID")}),
                                    wxLB_SINGLE);
    // Its three rows and one more: the list's scroll bar, with both arrows, needs that height at
    // the least, and the toolkit complains of a list laid out lower.
    FitListBoxToRows(m_parameterList, 4);
    left->Add(m_parameterList, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    generalRow->Add(left, 0, wxEXPAND | wxALL, 5);
    // Controls inside a wxStaticBoxSizer are made as children of its box, not of the page;
    // FindWindow still reaches them, as it searches all levels.
    auto *info = new wxStaticBoxSizer(wxVERTICAL, general, _("Parameter Info"));
    auto *pidRow = new wxBoxSizer(wxHORIZONTAL);
    pidRow->Add(new wxStaticText(info->GetStaticBox(), wxID_STATIC, _("PID:")), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_pid = new wxTextCtrl(info->GetStaticBox(), IdPid, wxString(), wxDefaultPosition,
                           wxSize(150, -1));
    pidRow->Add(m_pid, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    pidRow->Add(new wxButton(info->GetStaticBox(), IdSelectPid, _("Select &PID")), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, 5);
    info->Add(pidRow, 0, wxEXPAND, 0);
    auto *unitsRow = new wxBoxSizer(wxHORIZONTAL);
    m_english = new wxRadioButton(info->GetStaticBox(), IdEnglish, _("English"),
                                  wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_metric = new wxRadioButton(info->GetStaticBox(), IdMetric, _("Metric"));
    m_english->SetValue(false);
    m_metric->SetValue(false);
    unitsRow->Add(m_english, 0, wxALL, 5);
    unitsRow->Add(m_metric, 0, wxALL, 5);
    info->Add(unitsRow, 0, wxEXPAND, 0);
    generalRow->Add(info, 1, wxALL, 5);
    general->SetSizer(generalRow);

    // Metrics.
    wxPanel *metrics = AddPage(m_notebook, 10320, _("Metrics"));
    wxFlexGridSizer *metricsLeft = TwoColumnGrid();
    wxFlexGridSizer *metricsRight = TwoColumnGrid();
    // An entry's position is the number stored in the map, so new entries belong at the end and
    // the present ones must keep their order: Left is 0, Center 1, Right 2.
    const wxArrayString horizontal =
        Translated({wxTRANSLATE("Left"), wxTRANSLATE("Center"), wxTRANSLATE("Right")});
    AddChoice(metrics, metricsLeft, _("Horizontal Alignment:"), IdHorizontalAlignment, horizontal);
    AddChoice(metrics, metricsLeft, _("Vertical Alignment:"), IdVerticalAlignment,
              Translated({wxTRANSLATE("Top"), wxTRANSLATE("Center"), wxTRANSLATE("Bottom")}));
    AddSpin(metrics, metricsLeft, _("Cursor Size:"), IdCursorSize);
    AddText(metrics, metricsLeft, _("Minimum Value:"), IdMinimumValue);
    AddText(metrics, metricsLeft, _("Median Value:"), IdMedianValue);
    AddText(metrics, metricsLeft, _("Maximum Value:"), IdMaximumValue);
    AddText(metrics, metricsLeft, _("Cell Value Format String:"), IdCellFormat);
    AddColour(metrics, metricsRight, _("Background Color:"), IdBackgroundColour,
              IdPickBackgroundColour);
    AddColour(metrics, metricsRight, _("Grid Text Color:"), IdGridTextColour, IdPickGridTextColour);
    AddColour(metrics, metricsRight, _("Empty Cell Color:"), IdEmptyCellColour,
              IdPickEmptyCellColour);
    AddColour(metrics, metricsRight, _("Minimum Value Color:"), IdMinimumColour,
              IdPickMinimumColour);
    AddColour(metrics, metricsRight, _("Median Value Color:"), IdMedianColour, IdPickMedianColour);
    AddColour(metrics, metricsRight, _("Maximum Value Color:"), IdMaximumColour,
              IdPickMaximumColour);
    // Seven entries, stored as 0 to 6: Cell Count is 0, Range 5, Standard Deviation 6.
    AddChoice(metrics, metricsRight, _("Show Value Type:"), IdShowValueType,
              Translated({wxTRANSLATE("Cell Count"), wxTRANSLATE("Last Value"),
                          wxTRANSLATE("Average Value"), wxTRANSLATE("Minimum Value"),
                          wxTRANSLATE("Maximum Value"), wxTRANSLATE("Range"),
                          wxTRANSLATE("Standard Deviation")}));
    TwoGridPage(metrics, metricsLeft, metricsRight);

    wxArrayString multipliers;
    for (const char *m : kMultipliers)
        multipliers.Add(wxGetTranslation(m));
    // Columns and rows.
    const struct {
        int page;
        const char *title;
        const char *count;
        const char *size;
        // Held by position: count, size, format, minimum, maximum, multiplier. The loop below
        // reads them as ids[0] to ids[5], so both table rows must keep this order.
        int ids[6];
    } axes[] = {{10321, wxTRANSLATE("Columns"), wxTRANSLATE("Column Count:"),
                 wxTRANSLATE("Column Size:"),
                 {IdColumnCount, IdColumnSize, IdColumnFormat, IdColumnMinimum, IdColumnMaximum,
                  IdColumnMultiplier}},
                {10322, wxTRANSLATE("Rows"), wxTRANSLATE("Row Count:"), wxTRANSLATE("Row Size:"),
                 {IdRowCount, IdRowSize, IdRowFormat, IdRowMinimum, IdRowMaximum,
                  IdRowMultiplier}}};
    for (const auto &axis : axes) {
        wxPanel *page = AddPage(m_notebook, axis.page, wxGetTranslation(axis.title));
        wxFlexGridSizer *l = TwoColumnGrid();
        wxFlexGridSizer *r = TwoColumnGrid();
        AddSpin(page, l, wxGetTranslation(axis.count), axis.ids[0]);
        AddSpin(page, l, wxGetTranslation(axis.size), axis.ids[1]);
        AddText(page, l, _("Label Format String:"), axis.ids[2]);
        AddText(page, r, _("Minimum Range:"), axis.ids[3]);
        AddText(page, r, _("Maximum Range:"), axis.ids[4]);
        AddChoice(page, r, _("Multiplier:"), axis.ids[5], multipliers);
        TwoGridPage(page, l, r);
    }

    auto *previewBox = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 here against 0 for the notebook: height gained by enlarging the dialog goes to
    // the preview.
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
    // Realize puts the two buttons in the platform's usual order. The event table has no entries
    // for them, so wxDialog's own handling closes the dialog.
    auto *okCancel = new wxStdDialogButtonSizer;
    okCancel->AddButton(new wxButton(this, wxID_OK, _("OK")));
    okCancel->AddButton(new wxButton(this, wxID_CANCEL, _("Cancel")));
    okCancel->Realize();
    buttons->Add(okCancel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

// Works before Create as well: with no controls there the update functions find nothing to fill,
// and Create shows the stored map later.
void MapSettingsDialog::SetMap(const DashboardMap &map)
{
    m_map = map;
    UpdateControls();
}

// --- Showing the working copy ---

void MapSettingsDialog::UpdateControls()
{
    UpdateParameterPage();
    UpdateMetricsPage();
    UpdateColumnsPage();
    UpdateRowsPage();
    UpdatePreview();
}

// Returns a reference into m_map, so assigning through it edits the working copy. With no list
// yet, or no row selected (-1), the result is the column parameter.
DashboardParameter &MapSettingsDialog::SelectedParameter()
{
    DashboardMapInfo &info = m_map.GetInfo();
    switch (m_parameterList ? m_parameterList->GetSelection() : 0) {
    case 1:
        return info.row_pid;
    case 2:
        return info.cell_value_pid;
    default:
        return info.column_pid;
    }
}

void MapSettingsDialog::UpdateParameterPage()
{
    if (!m_pid)
        return;
    const DashboardParameter &parameter = SelectedParameter();
    // ChangeValue, unlike SetValue, raises no text event; otherwise this function and OnPidText
    // would call each other in turn.
    m_pid->ChangeValue(parameter.uniqueId);
    // 1 stands for English, and any other value shows as Metric; OnUnitSystem stores by the same
    // rule.
    const bool english = GetDashboardParameterUnitSystem(parameter) == 1;
    m_english->SetValue(english);
    m_metric->SetValue(!english);
    UpdatePreview();
}

namespace {

// FindWindow searches the dialog and the windows at all levels in it. The cast yields null for an
// absent id as well as for a control of another type, so callers have one thing to test.
template <typename Control>
Control *Find(wxWindow *dialog, int id)
{
    return dynamic_cast<Control *>(dialog->FindWindow(id));
}

// Stored indexes come from files too: one that names no entry selects none.
void ShowIndex(wxWindow *dialog, int id, int32_t index)
{
    auto *choice = Find<wxChoice>(dialog, id);
    if (!choice)
        return;
    // The lower bound is tested before the cast to unsigned. With three entries, 2 selects the
    // last, while 3 and -1 clear the choice.
    const bool entry = index >= 0 && static_cast<unsigned>(index) < choice->GetCount();
    choice->SetSelection(entry ? index : wxNOT_FOUND);
}

void ShowColour(wxWindow *dialog, int id, const wxColour &colour)
{
    if (auto *field = Find<wxTextCtrl>(dialog, id)) {
        field->SetBackgroundColour(colour);
        field->Refresh();
    }
}

// Selects the entry by its text, so 100 finds the third entry. A number not on the list, such as
// 50, leaves the selection as it was. With no control found, -1 equals wxNOT_FOUND and nothing is
// touched.
void ShowMultiplier(wxWindow *dialog, int id, int32_t multiplier)
{
    auto *choice = Find<wxChoice>(dialog, id);
    const int entry = choice ? choice->FindString(wxString::Format(wxS("%d"), multiplier)) : -1;
    if (entry != wxNOT_FOUND)
        choice->SetSelection(entry);
}

} // namespace

void MapSettingsDialog::UpdateMetricsPage()
{
    const DashboardMapInfo &info = m_map.GetInfo();
    ShowIndex(this, IdHorizontalAlignment, info.horizontal_alignment);
    ShowIndex(this, IdVerticalAlignment, info.vertical_alignment);
    if (auto *s = Find<wxSpinCtrl>(this, IdCursorSize))
        s->SetValue(info.cursor_size);
    // The three values pass through ShowNumber, so a refresh can replace typed text by a shorter
    // form; OnNumberText holds back the refresh where that would disturb typing.
    for (const auto &[id, value] : {std::pair{IdMinimumValue, info.minimum_value},
                                    std::pair{IdMedianValue, info.median_value},
                                    std::pair{IdMaximumValue, info.maximum_value}}) {
        if (auto *t = Find<wxTextCtrl>(this, id))
            t->ChangeValue(ShowNumber(value));
    }
    ShowIndex(this, IdShowValueType, info.show_value_type);
    if (auto *t = Find<wxTextCtrl>(this, IdCellFormat))
        t->ChangeValue(info.cell_value_format_string);
    ShowColour(this, IdBackgroundColour, info.background_color);
    ShowColour(this, IdGridTextColour, info.grid_text_color);
    ShowColour(this, IdEmptyCellColour, info.empty_cell_color);
    ShowColour(this, IdMinimumColour, info.minimum_value_color);
    ShowColour(this, IdMedianColour, info.median_value_color);
    ShowColour(this, IdMaximumColour, info.maximum_color);
    UpdatePreview();
}

void MapSettingsDialog::UpdateColumnsPage()
{
    const DashboardMapInfo &info = m_map.GetInfo();
    if (auto *s = Find<wxSpinCtrl>(this, IdColumnCount))
        s->SetValue(info.column_count);
    if (auto *s = Find<wxSpinCtrl>(this, IdColumnSize))
        s->SetValue(info.column_size);
    if (auto *t = Find<wxTextCtrl>(this, IdColumnFormat))
        t->ChangeValue(info.column_label_format_string);
    if (auto *t = Find<wxTextCtrl>(this, IdColumnMinimum))
        t->ChangeValue(ShowNumber(info.column_minimum_range));
    if (auto *t = Find<wxTextCtrl>(this, IdColumnMaximum))
        t->ChangeValue(ShowNumber(info.column_maximum_range));
    ShowMultiplier(this, IdColumnMultiplier, info.column_multiplier);
    UpdatePreview();
}

void MapSettingsDialog::UpdateRowsPage()
{
    const DashboardMapInfo &info = m_map.GetInfo();
    if (auto *s = Find<wxSpinCtrl>(this, IdRowCount))
        s->SetValue(info.row_count);
    if (auto *s = Find<wxSpinCtrl>(this, IdRowSize))
        s->SetValue(info.row_size);
    if (auto *t = Find<wxTextCtrl>(this, IdRowFormat))
        t->ChangeValue(info.row_label_format_string);
    if (auto *t = Find<wxTextCtrl>(this, IdRowMinimum))
        t->ChangeValue(ShowNumber(info.row_minimum_range));
    if (auto *t = Find<wxTextCtrl>(this, IdRowMaximum))
        t->ChangeValue(ShowNumber(info.row_maximum_range));
    ShowMultiplier(this, IdRowMultiplier, info.row_multiplier);
    UpdatePreview();
}

void MapSettingsDialog::UpdatePreview()
{
    // False while the controls are being made and until Create has added the box; the map is then
    // shown by the UpdateControls at the end of Create.
    if (m_preview && m_preview->GetBoxCount() > 0)
        m_preview->SetItemSettings(0, m_map);
}

// Goes from a control's id to the page holding it. An id not listed counts as one of the Metrics
// page, so a new column or row control needs a case here. The handlers of the General page call
// UpdateParameterPage themselves.
void MapSettingsDialog::RefreshPageOf(int id)
{
    switch (id) {
    case IdColumnCount:
    case IdColumnSize:
    case IdColumnFormat:
    case IdColumnMinimum:
    case IdColumnMaximum:
    case IdColumnMultiplier:
        UpdateColumnsPage();
        return;
    case IdRowCount:
    case IdRowSize:
    case IdRowFormat:
    case IdRowMinimum:
    case IdRowMaximum:
    case IdRowMultiplier:
        UpdateRowsPage();
        return;
    default:
        UpdateMetricsPage();
        return;
    }
}

// --- Handlers ---

void MapSettingsDialog::OnParameterSelected(wxCommandEvent &)
{
    UpdateParameterPage();
}

void MapSettingsDialog::OnPidText(wxCommandEvent &)
{
    if (!m_pid)
        return;
    // Each change of the text is stored. The refresh writes the same text back and sets the unit
    // buttons for the id as typed so far.
    SelectedParameter().uniqueId = m_pid->GetValue();
    UpdateParameterPage();
}

void MapSettingsDialog::OnSelectPid(wxCommandEvent &)
{
    // Declared outside the block so that the picker outlives the busy cursor: the cursor covers
    // the building of the dialog and is gone before ShowModal.
    std::unique_ptr<SelectParameterDialog> dialog;
    {
        wxBusyCursor busy;
        dialog = std::make_unique<SelectParameterDialog>(this, wxID_ANY, _("Select Parameter"),
                                                         wxDefaultPosition, wxDefaultSize,
                                                         wxCAPTION | wxSYSTEM_MENU);
    }
    // The picker starts on the selected reference's parameter.
    dialog->SelectUniqueId(SelectedParameter().uniqueId);
    dialog->CentreOnParent();
    if (dialog->ShowModal() == wxID_OK)
        SelectedParameter().uniqueId = dialog->GetSelectedUniqueId();
    UpdateParameterPage();
}

void MapSettingsDialog::OnUnitSystem(wxCommandEvent &event)
{
    // Both radio buttons come here, so the id decides: English passes 1 and Metric 0, matching the
    // test in UpdateParameterPage.
    SelectedParameter().ChooseUnitSystem(event.GetId() == IdEnglish ? 1 : 0);
    UpdateParameterPage();
}

void MapSettingsDialog::OnChoice(wxCommandEvent &event)
{
    DashboardMapInfo &info = m_map.GetInfo();
    // The entry's position is the stored value. Three choices share the handler, and the last
    // branch can take show_value_type because the event table sends no other id here.
    const int index = event.GetSelection();
    if (event.GetId() == IdHorizontalAlignment)
        info.horizontal_alignment = index;
    else if (event.GetId() == IdVerticalAlignment)
        info.vertical_alignment = index;
    else
        info.show_value_type = index;
    UpdateMetricsPage();
}

void MapSettingsDialog::OnMultiplier(wxCommandEvent &event)
{
    // Stores the number on the label, not its position: the third entry stores 100, not 2. A label
    // that does not read as a whole decimal number counts as 1.
    long value = 1;
    if (!event.GetString().ToLong(&value, 10))
        value = 1;
    if (event.GetId() == IdColumnMultiplier)
        m_map.GetInfo().column_multiplier = static_cast<int32_t>(value);
    else
        m_map.GetInfo().row_multiplier = static_cast<int32_t>(value);
    RefreshPageOf(event.GetId());
}

// The one place where a spin's id becomes a field of the map. An unknown id returns before any
// refresh. With showOnPage false the spin's text is left alone and just the preview follows, which
// typing needs.
void MapSettingsDialog::StoreSpin(int id, int value, bool showOnPage)
{
    DashboardMapInfo &info = m_map.GetInfo();
    switch (id) {
    case IdCursorSize:
        info.cursor_size = value;
        break;
    case IdColumnCount:
        info.column_count = value;
        break;
    case IdColumnSize:
        info.column_size = value;
        break;
    case IdRowCount:
        info.row_count = value;
        break;
    case IdRowSize:
        info.row_size = value;
        break;
    default:
        return;
    }
    if (showOnPage)
        RefreshPageOf(id);
    else
        UpdatePreview();
}

void MapSettingsDialog::OnSpin(wxSpinEvent &event)
{
    // Spins raise events while they are being made, before the dialog has them.
    auto *spin = Find<wxSpinCtrl>(this, event.GetId());
    if (!spin || !m_preview)
        return;
    StoreSpin(event.GetId(), spin->GetValue());
}

void MapSettingsDialog::OnSpinText(wxCommandEvent &event)
{
    // Typing is read from the text itself and never written back: asking the spin for its value
    // or showing the stored one would rewrite a half-typed number (nothing after BackSpace, "1"
    // on the way to "12"). Only a whole number in the spin's range is stored.
    auto *spin = Find<wxSpinCtrl>(this, event.GetId());
    if (!spin || !m_preview)
        return;
    long value = 0;
    const wxString text = event.GetString().Strip(wxString::both);
    if (!text.ToLong(&value) || value < spin->GetMin() || value > spin->GetMax())
        return;
    // The test above keeps the value within the spin's limits, so the cast to int loses nothing;
    // false keeps the page from being rewritten.
    StoreSpin(event.GetId(), static_cast<int>(value), false);
}

// Returns a pointer into m_map, or null for an id that is no number field, which makes
// OnNumberText ignore the event.
double *MapSettingsDialog::NumberField(int id)
{
    DashboardMapInfo &info = m_map.GetInfo();
    switch (id) {
    case IdMinimumValue:
        return &info.minimum_value;
    case IdMedianValue:
        return &info.median_value;
    case IdMaximumValue:
        return &info.maximum_value;
    case IdColumnMinimum:
        return &info.column_minimum_range;
    case IdColumnMaximum:
        return &info.column_maximum_range;
    case IdRowMinimum:
        return &info.row_minimum_range;
    case IdRowMaximum:
        return &info.row_maximum_range;
    default:
        return nullptr;
    }
}

wxString *MapSettingsDialog::FormatField(int id)
{
    DashboardMapInfo &info = m_map.GetInfo();
    switch (id) {
    case IdCellFormat:
        return &info.cell_value_format_string;
    case IdColumnFormat:
        return &info.column_label_format_string;
    case IdRowFormat:
        return &info.row_label_format_string;
    default:
        return nullptr;
    }
}

void MapSettingsDialog::OnNumberText(wxCommandEvent &event)
{
    double *field = NumberField(event.GetId());
    auto *text = Find<wxTextCtrl>(this, event.GetId());
    if (!field || !text || !m_preview)
        return;
    const PString typed(text->GetValue());
    double value = 0;
    // Receives the place where parsing stopped. It must be the end of the text, so 12a, which
    // stops at the a, is not stored.
    const char16_t *end = nullptr;
    // The whole text must be one number that a double holds; anything else keeps the value.
    if (typed.IsEmpty() || !CNumberTextToDouble(typed.GetData(), value, &end) || *end != 0)
        return;
    // Also protects half-typed numbers, because the refresh rewrites the field. On the way to 1.5,
    // typing 1 stores 1; the text 1. still means 1, so the function returns and the point stays;
    // 1.5 then differs and is stored.
    if (value == *field)
        return;
    *field = value;
    RefreshPageOf(event.GetId());
}

void MapSettingsDialog::OnFormatText(wxCommandEvent &event)
{
    wxString *field = FormatField(event.GetId());
    auto *text = Find<wxTextCtrl>(this, event.GetId());
    if (!field || !text || !m_preview || text->GetValue() == *field)
        return;
    *field = text->GetValue();
    RefreshPageOf(event.GetId());
}

// Goes from the id of a Pick button, not of its swatch, to the colour in m_map; null for other
// ids.
wxColour *MapSettingsDialog::ColourFieldOfButton(int id)
{
    DashboardMapInfo &info = m_map.GetInfo();
    switch (id) {
    case IdPickBackgroundColour:
        return &info.background_color;
    case IdPickGridTextColour:
        return &info.grid_text_color;
    case IdPickEmptyCellColour:
        return &info.empty_cell_color;
    case IdPickMinimumColour:
        return &info.minimum_value_color;
    case IdPickMedianColour:
        return &info.median_value_color;
    case IdPickMaximumColour:
        return &info.maximum_color;
    default:
        return nullptr;
    }
}

void MapSettingsDialog::OnPickColour(wxCommandEvent &event)
{
    wxColour *field = ColourFieldOfButton(event.GetId());
    if (!field)
        return;
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(*field);
    wxColourDialog dialog(this, &data);
    // OK writes through the pointer straight into m_map; Cancel leaves the colour alone. All six
    // swatches are on the Metrics page, so that page is refreshed without going by id.
    if (dialog.ShowModal() == wxID_OK)
        *field = dialog.GetColourData().GetColour();
    UpdateMetricsPage();
}

void MapSettingsDialog::OnLoad(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Load Map"), wxString(), wxString(),
                        wxGetTranslation(kTemplateWildcard), wxFD_OPEN);
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    // Read into a map of its own, so a file that fails to load leaves m_map untouched. On success
    // SetMap takes over the whole map, the three parameters included.
    DashboardMap loaded;
    if (!LoadDashboardTemplate(path, kTemplateRoot,
                               [&loaded](TiXmlElement *root) { loaded.ReadXml(root); })) {
        ShowError(this, _("Invalid virtual map template file!"));
        return;
    }
    SetMap(loaded);
}

void MapSettingsDialog::OnSaveAs(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Save Map"), wxString(), wxString(),
                        wxGetTranslation(kTemplateWildcard), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    // WriteXml works on a copy, so writing cannot alter the map being edited.
    DashboardMap copy(m_map);
    if (!SaveDashboardTemplate(path, kTemplateRoot,
                               [&copy](TiXmlElement *root) { copy.WriteXml(root); }))
        ShowError(this, _("Error saving virtual map template file!"));
}

void MapSettingsDialog::OnReset(wxCommandEvent &)
{
    const int answer =
        wxMessageBox(_("Are you sure you want to reset this map back to the defaults?"),
                     _("Confirm"), wxYES_NO | wxICON_QUESTION | wxCENTRE, this);
    // Any answer but Yes keeps the map. A newly made DashboardMap carries the defaults and
    // replaces the whole working copy, the three parameters included.
    if (answer == wxYES)
        SetMap(DashboardMap());
}
