/*
 * Edits a copy of a graph on five notebook pages and shows each change at once in a preview
 * dashboard. The handlers write into m_graph, and the list on a page decides which line, grid,
 * text area or axis they write to. They then refresh the page that owns the control, which fills
 * its controls from m_graph again and hands the graph to the preview. Create has to build the
 * controls, bind the events, prepare the preview and select the first list rows in that order
 * before the first refresh. Loading a template and resetting replace the whole copy through
 * SetGraph.
 */
#include "brevik/dashboards/graphsettingsdialog.h"

#include <cmath>
#include <memory>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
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
#include "base/text/pstring.h"
#include "brevik/dashboards/colordialogrunner.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/graphtemplatefile.h"
#include "brevik/pages/contentfit.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/vehicles/selectparameterdialog.h"

// The macro creates the dialog by class name and therefore needs the default constructor; Create
// then has to be called separately.
wxIMPLEMENT_DYNAMIC_CLASS(GraphSettingsDialog, wxDialog);

namespace {

// One id for all the static labels made here. No handler is bound to it, so the labels need not be
// told apart.
constexpr int kStaticId = 5105;
constexpr int kBorder = 5;
// Used both as the smallest client size of the preview and as the size of its one box, so the
// whole box fits into the view.
const wxSize kPreviewBoxSize(300, 225);

// Pairs the text of a pen style with the code a graph stores. The text is only marked for
// translation here and is translated when shown or compared, since the table is filled before a
// language can be chosen. The first entry is the fallback for an unknown text or code.
struct PenStyleName
{
    const char *text;
    int32_t style;
};

// In the order a choice is filled.
constexpr PenStyleName kPenStyles[] = {
    {wxTRANSLATE("Solid"), 100},
    {wxTRANSLATE("Dotted"), 101},
    {wxTRANSLATE("Long Dash"), 102},
    {wxTRANSLATE("Short Dash"), 103},
    {wxTRANSLATE("Dot Dash"), 104},
    {wxTRANSLATE("Backward Diagonal Hatch"), 111},
    {wxTRANSLATE("Cross Diagonal Hatch"), 112},
    {wxTRANSLATE("Forward Diagonal Hatch"), 113},
    {wxTRANSLATE("Cross Hatch"), 114},
    {wxTRANSLATE("Horizontal Hatch"), 115},
    {wxTRANSLATE("Vertical Hatch"), 116},
};

// The position in this list is the number stored as the marker type, so entries must not be
// reordered: "Circle" is stored as 3.
const char *const kMarkerTypes[] = {wxTRANSLATE("Square"),   wxTRANSLATE("Diamond"),
                                    wxTRANSLATE("Triangle"), wxTRANSLATE("Circle"),
                                    wxTRANSLATE("Horizontal Line"), wxTRANSLATE("Vertical Line")};

// Justification codes shared by both directions.
constexpr int32_t kJustifyLeft = 0;
constexpr int32_t kJustifyRight = 1;
constexpr int32_t kJustifyTop = 2;
constexpr int32_t kJustifyBottom = 3;
// The codes are not the positions in the combo boxes: "Bottom" is code 3 but entry 1. OnJustify
// and RefreshTextAreasPage translate between them, and both treat whatever they do not recognise
// as centered.
constexpr int32_t kJustifyCenter = 4;

// The spin controls' ranges; every other spin control goes from 0 to 100.
constexpr int kPercentMax = 100;
// The zoom is shown in hundredths, so 1000 in the control stands for a factor of 10.
constexpr int kZoomMax = 1000;
constexpr int kMinDigitsMax = 10;
constexpr int kRotationMax = 360;

// The toolkit's old font codes that dashboard fonts store.
constexpr int32_t kStyleNormal = 90;
constexpr int32_t kStyleItalic = 93;
constexpr int32_t kStyleSlant = 94;
// Normal style and normal weight share the value 90 but are kept in separate fields, so a code
// means something only together with its field.
constexpr int32_t kWeightNormal = 90;
constexpr int32_t kWeightLight = 91;
constexpr int32_t kWeightBold = 92;
// What the sample box shows for a size the toolkit cannot make.
constexpr int32_t kLargestSampleSize = 200;

// Builds a font for display and as the start of the font dialog; the stored font is not changed.
// Unknown style or weight codes become normal, and a size of 0, a negative one or one above 200
// becomes the system's normal size.
wxFont MakeSampleFont(const DashboardFont &font)
{
    int size = font.fontSize;
    if (size <= 0 || size > kLargestSampleSize)
        size = wxNORMAL_FONT->GetPointSize();
    const wxFontStyle style = font.fontStyle == kStyleItalic  ? wxFONTSTYLE_ITALIC
                              : font.fontStyle == kStyleSlant ? wxFONTSTYLE_SLANT
                                                              : wxFONTSTYLE_NORMAL;
    const wxFontWeight weight = font.fontWeight == kWeightLight  ? wxFONTWEIGHT_LIGHT
                                : font.fontWeight == kWeightBold ? wxFONTWEIGHT_BOLD
                                                                 : wxFONTWEIGHT_NORMAL;
    return wxFont(size, wxFONTFAMILY_DEFAULT, style, weight, font.isUnderline, font.faceName);
}

// The way back from MakeSampleFont. A toolkit font can have more weights than the three stored
// codes, so some detail is lost: 300 becomes light, 400 and 500 normal, 600 bold.
void StoreChosenFont(const wxFont &chosen, DashboardFont &font)
{
    font.faceName = chosen.GetFaceName();
    font.fontSize = chosen.GetPointSize();
    switch (chosen.GetStyle()) {
    case wxFONTSTYLE_ITALIC:
        font.fontStyle = kStyleItalic;
        break;
    case wxFONTSTYLE_SLANT:
        font.fontStyle = kStyleSlant;
        break;
    default:
        font.fontStyle = kStyleNormal;
        break;
    }
    const int weight = chosen.GetNumericWeight();
    font.fontWeight = weight < wxFONTWEIGHT_NORMAL ? kWeightLight
                      : weight > wxFONTWEIGHT_MEDIUM ? kWeightBold
                                                     : kWeightNormal;
    font.isUnderline = chosen.GetUnderlined();
}

// A stored real number as a whole number inside a spin control's range, its fraction cut off.
int WholeInRange(double value, int maximum)
{
    // Written as a negation so that NaN lands here too; converting NaN to int would be undefined.
    if (!(value > 0))
        return 0;
    // Tested before the cast, so a value too large for an int is never converted. With a maximum
    // of 100, 250 gives 100 and 42.9 gives 42.
    if (value >= maximum)
        return maximum;
    return static_cast<int>(value);
}

// Shows a number in C form, leaving a text that already reads as the value alone so that a
// number being typed keeps its form.
void ShowNumber(wxTextCtrl *text, double value)
{
    double shown = 0;
    // With 1.5 stored, a typed "1.50" reads as the same value and is left as it is. Rewriting it
    // after each key would drop the zero before the user could type the next digit.
    if (CNumberTextToDouble(PString(text->GetValue()).GetData(), shown, nullptr) && shown == value)
        return;
    PString out;
    // The format gives six significant digits, so 0.1234567 is shown as 0.123457; showing it does
    // not touch the stored number.
    if (!FormatCNumber(out, u"%g", value))
        return;
    // ChangeValue sends no text event, unlike SetValue, so a refresh does not come back through
    // OnRangeText and store the rounded text.
    text->ChangeValue(out.ToWxString());
}

// Leaves an equal text alone, because replacing it would move the insertion point while the user
// is typing. ChangeValue keeps a refresh from calling the text handlers again.
void ShowText(wxTextCtrl *text, const wxString &value)
{
    if (text->GetValue() != value)
        text->ChangeValue(value);
}

// The color is shown as the background of a text field without text; the refresh asks for the
// repaint that makes it visible.
void ShowSwatch(wxTextCtrl *swatch, const wxColour &colour)
{
    swatch->SetBackgroundColour(colour);
    swatch->Refresh();
}

// Fills two cells, the label and its control, so the grid must have two columns and stand at the
// start of a row. The flags are joined with the border flag; passing 0 leaves the control at its
// own size.
wxSizer *Labelled(wxWindow *parent, wxFlexGridSizer *grid, const wxString &label, wxWindow *control,
                  int flags = wxEXPAND)
{
    grid->Add(new wxStaticText(parent, kStaticId, label), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    grid->Add(control, 0, flags | wxALL, kBorder);
    return grid;
}

// These tests go by ranges of ids, so they depend on the order in which the class numbers its
// controls. A new control needs an id inside the range of its page, or RefreshPageOf will take it
// for one of the axis page.
bool IsGeneralControl(int id)
{
    return (id >= GraphSettingsDialog::kParameterListId && id <= GraphSettingsDialog::kMetricId) ||
           (id >= GraphSettingsDialog::kLineActiveId && id <= GraphSettingsDialog::kMarkerSizeId);
}

bool IsMetricsControl(int id)
{
    return id >= GraphSettingsDialog::kBackgroundSwatchId &&
           id <= GraphSettingsDialog::kHighlighterWidthId;
}

bool IsGridControl(int id)
{
    return id >= GraphSettingsDialog::kGridListId && id <= GraphSettingsDialog::kGridStyleId;
}

// The rotation control has an id outside the page's range and is named separately. The handlers
// also use this test to decide whether a selected text area is required, not only which page to
// refresh.
bool IsTextAreaControl(int id)
{
    return (id >= GraphSettingsDialog::kTextListId && id <= GraphSettingsDialog::kTextHeightId) ||
           id == GraphSettingsDialog::kRotationId;
}

} // namespace

// Leaves the dialog without a window or controls until Create is called.
GraphSettingsDialog::GraphSettingsDialog() = default;

GraphSettingsDialog::GraphSettingsDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                                         const wxPoint &position, const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
}

// The second step of construction, also used by the full constructor. The order matters: sizes are
// fitted when the controls exist, and the pages are filled when the preview has its item and the
// lists have a selection.
bool GraphSettingsDialog::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                                 const wxPoint &position, const wxSize &size, long style)
{
    // Keeps command events of the dialog's controls from travelling on to the parent window, where
    // the same ids could mean something else.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, title, position, size, style, wxS("dialog"));
    CreateControls();
    // Bound after the controls are made, so events sent while they are being built do not reach
    // these handlers.
    BindEvents();
    if (GetSizer()) {
        GetSizer()->Fit(this);
        // Makes the fitted size the smallest one, so the user can enlarge the dialog but not cut
        // off its controls.
        GetSizer()->SetSizeHints(this);
    }
    Centre(wxBOTH);
    PreparePreview();
    // Selecting a row from code sends no event, so the handlers do not run here and the pages are
    // filled explicitly afterwards.
    m_parameterList->SetSelection(0);
    m_gridList->SetSelection(0);
    m_textList->SetSelection(0);
    m_axisList->SetSelection(0);
    RefreshAllPages();
    return true;
}

// Starts at 0 with a range from 0 to the maximum; the value does not wrap round at the ends.
wxSpinCtrl *GraphSettingsDialog::MakeSpin(wxWindow *parent, int id, int maximum)
{
    return new wxSpinCtrl(parent, id, wxS("0"), wxDefaultPosition, wxDefaultSize,
                          wxSP_ARROW_KEYS, 0, maximum, 0);
}

// Makes an empty text field that only serves to show a color. ShowSwatch paints it, and the button
// beside it opens the color dialog.
wxTextCtrl *GraphSettingsDialog::MakeSwatch(wxWindow *parent, int id, bool readOnly)
{
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(40, -1),
                          readOnly ? wxTE_READONLY : 0);
}

// Stacks the notebook, the preview and the button row. Only the preview has a stretch factor, so
// extra height goes to it while the pages keep theirs.
void GraphSettingsDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto *notebookSizer = new wxBoxSizer(wxVERTICAL);
    top->Add(notebookSizer, 0, wxEXPAND | wxALL, kBorder);
    // The notebook has to exist before the page functions run, since each of them makes its panel
    // as a child of it.
    m_notebook = new wxNotebook(this, kNotebookId, wxDefaultPosition, wxDefaultSize, wxNB_TOP);
    notebookSizer->Add(m_notebook, 0, wxEXPAND | wxALL, kBorder);
    m_notebook->AddPage(CreateGeneralPage(), _("General"));
    m_notebook->AddPage(CreateMetricsPage(), _("Metrics"));
    m_notebook->AddPage(CreateGridLinesPage(), _("Grid Lines"));
    // OnPageChanged recognises this page by its label, so the text here and the one compared there
    // must stay the same.
    m_notebook->AddPage(CreateTextAreasPage(), _("Text Areas"));
    m_notebook->AddPage(CreateAxisInfoPage(), _("Axis Info"));

    auto *previewSizer = new wxBoxSizer(wxVERTICAL);
    top->Add(previewSizer, 1, wxEXPAND | wxALL, kBorder);
    m_preview =
        new DashBoard(this, kPreviewId, wxDefaultPosition, wxSize(100, 100), wxBORDER_SUNKEN);
    // The preview's one box is 300 by 225 pixels: the view is never smaller than that box.
    m_preview->SetMinClientSize(kPreviewBoxSize);
    previewSizer->Add(m_preview, 1, wxEXPAND | wxALL, kBorder);

    auto *buttonRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttonRow, 0, wxEXPAND | wxALL, kBorder);
    auto *templates = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(templates, 1, wxEXPAND | wxALL, kBorder);
    templates->Add(new wxButton(this, kLoadId, _("Load")), 0, wxALL, kBorder);
    templates->Add(new wxButton(this, kSaveAsId, _("Save As")), 0, wxALL, kBorder);
    templates->Add(new wxButton(this, kResetId, _("Reset")), 0, wxALL, kBorder);
    auto *buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("Cancel")));
    // Puts the buttons in the order the platform expects, so it has to come after both have been
    // added.
    buttons->Realize();
    buttonRow->Add(buttons, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
}

// Three columns side by side: the list of parameter slots, the line settings and the marker
// settings. The controls show the slot selected in the list, and RefreshGeneralPage fills them.
wxPanel *GraphSettingsDialog::CreateGeneralPage()
{
    auto *page = new wxPanel(m_notebook, kGeneralPageId, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL);
    auto *pageSizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(pageSizer);
    auto *box = new wxStaticBoxSizer(wxHORIZONTAL, page, _("Parameter Info"));
    pageSizer->Add(box, 1, wxEXPAND | wxALL, 10);
    // The controls are made as children of the static box and not of the page, which is how
    // wxWidgets wants the contents of a static box sizer.
    wxWindow *parent = box->GetStaticBox();

    wxArrayString slots;
    for (int i = 0; i < GraphInfo::kParameterCount; ++i)
        slots.Add(wxString::Format(_("Parameter %d"), i + 1));
    m_parameterList = new wxListBox(parent, kParameterListId, wxDefaultPosition, wxDefaultSize,
                                    slots, wxLB_SINGLE);
    FitListBoxToRows(m_parameterList, GraphInfo::kParameterCount);
    // At the box's top, level with the settings of the chosen slot, not floating in their middle.
    box->Add(m_parameterList, 0, wxALIGN_TOP | wxALL, kBorder);

    auto *middle = new wxFlexGridSizer(2);
    middle->AddGrowableCol(1);
    box->Add(middle, 1, wxEXPAND | wxALL, kBorder);
    m_lineActive = new wxCheckBox(parent, kLineActiveId, _("Active"));
    // The grid fills its cells from left to right, so a control without a label needs an empty
    // cell before it. Without the spacer it would slip into the label column and shift every later
    // row.
    middle->AddSpacer(0);
    middle->Add(m_lineActive, 0, wxALL, kBorder);
    m_pid = new wxTextCtrl(parent, kPidTextId, wxString(), wxDefaultPosition, wxSize(150, -1));
    Labelled(parent, middle, _("PID:"), m_pid);
    m_selectPid = new wxButton(parent, kSelectPidId, _("Select &PID"));
    middle->AddSpacer(0);
    middle->Add(m_selectPid, 0, wxALL, kBorder);
    auto *units = new wxBoxSizer(wxHORIZONTAL);
    // The group flag starts a new radio group, which the metric button joins because it is made
    // right after it. A radio button made between the two would end up in the same group.
    m_english = new wxRadioButton(parent, kEnglishId, _("English"), wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
    m_metric = new wxRadioButton(parent, kMetricId, _("Metric"));
    units->Add(m_english, 0, wxALL, kBorder);
    units->Add(m_metric, 0, wxALL, kBorder);
    middle->AddSpacer(0);
    middle->Add(units, 0, wxALL, kBorder);
    auto *lineColor = new wxBoxSizer(wxHORIZONTAL);
    m_lineSwatch = MakeSwatch(parent, kLineSwatchId, true);
    lineColor->Add(m_lineSwatch, 1, wxEXPAND | wxALL, kBorder);
    lineColor->Add(new wxButton(parent, kLinePickId, _("Pick Color")), 0, wxALL, kBorder);
    // Added by hand because Labelled takes a single window, while this cell holds a sizer with the
    // swatch and its button.
    middle->Add(new wxStaticText(parent, kStaticId, _("Line Color:")), 0,
                wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    middle->Add(lineColor, 0, wxEXPAND | wxALL, kBorder);
    m_lineWidth = MakeSpin(parent, kLineWidthId, kPercentMax);
    Labelled(parent, middle, _("Line Width:"), m_lineWidth);
    wxArrayString styles;
    for (const PenStyleName &style : kPenStyles)
        styles.Add(wxGetTranslation(style.text));
    // The entries are the translated texts of the pen style table. GetPenStyle and SelectPenStyle
    // find an entry by its text, so its position is never stored.
    m_lineStyle = new wxChoice(parent, kLineStyleId, wxDefaultPosition, wxDefaultSize, styles);
    Labelled(parent, middle, _("Line Style:"), m_lineStyle);

    auto *right = new wxFlexGridSizer(2);
    right->AddGrowableCol(1);
    box->Add(right, 1, wxEXPAND | wxALL, kBorder);
    m_showMarker = new wxCheckBox(parent, kShowMarkerId, _("Show Marker"));
    right->AddSpacer(0);
    right->Add(m_showMarker, 0, wxALL, kBorder);
    wxArrayString markers;
    for (const char *marker : kMarkerTypes)
        markers.Add(wxGetTranslation(marker));
    // Here the position of the entry is stored as it is, unlike with the pen styles.
    m_markerType = new wxChoice(parent, kMarkerTypeId, wxDefaultPosition, wxDefaultSize, markers);
    Labelled(parent, right, _("Marker Type:"), m_markerType);
    auto *markerColor = new wxBoxSizer(wxHORIZONTAL);
    m_markerSwatch = MakeSwatch(parent, kMarkerSwatchId, false);
    markerColor->Add(m_markerSwatch, 1, wxEXPAND | wxALL, kBorder);
    markerColor->Add(new wxButton(parent, kMarkerPickId, _("Pick Color")), 0, wxALL, kBorder);
    right->Add(new wxStaticText(parent, kStaticId, _("Marker Color:")), 0,
               wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    right->Add(markerColor, 0, wxEXPAND | wxALL, kBorder);
    m_markerSize = MakeSpin(parent, kMarkerSizeId, kPercentMax);
    Labelled(parent, right, _("Marker Size:"), m_markerSize);
    return page;
}

// Holds the settings that belong to the graph as a whole, so this page has no list and its
// handlers write to the graph info directly.
wxPanel *GraphSettingsDialog::CreateMetricsPage()
{
    auto *page = new wxPanel(m_notebook, kMetricsPageId, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL);
    auto *pageSizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(pageSizer);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    pageSizer->Add(row, 0, wxEXPAND | wxALL, kBorder);

    auto *colors = new wxStaticBoxSizer(wxVERTICAL, page, _("Colors"));
    row->Add(colors, 1, wxEXPAND | wxALL, kBorder);
    wxWindow *colorParent = colors->GetStaticBox();
    auto *colorGrid = new wxFlexGridSizer(3);
    colors->Add(colorGrid, 0, wxALL, kBorder);
    // One row of the color table: the label, the two ids and the place of the member that receives
    // the new field. The pointer to the member lets the loop below both create the control and
    // store it for RefreshMetricsPage.
    struct SwatchRow
    {
        const wxString label;
        int swatchId;
        int pickId;
        bool readOnly;
        wxTextCtrl **swatch;
    };
    const SwatchRow swatches[] = {
        {_("Background Color:"), kBackgroundSwatchId, kBackgroundPickId, true, &m_backgroundSwatch},
        {_("Graph Area Color:"), kAreaSwatchId, kAreaPickId, false, &m_areaSwatch},
        {_("Graph Outline Color:"), kOutlineSwatchId, kOutlinePickId, false, &m_outlineSwatch},
    };
    for (const SwatchRow &s : swatches) {
        colorGrid->Add(new wxStaticText(colorParent, kStaticId, s.label), 0,
                       wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
        *s.swatch = MakeSwatch(colorParent, s.swatchId, s.readOnly);
        colorGrid->Add(*s.swatch, 0, wxALL, kBorder);
        colorGrid->Add(new wxButton(colorParent, s.pickId, _("Pick Color")), 0, wxALL, kBorder);
    }
    // This row uses two of the three columns. That works without a spacer only because it is the
    // last row of the grid.
    m_outlineWidth = MakeSpin(colorParent, kOutlineWidthId, kPercentMax);
    colorGrid->Add(new wxStaticText(colorParent, kStaticId, _("Outline Width:")), 0,
                   wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    colorGrid->Add(m_outlineWidth, 0, wxALL, kBorder);

    auto *area = new wxStaticBoxSizer(wxVERTICAL, page, _("Graph Area"));
    row->Add(area, 0, wxEXPAND | wxALL, kBorder);
    wxWindow *areaParent = area->GetStaticBox();
    auto *areaGrid = new wxFlexGridSizer(2);
    area->Add(areaGrid, 0, wxALL, kBorder);
    // The four values are percentages, each from 0 to 100 on its own; nothing here limits the sum
    // of left and width or of top and height.
    m_areaLeft = MakeSpin(areaParent, kAreaLeftId, kPercentMax);
    m_areaTop = MakeSpin(areaParent, kAreaTopId, kPercentMax);
    m_areaWidth = MakeSpin(areaParent, kAreaWidthId, kPercentMax);
    m_areaHeight = MakeSpin(areaParent, kAreaHeightId, kPercentMax);
    Labelled(areaParent, areaGrid, _("Left:"), m_areaLeft, wxALIGN_CENTER);
    Labelled(areaParent, areaGrid, _("Top:"), m_areaTop, wxALIGN_CENTER);
    Labelled(areaParent, areaGrid, _("Width:"), m_areaWidth, wxALIGN_CENTER);
    Labelled(areaParent, areaGrid, _("Height:"), m_areaHeight, wxALIGN_CENTER);

    auto *metrics = new wxStaticBoxSizer(wxHORIZONTAL, page, _("Metrics"));
    pageSizer->Add(metrics, 0, wxEXPAND | wxALL, kBorder);
    wxWindow *metricsParent = metrics->GetStaticBox();
    m_zoom = MakeSpin(metricsParent, kZoomId, kZoomMax);
    m_showHighlighter = new wxCheckBox(metricsParent, kShowHighlighterId, _("Show Highlighter"));
    m_highlighterWidth = MakeSpin(metricsParent, kHighlighterWidthId, kPercentMax);
    metrics->Add(new wxStaticText(metricsParent, kStaticId, _("Zoom Factor:")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    metrics->Add(m_zoom, 0, wxALL, kBorder);
    metrics->Add(m_showHighlighter, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    metrics->Add(new wxStaticText(metricsParent, kStaticId, _("Highlighter Width:")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    metrics->Add(m_highlighterWidth, 0, wxALL, kBorder);
    return page;
}

// The list chooses between the two sets of grid lines, and the same four controls show whichever
// is selected.
wxPanel *GraphSettingsDialog::CreateGridLinesPage()
{
    auto *page = new wxPanel(m_notebook, kGridPageId, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL);
    auto *pageSizer = new wxBoxSizer(wxHORIZONTAL);
    page->SetSizer(pageSizer);
    auto *left = new wxBoxSizer(wxVERTICAL);
    pageSizer->Add(left, 1, wxEXPAND | wxALL, kBorder);
    left->Add(new wxStaticText(page, kStaticId, _("Grid Lines:")), 0, wxALL, kBorder);
    wxArrayString sets;
    // Entry 0 has to stay the horizontal set, since GetSelectedGridLines goes by the position.
    sets.Add(_("Horizontal"));
    sets.Add(_("Vertical"));
    m_gridList = new wxListBox(page, kGridListId, wxDefaultPosition, wxDefaultSize, sets,
                               wxLB_SINGLE);
    left->Add(m_gridList, 1, wxEXPAND | wxALL, kBorder);

    auto *grid = new wxFlexGridSizer(2);
    pageSizer->Add(grid, 0, wxALL, kBorder);
    m_gridCount = MakeSpin(page, kGridCountId, kPercentMax);
    Labelled(page, grid, _("Count:"), m_gridCount, 0);
    auto *color = new wxBoxSizer(wxHORIZONTAL);
    m_gridSwatch = MakeSwatch(page, kGridSwatchId, true);
    color->Add(m_gridSwatch, 0, wxALL, kBorder);
    color->Add(new wxButton(page, kGridPickId, _("Pick Color")), 0, wxALL, kBorder);
    grid->Add(new wxStaticText(page, kStaticId, _("Color:")), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    grid->Add(color, 0, wxALL, kBorder);
    m_gridWidth = MakeSpin(page, kGridWidthId, kPercentMax);
    Labelled(page, grid, _("Width:"), m_gridWidth, 0);
    wxArrayString styles;
    for (const PenStyleName &style : kPenStyles)
        styles.Add(wxGetTranslation(style.text));
    m_gridStyle = new wxChoice(page, kGridStyleId, wxDefaultPosition, wxDefaultSize, styles);
    Labelled(page, grid, _("Style:"), m_gridStyle, 0);
    return page;
}

// The list names every text area of the graph, and the controls beside it show the selected one.
// Highlight All is the exception: it belongs to the whole graph and not to an area.
wxPanel *GraphSettingsDialog::CreateTextAreasPage()
{
    auto *page = new wxPanel(m_notebook, kTextPageId, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL);
    auto *pageSizer = new wxBoxSizer(wxHORIZONTAL);
    page->SetSizer(pageSizer);

    auto *listBox = new wxStaticBoxSizer(wxVERTICAL, page, _("Text Area List"));
    pageSizer->Add(listBox, 1, wxEXPAND | wxALL, kBorder);
    wxWindow *listParent = listBox->GetStaticBox();
    wxArrayString areas;
    areas.Add(_("X-Axis Tick Labels"));
    // The order is the X axis first, then each group with all its parameters. With N parameters,
    // "Title PID2" is entry 1 + N + 1. GetSelectedTextArea passes this position on to TextAreaAt
    // unchanged, so the labels must follow the order used there.
    const wxString groups[] = {_("Y-Axis Tick Labels PID%d"), _("Title PID%d"), _("Units PID%d"),
                               _("Value PID%d")};
    // The group texts are format strings, so a translation has to keep the "%d" that receives the
    // parameter number.
    for (const wxString &group : groups)
        for (int i = 1; i <= GraphInfo::kParameterCount; ++i)
            areas.Add(wxString::Format(group, i));
    m_textList = new wxListBox(listParent, kTextListId, wxDefaultPosition, wxDefaultSize, areas,
                               wxLB_SINGLE);
    listBox->Add(m_textList, 1, wxEXPAND | wxALL, kBorder);
    m_textVisible = new wxCheckBox(listParent, kTextVisibleId, _("Visible"));
    listBox->Add(m_textVisible, 0, wxALL, kBorder);
    m_highlightAll = new wxCheckBox(listParent, kHighlightAllId, _("Highlight All"));
    listBox->Add(m_highlightAll, 0, wxALL, kBorder);

    auto *column = new wxBoxSizer(wxVERTICAL);
    pageSizer->Add(column, 0, wxEXPAND | wxALL, kBorder);
    auto *fonts = new wxStaticBoxSizer(wxVERTICAL, page, _("Font and Colors"));
    column->Add(fonts, 0, wxEXPAND | wxALL, kBorder);
    wxWindow *fontParent = fonts->GetStaticBox();
    // Read-only, because it only demonstrates the font and the colors of the selected area.
    m_sample = new wxTextCtrl(fontParent, kSampleId, _("Sample Text"), wxDefaultPosition,
                              wxDefaultSize, wxTE_READONLY | wxTE_CENTRE);
    fonts->Add(m_sample, 1, wxEXPAND | wxALL, kBorder);
    auto *fontButtons = new wxBoxSizer(wxHORIZONTAL);
    fonts->Add(fontButtons, 0, wxALL, kBorder);
    fontButtons->Add(new wxButton(fontParent, kFontId, _("Font")), 0, wxALL, kBorder);
    fontButtons->Add(new wxButton(fontParent, kTextBackgroundId, _("Background Color")), 0,
                     wxALL, kBorder);
    fontButtons->Add(new wxButton(fontParent, kTextColorId, _("Text Color")), 0, wxALL, kBorder);
    auto *fontChecks = new wxBoxSizer(wxHORIZONTAL);
    fonts->Add(fontChecks, 0, wxALL, kBorder);
    m_autoSize = new wxCheckBox(fontParent, kAutoSizeId, _("Auto Size Font"));
    m_transparent = new wxCheckBox(fontParent, kTransparentId, _("Transparent Background"));
    fontChecks->Add(m_autoSize, 0, wxALL, kBorder);
    fontChecks->Add(m_transparent, 0, wxALL, kBorder);

    auto *lower = new wxBoxSizer(wxHORIZONTAL);
    column->Add(lower, 0, wxEXPAND | wxALL, kBorder);
    auto *formatting = new wxStaticBoxSizer(wxVERTICAL, page, _("Formatting"));
    lower->Add(formatting, 1, wxEXPAND | wxALL, kBorder);
    wxWindow *formatParent = formatting->GetStaticBox();
    auto *formatGrid = new wxFlexGridSizer(2);
    formatGrid->AddGrowableCol(1);
    formatting->Add(formatGrid, 1, wxEXPAND | wxALL, kBorder);
    // RefreshTextAreasPage selects these entries by position and OnJustify compares their
    // translated texts, so a change of order or wording has to be made in both places.
    const wxString hTexts[] = {_("Left"), _("Right"), _("Center")};
    const wxString vTexts[] = {_("Top"), _("Bottom"), _("Center")};
    m_hJustify = new wxComboBox(formatParent, kHJustifyId, wxString(), wxDefaultPosition,
                                wxDefaultSize, 3, hTexts, wxCB_READONLY);
    m_vJustify = new wxComboBox(formatParent, kVJustifyId, wxString(), wxDefaultPosition,
                                wxDefaultSize, 3, vTexts, wxCB_READONLY);
    Labelled(formatParent, formatGrid, _("H Justify:"), m_hJustify);
    Labelled(formatParent, formatGrid, _("V Justify:"), m_vJustify);
    m_minDigits = MakeSpin(formatParent, kMinDigitsId, kMinDigitsMax);
    Labelled(formatParent, formatGrid, _("Min Digits:"), m_minDigits);
    m_format = new wxTextCtrl(formatParent, kFormatId, wxString());
    Labelled(formatParent, formatGrid, _("Format String:"), m_format);
    m_rotation = MakeSpin(formatParent, kRotationId, kRotationMax);
    Labelled(formatParent, formatGrid, _("Rotation Angle:"), m_rotation);

    auto *bounds = new wxStaticBoxSizer(wxVERTICAL, page, _("Boundaries"));
    lower->Add(bounds, 1, wxEXPAND | wxALL, kBorder);
    wxWindow *boundsParent = bounds->GetStaticBox();
    auto *boundsGrid = new wxFlexGridSizer(2);
    boundsGrid->AddGrowableCol(1);
    bounds->Add(boundsGrid, 1, wxEXPAND | wxALL, kBorder);
    m_textLeft = MakeSpin(boundsParent, kTextLeftId, kPercentMax);
    m_textTop = MakeSpin(boundsParent, kTextTopId, kPercentMax);
    m_textWidth = MakeSpin(boundsParent, kTextWidthId, kPercentMax);
    m_textHeight = MakeSpin(boundsParent, kTextHeightId, kPercentMax);
    Labelled(boundsParent, boundsGrid, _("Left:"), m_textLeft);
    Labelled(boundsParent, boundsGrid, _("Top:"), m_textTop);
    Labelled(boundsParent, boundsGrid, _("Width:"), m_textWidth);
    Labelled(boundsParent, boundsGrid, _("Height:"), m_textHeight);
    return page;
}

// One set of controls serves the X axis and the Y axis of each parameter. The range controls count
// only for a Y axis and are disabled for the X axis by RefreshAxisInfoPage.
wxPanel *GraphSettingsDialog::CreateAxisInfoPage()
{
    auto *page = new wxPanel(m_notebook, kAxisPageId, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL);
    auto *pageSizer = new wxBoxSizer(wxHORIZONTAL);
    page->SetSizer(pageSizer);

    auto *listBox = new wxStaticBoxSizer(wxVERTICAL, page, _("Axis List"));
    pageSizer->Add(listBox, 1, wxEXPAND | wxALL, kBorder);
    wxWindow *listParent = listBox->GetStaticBox();
    wxArrayString axes;
    // The X axis is entry 0, so entry i is the Y axis of parameter i, counted from 1.
    // GetSelectedAxis subtracts that one again.
    axes.Add(_("X-Axis"));
    for (int i = 1; i <= GraphInfo::kParameterCount; ++i)
        axes.Add(wxString::Format(_("Y-Axis PID%d"), i));
    m_axisList = new wxListBox(listParent, kAxisListId, wxDefaultPosition, wxDefaultSize, axes,
                               wxLB_SINGLE);
    listBox->Add(m_axisList, 1, wxEXPAND | wxALL, kBorder);

    auto *info = new wxStaticBoxSizer(wxVERTICAL, page, _("Axis Info"));
    pageSizer->Add(info, 0, wxEXPAND | wxALL, kBorder);
    wxWindow *p = info->GetStaticBox();
    auto *columns = new wxBoxSizer(wxHORIZONTAL);
    info->Add(columns, 0, wxEXPAND | wxALL, kBorder);

    auto *left = new wxFlexGridSizer(2);
    left->AddGrowableCol(1);
    columns->Add(left, 1, wxEXPAND | wxALL, kBorder);
    m_axisActive = new wxCheckBox(p, kAxisActiveId, _("Active"));
    left->AddSpacer(0);
    left->Add(m_axisActive, 0, wxALL, kBorder);
    m_rangeMinimum = new wxTextCtrl(p, kRangeMinimumId, wxString());
    Labelled(p, left, _("Range Minimum:"), m_rangeMinimum);
    m_rangeMaximum = new wxTextCtrl(p, kRangeMaximumId, wxString());
    Labelled(p, left, _("Range Maximum:"), m_rangeMaximum);
    m_autoAdjust = new wxCheckBox(p, kAutoAdjustId, _("Auto Adjust Range"));
    left->AddSpacer(0);
    left->Add(m_autoAdjust, 0, wxALL, kBorder);
    m_increment = new wxTextCtrl(p, kIncrementId, wxString());
    Labelled(p, left, _("Auto Adjust Increment:"), m_increment);
    m_position = MakeSpin(p, kPositionId, kPercentMax);
    Labelled(p, left, _("Position:"), m_position);
    m_size = MakeSpin(p, kSizeId, kPercentMax);
    Labelled(p, left, _("Size:"), m_size);
    m_baseline = new wxCheckBox(p, kBaselineId, _("Draw Axis Baseline"));
    left->AddSpacer(0);
    left->Add(m_baseline, 0, wxALL, kBorder);

    auto *right = new wxFlexGridSizer(2);
    right->AddGrowableCol(1);
    columns->Add(right, 1, wxEXPAND | wxALL, kBorder);
    m_tickCount = MakeSpin(p, kTickCountId, kPercentMax);
    Labelled(p, right, _("Tick Count:"), m_tickCount);
    m_tickLength = MakeSpin(p, kTickLengthId, kPercentMax);
    Labelled(p, right, _("Tick Length:"), m_tickLength);
    m_tickWidth = MakeSpin(p, kTickWidthId, kPercentMax);
    Labelled(p, right, _("Tick Width:"), m_tickWidth);
    auto *tickColor = new wxBoxSizer(wxHORIZONTAL);
    m_tickSwatch = MakeSwatch(p, kTickSwatchId, false);
    tickColor->Add(m_tickSwatch, 1, wxEXPAND | wxALL, kBorder);
    tickColor->Add(new wxButton(p, kTickPickId, _("Pick Color")), 0, wxALL, kBorder);
    right->Add(new wxStaticText(p, kStaticId, _("Tick Color:")), 0,
               wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    right->Add(tickColor, 0, wxEXPAND | wxALL, kBorder);
    m_labelDistance = MakeSpin(p, kLabelDistanceId, kPercentMax);
    Labelled(p, right, _("Label Distance:"), m_labelDistance);
    m_keepLabels = new wxCheckBox(p, kKeepLabelsId, _("Keep Labels Inside Axis Area"));
    right->AddSpacer(0);
    right->Add(m_keepLabels, 0, wxALL, kBorder);

    auto *lower = new wxFlexGridSizer(2);
    lower->AddGrowableCol(1);
    info->Add(lower, 0, wxEXPAND | wxALL, kBorder);
    wxArrayString directions;
    // Both choices in this grid store their position, 0 or 1, as the setting. Each text covers
    // both kinds of axis, since the list decides which of them is being edited.
    directions.Add(_("Left to Right (X-Axis) or Top to Bottom (Y-Axis)"));
    directions.Add(_("Right to Left (X-Axis) or Bottom to Top (Y-Axis)"));
    m_direction = new wxChoice(p, kDirectionId, wxDefaultPosition, wxDefaultSize, directions);
    Labelled(p, lower, _("Direction:"), m_direction);
    wxArrayString orders;
    orders.Add(_("Tickmarks Before Labels"));
    orders.Add(_("Labels Before Tickmarks"));
    m_order = new wxChoice(p, kOrderId, wxDefaultPosition, wxDefaultSize, orders);
    Labelled(p, lower, _("Order:"), m_order);
    return page;
}

// Binds on the dialog by control id. Command events of the controls travel up through their
// parents to the dialog, so the page panels need no handlers of their own.
void GraphSettingsDialog::BindEvents()
{
    // A new spin control needs an entry here, in SpinById and in ApplySpin. Without the second
    // OnSpin ignores it, and without the third its value is dropped.
    const int spins[] = {kLineWidthId,    kMarkerSizeId,  kOutlineWidthId,    kAreaLeftId,
                         kAreaTopId,      kAreaWidthId,   kAreaHeightId,      kZoomId,
                         kHighlighterWidthId, kGridCountId, kGridWidthId,     kMinDigitsId,
                         kRotationId,     kTextLeftId,    kTextTopId,         kTextWidthId,
                         kTextHeightId,   kPositionId,    kSizeId,            kTickCountId,
                         kTickLengthId,   kTickWidthId,   kLabelDistanceId};
    for (int id : spins) {
        Bind(wxEVT_SPINCTRL, &GraphSettingsDialog::OnSpin, this, id);
        // The text event reports a number while it is being typed, so the preview follows the keys
        // as well as the arrows.
        Bind(wxEVT_TEXT, &GraphSettingsDialog::OnSpinText, this, id);
    }
    const int checks[] = {kLineActiveId, kShowMarkerId, kShowHighlighterId, kTextVisibleId,
                          kHighlightAllId, kAutoSizeId, kTransparentId, kAxisActiveId,
                          kAutoAdjustId, kBaselineId, kKeepLabelsId};
    for (int id : checks)
        Bind(wxEVT_CHECKBOX, &GraphSettingsDialog::OnCheck, this, id);
    // The two text color buttons belong here too, though they have no swatch of their own: the
    // sample text shows their colors.
    const int picks[] = {kLinePickId, kMarkerPickId, kBackgroundPickId, kAreaPickId,
                         kOutlinePickId, kGridPickId, kTextBackgroundId, kTextColorId,
                         kTickPickId};
    for (int id : picks)
        Bind(wxEVT_BUTTON, &GraphSettingsDialog::OnPickColor, this, id);
    const int choices[] = {kLineStyleId, kMarkerTypeId, kGridStyleId, kDirectionId, kOrderId};
    for (int id : choices)
        Bind(wxEVT_CHOICE, &GraphSettingsDialog::OnChoice, this, id);
    Bind(wxEVT_LISTBOX, &GraphSettingsDialog::OnParameterSelected, this, kParameterListId);
    Bind(wxEVT_LISTBOX, &GraphSettingsDialog::OnGridSelected, this, kGridListId);
    Bind(wxEVT_LISTBOX, &GraphSettingsDialog::OnTextAreaSelected, this, kTextListId);
    Bind(wxEVT_LISTBOX, &GraphSettingsDialog::OnAxisSelected, this, kAxisListId);
    Bind(wxEVT_TEXT, &GraphSettingsDialog::OnPidText, this, kPidTextId);
    Bind(wxEVT_BUTTON, &GraphSettingsDialog::OnSelectPid, this, kSelectPidId);
    Bind(wxEVT_RADIOBUTTON, &GraphSettingsDialog::OnUnitSystem, this, kEnglishId);
    Bind(wxEVT_RADIOBUTTON, &GraphSettingsDialog::OnUnitSystem, this, kMetricId);
    Bind(wxEVT_BUTTON, &GraphSettingsDialog::OnFont, this, kFontId);
    Bind(wxEVT_COMBOBOX, &GraphSettingsDialog::OnJustify, this, kHJustifyId);
    Bind(wxEVT_COMBOBOX, &GraphSettingsDialog::OnJustify, this, kVJustifyId);
    Bind(wxEVT_TEXT, &GraphSettingsDialog::OnFormatText, this, kFormatId);
    Bind(wxEVT_TEXT, &GraphSettingsDialog::OnRangeText, this, kRangeMinimumId);
    Bind(wxEVT_TEXT, &GraphSettingsDialog::OnRangeText, this, kRangeMaximumId);
    Bind(wxEVT_TEXT, &GraphSettingsDialog::OnRangeText, this, kIncrementId);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &GraphSettingsDialog::OnPageChanged, this, kNotebookId);
    Bind(wxEVT_BUTTON, &GraphSettingsDialog::OnLoadTemplate, this, kLoadId);
    Bind(wxEVT_BUTTON, &GraphSettingsDialog::OnSaveTemplate, this, kSaveAsId);
    Bind(wxEVT_BUTTON, &GraphSettingsDialog::OnResetGraph, this, kResetId);
    // Cancel has no handler here, so the dialog's standard behaviour applies to it.
    Bind(wxEVT_BUTTON, &GraphSettingsDialog::OnOk, this, wxID_OK);
}

// Turns the dashboard into a plain picture of one graph, without its buttons and context menu. The
// graph added here is item 0, the index UpdatePreview writes to.
void GraphSettingsDialog::PreparePreview()
{
    m_preview->SetPreviewMode(true);
    m_preview->SetShowSettingsButtons(false);
    m_preview->SetShowCloseButtons(false);
    m_preview->SetContextMenuEnabled(false);
    // With scaling off, the box keeps its 300 by 225 pixels when the dialog, and with it the view,
    // is enlarged.
    m_preview->SetScaleBoxesWithView(false);
    m_preview->AddItem(DashboardItem::kGraph);
    if (DashboardBox *box = m_preview->GetBox(0))
        box->SetBoxRect(0, 0, kPreviewBoxSize.x, kPreviewBoxSize.y, true, true);
}

// Replaces everything that has been edited so far. The list selections stay as they are, so the
// pages show the same slot, grid, area and axis of the new graph.
void GraphSettingsDialog::SetGraph(const Graph &graph)
{
    m_graph = graph;
    RefreshAllPages();
    UpdatePreview();
}

// Compares the shown text with the translated table, so the choice and the table must use the same
// language. "Long Dash" gives 102; no choice, no selection or an unknown text gives 100 for
// "Solid".
int32_t GraphSettingsDialog::GetPenStyle(const wxChoice *choice)
{
    const wxString chosen = choice ? choice->GetStringSelection() : wxString();
    // "Solid" is what no match gives, so the search starts after it.
    for (size_t i = 1; i < WXSIZEOF(kPenStyles); ++i) {
        if (chosen == wxGetTranslation(kPenStyles[i].text))
            return kPenStyles[i].style;
    }
    return kPenStyles[0].style;
}

// A code that is not in the table is shown as "Solid". Selecting from code sends no event, so the
// stored code stays as it was until the user picks an entry.
void GraphSettingsDialog::SelectPenStyle(wxChoice *choice, int32_t style)
{
    if (!choice)
        return;
    wxString text = wxGetTranslation(kPenStyles[0].text);
    for (const PenStyleName &known : kPenStyles) {
        if (known.style == style)
            text = wxGetTranslation(known.text);
    }
    for (unsigned i = 0; i < choice->GetCount(); ++i) {
        // Compared without regard to upper and lower case, unlike in GetPenStyle.
        if (choice->GetString(i).IsSameAs(text, false)) {
            choice->SetSelection(static_cast<int>(i));
            return;
        }
    }
    choice->SetSelection(0);
}

// With no row selected the list reports -1, which becomes slot 0 here. The callers use the result
// as an index without checking it again.
int GraphSettingsDialog::SelectedSlot() const
{
    const int slot = m_parameterList ? m_parameterList->GetSelection() : 0;
    return slot >= 0 && slot < GraphInfo::kParameterCount ? slot : 0;
}

// Points into m_graph, so a write through it changes the edited copy at once. The handlers ask for
// it anew on each event, because the selection may have changed.
GraphLine *GraphSettingsDialog::GetSelectedLine()
{
    return &m_graph.GetInfo().line2d_parameter_info[static_cast<size_t>(SelectedSlot())];
}

GraphGridLines *GraphSettingsDialog::GetSelectedGridLines()
{
    GraphInfo &info = m_graph.GetInfo();
    const int set = m_gridList ? m_gridList->GetSelection() : 0;
    // No selection counts as the horizontal set, in line with entry 0 of the list.
    return set == 0 || set == wxNOT_FOUND ? &info.horizontal_grid_lines : &info.vertical_grid_lines;
}

GraphAxis *GraphSettingsDialog::GetSelectedAxis()
{
    GraphInfo &info = m_graph.GetInfo();
    const int axis = m_axisList ? m_axisList->GetSelection() : 0;
    // Entry 0, no selection and a position past the last parameter all give the X axis, so the
    // result is never null. Entry 3 gives the Y axis of the line with index 2.
    if (axis < 1 || axis > GraphInfo::kParameterCount)
        return &info.x_axis_info;
    return &info.line2d_parameter_info[static_cast<size_t>(axis - 1)].y_axis_info;
}

// Unlike the other three, this can return null, before the list exists for example. The callers
// have to test the result before they use it.
DashboardTextArea *GraphSettingsDialog::GetSelectedTextArea()
{
    if (!m_textList)
        return nullptr;
    const int index = m_textList->GetSelection();
    return m_graph.TextAreaAt(index == wxNOT_FOUND ? 0 : index);
}

// Leads from the id in an event to the control, so one handler can serve all the spin controls.
// Null means that the id is not one of them.
wxSpinCtrl *GraphSettingsDialog::SpinById(int id) const
{
    switch (id) {
    case kLineWidthId: return m_lineWidth;
    case kMarkerSizeId: return m_markerSize;
    case kOutlineWidthId: return m_outlineWidth;
    case kAreaLeftId: return m_areaLeft;
    case kAreaTopId: return m_areaTop;
    case kAreaWidthId: return m_areaWidth;
    case kAreaHeightId: return m_areaHeight;
    case kZoomId: return m_zoom;
    case kHighlighterWidthId: return m_highlighterWidth;
    case kGridCountId: return m_gridCount;
    case kGridWidthId: return m_gridWidth;
    case kMinDigitsId: return m_minDigits;
    case kRotationId: return m_rotation;
    case kTextLeftId: return m_textLeft;
    case kTextTopId: return m_textTop;
    case kTextWidthId: return m_textWidth;
    case kTextHeightId: return m_textHeight;
    case kPositionId: return m_position;
    case kSizeId: return m_size;
    case kTickCountId: return m_tickCount;
    case kTickLengthId: return m_tickLength;
    case kTickWidthId: return m_tickWidth;
    case kLabelDistanceId: return m_labelDistance;
    default: return nullptr;
    }
}

void GraphSettingsDialog::OnSpin(wxSpinEvent &event)
{
    wxSpinCtrl *spin = SpinById(event.GetId());
    // What a spin control sends while the layout is being built never reaches the copy.
    if (!spin)
        return;
    if (IsTextAreaControl(event.GetId()) && !m_textList)
        return;
    // The value comes from the control and not from the event, so the arrows and typed text lead
    // to the same result.
    ApplySpin(event.GetId(), spin->GetValue());
}

// Wraps the text event in a spin event and sends it through OnSpin, so typed numbers pass the same
// checks as those set with the arrows.
void GraphSettingsDialog::OnSpinText(wxCommandEvent &event)
{
    wxSpinCtrl *spin = SpinById(event.GetId());
    wxSpinEvent spun(wxEVT_SPINCTRL, event.GetId());
    spun.SetEventObject(event.GetEventObject());
    spun.SetPosition(spin ? spin->GetValue() : 0);
    OnSpin(spun);
}

// Stores one number in the selected part of the copy. All targets are looked up first, since the
// id alone decides which of them is used.
void GraphSettingsDialog::ApplySpin(int id, int value)
{
    GraphInfo &info = m_graph.GetInfo();
    GraphLine &line = *GetSelectedLine();
    GraphGridLines &grid = *GetSelectedGridLines();
    GraphAxis &axis = *GetSelectedAxis();
    DashboardTextArea *area = GetSelectedTextArea();
    // The cases below use the area without another test, so the id of each such case has to be
    // covered by IsTextAreaControl.
    if (IsTextAreaControl(id) && !area)
        return;
    switch (id) {
    case kLineWidthId: line.line_width = value; break;
    case kMarkerSizeId: line.marker_size = value; break;
    case kOutlineWidthId: info.graph_area_outline_width = value; break;
    case kAreaLeftId: info.graph_area_percent_rect.x = value; break;
    case kAreaTopId: info.graph_area_percent_rect.y = value; break;
    case kAreaWidthId: info.graph_area_percent_rect.width = value; break;
    case kAreaHeightId: info.graph_area_percent_rect.height = value; break;
    // The control counts in hundredths: 150 is stored as 1.5. RefreshMetricsPage does the reverse
    // when it shows the factor.
    case kZoomId: info.zoom_factor = value * 0.01; break;
    case kHighlighterWidthId: info.highlight_width = value; break;
    case kGridCountId: grid.count = value; break;
    case kGridWidthId: grid.width = value; break;
    case kMinDigitsId: area->minDigits = value; break;
    case kRotationId: area->rotationAngle = value; break;
    case kTextLeftId: area->area.x = value; break;
    case kTextTopId: area->area.y = value; break;
    case kTextWidthId: area->area.width = value; break;
    case kTextHeightId: area->area.height = value; break;
    case kPositionId: axis.position = value; break;
    case kSizeId: axis.size = value; break;
    case kTickCountId: axis.large_tick_count = value; break;
    case kTickLengthId: axis.large_tick_length = value; break;
    case kTickWidthId: axis.large_tick_width = value; break;
    case kLabelDistanceId: axis.tick_label_distance_from_edge = value; break;
    // An id without a case changes nothing, so the refresh is skipped as well.
    default: return;
    }
    if (area && IsTextAreaControl(id))
        area->cacheValid = false;
    RefreshPageOf(id);
}

// Stores the state of a check box in the selected part of the copy. As in ApplySpin, a control of
// the text page is ignored while there is no area to write to.
void GraphSettingsDialog::OnCheck(wxCommandEvent &event)
{
    const bool on = event.IsChecked();
    GraphInfo &info = m_graph.GetInfo();
    DashboardTextArea *area = GetSelectedTextArea();
    const int id = event.GetId();
    if (IsTextAreaControl(id) && !area)
        return;
    switch (id) {
    case kLineActiveId: GetSelectedLine()->active = on; break;
    case kShowMarkerId: GetSelectedLine()->show_marker = on; break;
    case kShowHighlighterId: info.show_highlighter = on; break;
    case kTextVisibleId: area->active = on; break;
    // Set on the graph and not on the selected area, so it stays checked when another area is
    // selected.
    case kHighlightAllId: info.highlight_all_text_areas = on; break;
    case kAutoSizeId: area->autoSizeFont = on; break;
    case kTransparentId: area->transparentBackground = on; break;
    case kAxisActiveId: GetSelectedAxis()->active = on; break;
    case kAutoAdjustId:
        GetSelectedAxis()->auto_adjust_range = on;
        // The range in use was found under the previous setting, so it is marked as no longer
        // valid.
        GetSelectedAxis()->current_range_valid = false;
        break;
    case kBaselineId: GetSelectedAxis()->draw_axis_base_line = on; break;
    case kKeepLabelsId: GetSelectedAxis()->keep_labels_inside_axis_area = on; break;
    default: return;
    }
    RefreshPageOf(id);
}

// Opens the dialog on the current color and passes the caller's own field on to receive the new
// one. The result tells the caller whether to do what depends on a new color.
bool GraphSettingsDialog::PickColor(wxColour &colour)
{
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(colour);
    wxColourDialog dialog(this, &data);
    return RunColorDialog(dialog, colour);
}

// Each case passes the stored color itself, so nothing has to be copied back. The page is
// refreshed whether or not a color was picked.
void GraphSettingsDialog::OnPickColor(wxCommandEvent &event)
{
    GraphInfo &info = m_graph.GetInfo();
    DashboardTextArea *area = GetSelectedTextArea();
    const int id = event.GetId();
    switch (id) {
    case kLinePickId: PickColor(GetSelectedLine()->line_color); break;
    case kMarkerPickId: PickColor(GetSelectedLine()->marker_color); break;
    case kBackgroundPickId: PickColor(info.graph_background_color); break;
    case kAreaPickId: PickColor(info.graph_area_color); break;
    case kOutlinePickId: PickColor(info.graph_area_outline_color); break;
    case kGridPickId: PickColor(GetSelectedGridLines()->color); break;
    case kTickPickId: PickColor(GetSelectedAxis()->large_tick_color); break;
    case kTextBackgroundId:
        if (area && PickColor(area->backgroundColor)) {
            // A background color would not show on a transparent area, so choosing one also turns
            // transparency off. Both changes depend on PickColor returning true.
            area->transparentBackground = false;
            area->cacheValid = false;
        }
        break;
    case kTextColorId:
        if (area && PickColor(area->font.fontColor))
            area->cacheValid = false;
        break;
    default: return;
    }
    RefreshPageOf(id);
}

// Pen styles are stored as codes and go through GetPenStyle. The marker type, the direction and
// the order are stored as the position of the entry.
void GraphSettingsDialog::OnChoice(wxCommandEvent &event)
{
    switch (event.GetId()) {
    case kLineStyleId: GetSelectedLine()->line_style = GetPenStyle(m_lineStyle); break;
    case kMarkerTypeId: GetSelectedLine()->marker_type = m_markerType->GetSelection(); break;
    case kGridStyleId: GetSelectedGridLines()->style = GetPenStyle(m_gridStyle); break;
    case kDirectionId: GetSelectedAxis()->direction = m_direction->GetSelection(); break;
    case kOrderId: GetSelectedAxis()->order = m_order->GetSelection(); break;
    default: return;
    }
    RefreshPageOf(event.GetId());
}

void GraphSettingsDialog::OnParameterSelected(wxCommandEvent &event)
{
    // Selecting a slot changes no setting; the controls are only filled from the other slot.
    RefreshGeneralPage();
    event.Skip();
}

void GraphSettingsDialog::OnGridSelected(wxCommandEvent &)
{
    RefreshGridLinesPage();
}

void GraphSettingsDialog::OnTextAreaSelected(wxCommandEvent &)
{
    // The highlight has to be moved first, because the refresh after it hands the graph to the
    // preview. The other way round, the preview would still mark the area selected before.
    HighlightSelectedTextArea();
    RefreshTextAreasPage();
}

void GraphSettingsDialog::OnAxisSelected(wxCommandEvent &)
{
    RefreshAxisInfoPage();
}

void GraphSettingsDialog::OnPidText(wxCommandEvent &)
{
    if (!m_pid)
        return;
    // The text is stored as typed, without a check whether such a parameter exists.
    m_graph.GetInfo().parameter_info[static_cast<size_t>(SelectedSlot())].uniqueId =
        m_pid->GetValue();
    // Entering a parameter switches its line on, so it appears in the preview without a click on
    // Active.
    GetSelectedLine()->active = true;
    RefreshGeneralPage();
}

// Lets the user choose the parameter from a dialog instead of typing its id. If that dialog ends
// with anything but OK, the slot stays as it was.
void GraphSettingsDialog::OnSelectPid(wxCommandEvent &)
{
    // Declared outside the block so that the picker outlives it. The busy cursor ends with the
    // block, so it covers the building of the picker but not the time it is open.
    std::unique_ptr<SelectParameterDialog> picker;
    {
        wxBusyCursor busy;
        picker = std::make_unique<SelectParameterDialog>(this, wxID_ANY, _("Select Parameter"));
    }
    // The picker starts on the line's parameter.
    picker->SelectUniqueId(
        m_graph.GetInfo().parameter_info[static_cast<size_t>(SelectedSlot())].uniqueId);
    picker->CentreOnParent();
    if (picker->ShowModal() != wxID_OK)
        return;
    m_graph.GetInfo().parameter_info[static_cast<size_t>(SelectedSlot())].uniqueId =
        picker->GetSelectedUniqueId();
    // Has to be set here as well: the refresh fills the text field without an event, so OnPidText
    // does not run for a picked parameter.
    GetSelectedLine()->active = true;
    RefreshGeneralPage();
}

// The unit system is chosen for the selected slot alone, with 1 for English and 0 for metric, so
// one graph can show both.
void GraphSettingsDialog::OnUnitSystem(wxCommandEvent &event)
{
    m_graph.GetInfo().parameter_info[static_cast<size_t>(SelectedSlot())].ChooseUnitSystem(
        event.GetId() == kEnglishId ? 1 : 0);
    RefreshGeneralPage();
}

// The dialog starts with the font as the sample shows it, so a stored size outside the sample's
// range appears there as the normal size.
void GraphSettingsDialog::OnFont(wxCommandEvent &)
{
    DashboardTextArea *area = GetSelectedTextArea();
    if (!area)
        return;
    wxFontData data;
    data.SetInitialFont(MakeSampleFont(area->font));
    data.SetChosenFont(MakeSampleFont(area->font));
    data.SetColour(area->font.fontColor);
    wxFontDialog dialog(this, data);
    if (dialog.ShowModal() == wxID_OK) {
        const wxFont chosen = dialog.GetFontData().GetChosenFont();
        // Only a usable font is stored; otherwise the area keeps its old one.
        if (chosen.IsOk()) {
            StoreChosenFont(chosen, area->font);
            area->cacheValid = false;
        }
    }
    RefreshTextAreasPage();
}

// Turns the shown text into a code: "Right" becomes 1 and "Bottom" 3. "Center" is not compared at
// all, being what remains when neither of the other two matches.
void GraphSettingsDialog::OnJustify(wxCommandEvent &event)
{
    DashboardTextArea *area = GetSelectedTextArea();
    if (!area)
        return;
    if (event.GetId() == kHJustifyId) {
        const wxString chosen = m_hJustify->GetValue();
        area->horzJustification = chosen == _("Left")    ? kJustifyLeft
                                  : chosen == _("Right") ? kJustifyRight
                                                         : kJustifyCenter;
    } else {
        const wxString chosen = m_vJustify->GetValue();
        area->vertJustification = chosen == _("Top")      ? kJustifyTop
                                  : chosen == _("Bottom") ? kJustifyBottom
                                                          : kJustifyCenter;
    }
    area->cacheValid = false;
    RefreshTextAreasPage();
}

void GraphSettingsDialog::OnFormatText(wxCommandEvent &)
{
    DashboardTextArea *area = GetSelectedTextArea();
    if (!area || !m_format)
        return;
    const wxString text = m_format->GetValue();
    // An unchanged text returns before the cache is marked out of date and the preview is set
    // again.
    if (text == area->format)
        return;
    area->format = text;
    area->cacheValid = false;
    RefreshTextAreasPage();
}

// Serves all three number fields of the axis page. The id picks both the text field and the stored
// number, and the two selections must name the same field.
void GraphSettingsDialog::OnRangeText(wxCommandEvent &event)
{
    wxTextCtrl *text = event.GetId() == kRangeMinimumId   ? m_rangeMinimum
                       : event.GetId() == kRangeMaximumId ? m_rangeMaximum
                                                          : m_increment;
    if (!text || !m_axisList)
        return;
    GraphAxis &axis = *GetSelectedAxis();
    // A reference to the field of the axis, so the assignment further down changes the copy
    // itself.
    double &stored = event.GetId() == kRangeMinimumId   ? axis.range_minimum
                     : event.GetId() == kRangeMaximumId ? axis.range_maximum
                                                        : axis.auto_adjust_increment;
    // A leading number counts ("12abc" is 12); no number, or one out of range, keeps the value.
    double value = stored;
    if (!CNumberTextToDouble(PString(text->GetValue()).GetData(), value, nullptr))
        return;
    // Typing "1.50" over "1.5" gives the same number, so the range in use stays valid and nothing
    // is drawn again.
    if (value == stored)
        return;
    stored = value;
    // The range in use was worked out from the old limits or increment and has to be found again.
    axis.current_range_valid = false;
    RefreshAxisInfoPage();
}

// Clears every area before marking one, so at most one carries its own highlight. It does not
// update the preview; that is left to the refresh that follows.
void GraphSettingsDialog::HighlightSelectedTextArea()
{
    for (DashboardTextArea &area : m_graph.GetInfo().text_areas)
        area.highlight = false;
    if (DashboardTextArea *area = GetSelectedTextArea())
        area->highlight = true;
}

// Highlights only help with editing, so they are removed when the text page is left and before OK
// closes the dialog. This also resets Highlight All, which is therefore off when the user comes
// back to the page.
void GraphSettingsDialog::ClearHighlights()
{
    for (DashboardTextArea &area : m_graph.GetInfo().text_areas)
        area.highlight = false;
    m_graph.GetInfo().highlight_all_text_areas = false;
}

// Highlights are shown only while the text page is open, so each change of page either sets or
// clears them.
void GraphSettingsDialog::OnPageChanged(wxBookCtrlEvent &event)
{
    // Lets the notebook go on with its own handling of the event.
    event.Skip();
    if (!m_notebook || !m_textList)
        return;
    const int shown = event.GetSelection();
    // Goes by the translated label and not by the position, so pages can be moved without a change
    // here.
    const bool textAreas = shown != wxNOT_FOUND &&
                           m_notebook->GetPageText(static_cast<size_t>(shown)) == _("Text Areas");
    if (textAreas)
        HighlightSelectedTextArea();
    else
        ClearHighlights();
    if (m_preview)
        RefreshTextAreasPage();
}

void GraphSettingsDialog::OnOk(wxCommandEvent &event)
{
    ClearHighlights();
    // Without this the standard handling of the OK button would not run and the dialog would stay
    // open.
    event.Skip();
}

// Refreshes the whole page and not just the changed control, since one change can affect others,
// as a picked background does with the transparency box. The axis page has no test of its own and
// takes every id that is left.
void GraphSettingsDialog::RefreshPageOf(int id)
{
    if (IsGeneralControl(id))
        RefreshGeneralPage();
    else if (IsMetricsControl(id))
        RefreshMetricsPage();
    else if (IsGridControl(id))
        RefreshGridLinesPage();
    else if (IsTextAreaControl(id))
        RefreshTextAreasPage();
    else
        RefreshAxisInfoPage();
}

// Shows the selected slot in the controls and all slots in the list. Like the other page refreshes
// it ends by updating the preview, so a handler that calls it need not do so.
void GraphSettingsDialog::RefreshGeneralPage()
{
    if (!m_parameterList)
        return;
    const DashboardParameter &slot =
        m_graph.GetInfo().parameter_info[static_cast<size_t>(SelectedSlot())];
    const GraphLine &line = *GetSelectedLine();
    for (int i = 0; i < GraphInfo::kParameterCount && i < static_cast<int>(m_parameterList->GetCount()); ++i) {
        const wxString label =
            GetDashboardParameterListLabel(m_graph.GetInfo().parameter_info[static_cast<size_t>(i)].uniqueId, i + 1);
        // Only a label that differs is replaced, so typing an id changes one row of the list and
        // leaves the others alone.
        if (m_parameterList->GetString(static_cast<unsigned>(i)) != label)
            m_parameterList->SetString(static_cast<unsigned>(i), label);
    }
    // Parameter names are long ("Engine coolant temperature"): the list is as wide as they are.
    FitListBoxToStrings(m_parameterList);
    ShowText(m_pid, slot.uniqueId);
    // Asks the helper and does not read the slot's field, then sets both buttons so that exactly
    // one is on.
    const bool english = GetDashboardParameterUnitSystem(slot) == 1;
    m_english->SetValue(english);
    m_metric->SetValue(!english);
    m_lineActive->SetValue(line.active);
    ShowSwatch(m_lineSwatch, line.line_color);
    m_lineWidth->SetValue(line.line_width);
    SelectPenStyle(m_lineStyle, line.line_style);
    m_showMarker->SetValue(line.show_marker);
    const int marker = line.marker_type;
    // A stored type outside the list is shown as no selection. The stored number itself stays
    // until the user picks an entry.
    m_markerType->SetSelection(marker >= 0 && marker < static_cast<int>(m_markerType->GetCount())
                                   ? marker
                                   : wxNOT_FOUND);
    ShowSwatch(m_markerSwatch, line.marker_color);
    m_markerSize->SetValue(line.marker_size);
    UpdatePreview();
}

void GraphSettingsDialog::RefreshMetricsPage()
{
    // The controls of this page are made together, so the zoom control stands for all of them.
    if (!m_zoom)
        return;
    const GraphInfo &info = m_graph.GetInfo();
    ShowSwatch(m_backgroundSwatch, info.graph_background_color);
    ShowSwatch(m_areaSwatch, info.graph_area_color);
    ShowSwatch(m_outlineSwatch, info.graph_area_outline_color);
    m_outlineWidth->SetValue(info.graph_area_outline_width);
    m_areaLeft->SetValue(info.graph_area_percent_rect.x);
    m_areaTop->SetValue(info.graph_area_percent_rect.y);
    m_areaWidth->SetValue(info.graph_area_percent_rect.width);
    m_areaHeight->SetValue(info.graph_area_percent_rect.height);
    // Rounded to the nearest step; a factor from a file outside the range shows its end.
    const double zoom = info.zoom_factor * 100;
    // Cutting off the fraction would lose a step: 0.29 times 100 comes out just below 29 and would
    // be shown as 28. The negated test also catches NaN, which lround could not turn into a usable
    // number.
    m_zoom->SetValue(!(zoom > 0)         ? 0
                     : zoom >= kZoomMax ? kZoomMax
                                        : static_cast<int>(std::lround(zoom)));
    m_showHighlighter->SetValue(info.show_highlighter);
    m_highlighterWidth->SetValue(info.highlight_width);
    UpdatePreview();
}

// Shows the set selected in the list. Both sets have the same fields, so nothing has to be enabled
// or disabled when the selection changes.
void GraphSettingsDialog::RefreshGridLinesPage()
{
    if (!m_gridList)
        return;
    const GraphGridLines &grid = *GetSelectedGridLines();
    m_gridCount->SetValue(grid.count);
    ShowSwatch(m_gridSwatch, grid.color);
    m_gridWidth->SetValue(grid.width);
    SelectPenStyle(m_gridStyle, grid.style);
    UpdatePreview();
}

// Fills the page from the selected area. Without one it returns early, and the preview is not
// updated either.
void GraphSettingsDialog::RefreshTextAreasPage()
{
    DashboardTextArea *area = GetSelectedTextArea();
    if (!area)
        return;
    m_textVisible->SetValue(area->active);
    m_sample->SetFont(MakeSampleFont(area->font));
    // Follows SetFont, because the height the field needs depends on the new font.
    FitTextFieldToFont(m_sample);
    m_sample->SetBackgroundColour(area->backgroundColor);
    m_sample->SetForegroundColour(area->font.fontColor);
    m_sample->Refresh();
    m_autoSize->SetValue(area->autoSizeFont);
    m_transparent->SetValue(area->transparentBackground);
    const int32_t h = area->horzJustification;
    // Turns the stored code into the position in the combo box: right, code 1, is entry 1, and
    // every code other than left and right is shown as entry 2, "Center".
    m_hJustify->SetSelection(h == kJustifyLeft ? 0 : h == kJustifyRight ? 1 : 2);
    const int32_t v = area->vertJustification;
    // Here the code and the position differ: top, code 2, is entry 0 and bottom, code 3, is entry
    // 1.
    m_vJustify->SetSelection(v == kJustifyTop ? 0 : v == kJustifyBottom ? 1 : 2);
    m_minDigits->SetValue(area->minDigits);
    ShowText(m_format, area->format);
    m_highlightAll->SetValue(m_graph.GetInfo().highlight_all_text_areas);
    // Bounds and angle are stored as real numbers, while the controls show whole ones: 12.75
    // appears as 12, and an angle of 370 as 360.
    m_textLeft->SetValue(WholeInRange(area->area.x, kPercentMax));
    m_textTop->SetValue(WholeInRange(area->area.y, kPercentMax));
    m_textWidth->SetValue(WholeInRange(area->area.width, kPercentMax));
    m_textHeight->SetValue(WholeInRange(area->area.height, kPercentMax));
    m_rotation->SetValue(WholeInRange(area->rotationAngle, kRotationMax));
    UpdatePreview();
}

// Shows the selected axis. The X axis uses the same fields as a Y axis, so its range values are
// shown too, but they cannot be edited.
void GraphSettingsDialog::RefreshAxisInfoPage()
{
    if (!m_axisList)
        return;
    const GraphAxis &axis = *GetSelectedAxis();
    const int selected = m_axisList->GetSelection();
    // The same limits as in GetSelectedAxis, so the range controls are enabled exactly when a Y
    // axis is being shown.
    const bool yAxis = selected >= 1 && selected <= GraphInfo::kParameterCount;
    m_axisActive->SetValue(axis.active);
    m_rangeMinimum->Enable(yAxis);
    m_rangeMaximum->Enable(yAxis);
    m_autoAdjust->Enable(yAxis);
    m_increment->Enable(yAxis);
    // ShowNumber leaves the field being typed in alone, which matters because OnRangeText calls
    // this refresh after each accepted key.
    ShowNumber(m_rangeMinimum, axis.range_minimum);
    ShowNumber(m_rangeMaximum, axis.range_maximum);
    ShowNumber(m_increment, axis.auto_adjust_increment);
    m_autoAdjust->SetValue(axis.auto_adjust_range);
    // A direction or order other than 0 and 1 is shown as no selection instead of passing for one
    // of the two.
    m_direction->SetSelection(axis.direction == 0 || axis.direction == 1 ? axis.direction
                                                                         : wxNOT_FOUND);
    m_order->SetSelection(axis.order == 0 || axis.order == 1 ? axis.order : wxNOT_FOUND);
    m_position->SetValue(axis.position);
    m_size->SetValue(axis.size);
    m_tickCount->SetValue(axis.large_tick_count);
    m_tickLength->SetValue(axis.large_tick_length);
    m_tickWidth->SetValue(axis.large_tick_width);
    ShowSwatch(m_tickSwatch, axis.large_tick_color);
    m_labelDistance->SetValue(axis.tick_label_distance_from_edge);
    m_keepLabels->SetValue(axis.keep_labels_inside_axis_area);
    m_baseline->SetValue(axis.draw_axis_base_line);
    UpdatePreview();
}

void GraphSettingsDialog::RefreshAllPages()
{
    RefreshGeneralPage();
    RefreshMetricsPage();
    RefreshGridLinesPage();
    RefreshTextAreasPage();
    RefreshAxisInfoPage();
    // The page refreshes already do this, but each of them can return early; this call does not
    // depend on them.
    UpdatePreview();
}

// Hands the whole graph to item 0 of the preview, the one PreparePreview added. While there is no
// preview it does nothing, so a refresh may run earlier.
void GraphSettingsDialog::UpdatePreview()
{
    if (m_preview)
        m_preview->SetItemSettings(0, m_graph);
}

// Reads the file into a separate graph and replaces the edited one only after that has succeeded.
// A file that cannot be read therefore costs the user none of the changes made so far.
void GraphSettingsDialog::OnLoadTemplate(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Load Graph"), wxString(), wxString(), GraphTemplateFileFilter(),
                        wxFD_OPEN);
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    Graph loaded;
    if (!LoadGraphTemplateFile(path, loaded)) {
        wxMessageBox(_("Invalid virtual graph template file!"), _("Error"),
                     wxOK | wxICON_ERROR | wxCENTRE, this);
        return;
    }
    // Goes through SetGraph, so all pages and the preview show the loaded graph at once.
    SetGraph(loaded);
}

// The file dialog itself asks before an existing file is replaced. Saving leaves the settings
// dialog open, and a failure is only reported, so the user can try another path.
void GraphSettingsDialog::OnSaveTemplate(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Save Graph"), wxString(), wxString(), GraphTemplateFileFilter(),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    if (!SaveGraphTemplateFile(path, GetGraph()))
        wxMessageBox(_("Error saving virtual graph template file!"), _("Error"),
                     wxOK | wxICON_ERROR | wxCENTRE, this);
}

// Any answer but Yes keeps the graph. The defaults are those of a newly made Graph, and they
// replace the settings of all pages, not just the one being shown.
void GraphSettingsDialog::OnResetGraph(wxCommandEvent &)
{
    if (wxMessageBox(_("Are you sure you want to reset this graph back to the defaults?"),
                     _("Confirm"), wxYES_NO | wxICON_WARNING | wxCENTRE, this) != wxYES)
        return;
    SetGraph(Graph());
}
