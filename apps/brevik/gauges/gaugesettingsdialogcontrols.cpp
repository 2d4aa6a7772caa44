// The gauge settings dialog's controls: the notebook with its six pages, the preview and the
// button row, each control under its fixed id and in its initial state (unchecked, spins at 0,
// empty texts), built in reading order.
#include "brevik/gauges/gaugesettingsdialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "brevik/dashboards/dashboard.h"

namespace {

constexpr int kBorder = 5;
constexpr int kGroupBorder = 10;
constexpr int kPreviewBoxWidth = 300;
constexpr int kPreviewBoxHeight = 225;

// Callers take the vertical sizer back through GetSizer() and add to it; a second SetSizer would
// delete the first. The size of 100 x 80 is only a starting value, since the notebook sizes its
// pages itself.
wxPanel *NewPage(wxWindow *book, wxWindowID id)
{
    auto *panel = new wxPanel(book, id, wxDefaultPosition, wxSize(100, 80), wxTAB_TRAVERSAL);
    panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    return panel;
}

// Labels built without an id all share 5105, so a search by id cannot tell them apart. A label
// that code must find by id needs its own, as the color band rows pass.
wxStaticText *Label(wxWindow *parent, const wxString &text, wxWindowID id = 5105)
{
    return new wxStaticText(parent, id, text);
}

// The spin starts at 0, so minimum and maximum must enclose 0, as 0 to 100 and -50 to 50 do.
// Without wxSP_WRAP the value stops at either end: a step up from 360 in a 0 to 360 spin stays at
// 360.
wxSpinCtrl *Spin(wxWindow *parent, wxWindowID id, int minimum, int maximum,
                 const wxSize &size = wxDefaultSize)
{
    auto *spin = new wxSpinCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, minimum, maximum, 0);
    // A size asked for is a minimum: below the control's own (its field and both arrows) the
    // toolkit cannot lay it out and complains.
    wxSize room = spin->GetBestSize();
    // IncTo raises each dimension separately and never lowers one. With a best size of 60 x 24, a
    // request of (80, -1) gives 80 x 24; a best width of 120 would stay 120. The default size of
    // (-1, -1) changes nothing.
    room.IncTo(size);
    spin->SetInitialSize(room);
    return spin;
}

wxTextCtrl *Swatch(wxWindow *parent, wxWindowID id, const wxSize &size = wxDefaultSize)
{
    return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, size, wxTE_READONLY);
}

wxComboBox *Combo(wxWindow *parent, wxWindowID id, const wxArrayString &items)
{
    return new wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, items,
                          wxCB_READONLY);
}

// The lookup runs when the controls are built, so a later change of language does not reach them.
// A text without a translation comes back unchanged. The order is kept: the position in the
// braces, counted from 0, is the item's index in the control.
wxArrayString Translated(std::initializer_list<const char *> texts)
{
    wxArrayString items;
    for (const char *text : texts)
        items.Add(wxGetTranslation(text));
    return items;
}

// The 2 is the number of columns; rows appear as items are added, from left to right. Each row
// must add exactly two items, since a single one would shift everything after it by a cell. Spare
// width goes to the second column, where AddRow puts the control.
wxFlexGridSizer *TwoColumnGrid()
{
    auto *grid = new wxFlexGridSizer(2, kBorder, kBorder);
    grid->AddGrowableCol(1);
    return grid;
}

// The control must already be a child of the parent passed here, which is the group's static box
// in the pages below.
void AddRow(wxFlexGridSizer *grid, wxWindow *parent, const wxString &label, wxWindow *control)
{
    grid->Add(Label(parent, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 1, wxEXPAND);
}

// Callers make the group's controls children of GetStaticBox() instead of the page, so the
// controls belong to the box that frames them and are destroyed with it.
wxStaticBoxSizer *Group(wxWindow *parent, const wxString &title, int orient = wxVERTICAL)
{
    return new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, title), orient);
}

} // namespace

// Assigns the control members, so code that fills or reads them must run after this. Each page
// builder makes its page as a child of the notebook it is given and returns it for AddPage. No
// page asks to be selected, yet the notebook shows the first one added, General; the order of the
// calls is the order of the tabs.
void GaugeSettingsDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    m_notebook = new wxNotebook(this, kNotebookId, wxDefaultPosition, wxDefaultSize, wxNB_TOP);
    m_notebook->AddPage(CreateGeneralPage(m_notebook), _("General"), false);
    m_notebook->AddPage(CreateMetricsPage(m_notebook), _("Metrics"), false);
    m_notebook->AddPage(CreateColorBandsPage(m_notebook), _("Color Bands"), false);
    m_notebook->AddPage(CreateNeedlesPage(m_notebook), _("Needles"), false);
    m_notebook->AddPage(CreateTextAreasPage(m_notebook), _("Text Areas"), false);
    m_notebook->AddPage(CreateTicksPage(m_notebook), _("Ticks"), false);
    // Proportion 0 keeps the notebook at its own height, so spare height goes to the preview,
    // which is added with proportion 1.
    top->Add(m_notebook, 0, wxEXPAND | wxALL, kBorder);
    CreatePreview(top);
    CreateButtonRow(top);
}

wxWindow *GaugeSettingsDialog::CreateGeneralPage(wxWindow *book)
{
    wxPanel *page = NewPage(book, kGeneralPanelId);
    wxSizer *sizer = page->GetSizer();

    wxStaticBoxSizer *parameter = Group(page, _("Parameter"));
    wxWindow *box = parameter->GetStaticBox();
    auto *pidRow = new wxBoxSizer(wxHORIZONTAL);
    pidRow->Add(Label(box, _("PID:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_pid = new wxTextCtrl(box, kPidId, wxEmptyString, wxDefaultPosition, wxSize(150, -1));
    pidRow->Add(m_pid, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    pidRow->Add(new wxButton(box, kSelectPidId, _("Select &PID")), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    parameter->Add(pidRow, 0, wxEXPAND);
    auto *unitRow = new wxBoxSizer(wxHORIZONTAL);
    // One group: the toolkit keeps one of them checked, and the General fill step checks the
    // one that the unit system names.
    m_english = new wxRadioButton(box, kEnglishId, _("English"), wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
    // Has no wxRB_GROUP, so it joins the group that m_english opened. It must be created after
    // m_english, with no other group started between them.
    m_metric = new wxRadioButton(box, kMetricId, _("Metric"));
    unitRow->Add(m_english, 0, wxALL, kBorder);
    unitRow->Add(m_metric, 0, wxALL, kBorder);
    parameter->Add(unitRow, 0, wxEXPAND);
    sizer->Add(parameter, 0, wxEXPAND | wxLEFT | wxTOP | wxBOTTOM, kGroupBorder);

    wxStaticBoxSizer *options = Group(page, _("Gauge Options"));
    // From here on box is the second group's static box; a control made with the old value would
    // belong to the Parameter frame while this group's sizer placed it.
    box = options->GetStaticBox();
    wxFlexGridSizer *grid = TwoColumnGrid();
    m_gaugeType = Combo(box, kGaugeTypeId,
                        Translated({"Dial Gauge", "Digital Gauge", "Bar Gauge",
                                    "Analog Meter Gauge"}));
    AddRow(grid, box, _("Gauge Type:"), m_gaugeType);
    // Both range fields are plain text without a validator, so they can hold empty or non-numeric
    // text, and the code that reads them has to convert it.
    m_rangeMinimum = new wxTextCtrl(box, kRangeMinimumId, wxEmptyString);
    AddRow(grid, box, _("Range Minimum:"), m_rangeMinimum);
    m_rangeMaximum = new wxTextCtrl(box, kRangeMaximumId, wxEmptyString);
    AddRow(grid, box, _("Range Maximum:"), m_rangeMaximum);
    options->Add(grid, 1, wxEXPAND | wxALL, kBorder);
    sizer->Add(options, 0, wxEXPAND | wxALL, kGroupBorder);
    return page;
}

// Nests a second notebook, whose pages are children of inner and not of page. All four are built
// whatever the gauge type is.
wxWindow *GaugeSettingsDialog::CreateMetricsPage(wxWindow *book)
{
    wxPanel *page = NewPage(book, kMetricsPanelId);
    // Page change events travel up from here to the dialog just as those of the outer notebook do,
    // so a handler there has to tell the two apart by id.
    auto *inner = new wxNotebook(page, kMetricsNotebookId, wxDefaultPosition, wxDefaultSize,
                                 wxNB_TOP);
    inner->AddPage(CreateMetricsGeneralPage(inner), _("General"), false);
    inner->AddPage(CreateMetricsDialPage(inner), _("Dial"), false);
    inner->AddPage(CreateMetricsBarPage(inner), _("Bar"), false);
    inner->AddPage(CreateMetricsMeterPage(inner), _("Analog Meter"), false);
    page->GetSizer()->Add(inner, 1, wxEXPAND | wxALL, kBorder);
    return page;
}

wxWindow *GaugeSettingsDialog::CreateMetricsGeneralPage(wxWindow *book)
{
    wxPanel *page = NewPage(book, kMetricsGeneralPanelId);
    wxStaticBoxSizer *colors = Group(page, _("Colors"));
    wxWindow *box = colors->GetStaticBox();
    wxFlexGridSizer *grid = TwoColumnGrid();
    const struct
    {
        const char *label;
        wxWindowID swatch, pick;
        // The address of the member pointer, not its value: no swatch exists yet, and the loop
        // stores each new one through it. A further color row takes one more table entry with its
        // label, two ids and member.
        wxTextCtrl **control;
    } rows[] = {
        {"Background Color:", kBackgroundSwatchId, kBackgroundPickId, &m_backgroundSwatch},
        {"Face Color:", kFaceSwatchId, kFacePickId, &m_faceSwatch},
        {"Outline Color:", kOutlineSwatchId, kOutlinePickId, &m_outlineSwatch},
    };
    for (const auto &row : rows) {
        // The swatch and its button share this sizer because the grid has one cell left after the
        // label; added to the grid directly, they would make three items in a two-column row.
        auto *line = new wxBoxSizer(wxHORIZONTAL);
        *row.control = Swatch(box, row.swatch);
        line->Add(*row.control, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, kBorder);
        line->Add(new wxButton(box, row.pick, _("Pick Color")), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(Label(box, wxGetTranslation(row.label)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(line, 1, wxEXPAND);
    }
    m_outlineWidth = Spin(box, kOutlineWidthId, 0, 100);
    AddRow(grid, box, _("Outline Width:"), m_outlineWidth);
    // Each entry is ten to the power of its index: index 0 is 1, index 2 is 100 and index 4 is
    // 10000.
    m_multiplier = Combo(box, kMultiplierId, Translated({"1", "10", "100", "1000", "10000"}));
    AddRow(grid, box, _("Multiplier:"), m_multiplier);
    m_margin = Spin(box, kMarginId, 0, 100);
    AddRow(grid, box, _("Margin:"), m_margin);
    m_borderOffset = Spin(box, kBorderOffsetId, 0, 100);
    AddRow(grid, box, _("Border Offset:"), m_borderOffset);
    colors->Add(grid, 1, wxEXPAND | wxALL, kBorder);
    page->GetSizer()->Add(colors, 1, wxEXPAND | wxALL, kBorder);
    return page;
}

wxWindow *GaugeSettingsDialog::CreateMetricsDialPage(wxWindow *book)
{
    wxPanel *page = NewPage(book, kMetricsDialPanelId);
    wxStaticBoxSizer *dial = Group(page, _("Dial Metrics"));
    wxWindow *box = dial->GetStaticBox();
    wxFlexGridSizer *grid = TwoColumnGrid();
    m_arcStart = Spin(box, kArcStartId, 0, 360);
    AddRow(grid, box, _("Arc Start:"), m_arcStart);
    m_arcSweep = Spin(box, kArcSweepId, 0, 360);
    AddRow(grid, box, _("Arc Sweep:"), m_arcSweep);
    dial->Add(grid, 1, wxEXPAND | wxALL, kBorder);
    page->GetSizer()->Add(dial, 1, wxEXPAND | wxALL, kBorder);
    return page;
}

wxWindow *GaugeSettingsDialog::CreateMetricsBarPage(wxWindow *book)
{
    wxPanel *page = NewPage(book, kMetricsBarPanelId);
    wxStaticBoxSizer *bar = Group(page, _("Bar Metrics"), wxHORIZONTAL);
    wxWindow *box = bar->GetStaticBox();
    wxFlexGridSizer *first = TwoColumnGrid();
    const char *areaLabels[] = {"Left:", "Top:", "Width:", "Height:"};
    // The ids are computed, so kBarLeftId and the three values after it must belong to left, top,
    // width and height in this order. For i = 2 the spin gets kBarLeftId + 2, the label "Width:"
    // and the slot m_barArea[2].
    for (int i = 0; i < 4; ++i) {
        m_barArea[i] = Spin(box, kBarLeftId + i, 0, 100);
        AddRow(first, box, wxGetTranslation(areaLabels[i]), m_barArea[i]);
    }
    bar->Add(first, 1, wxEXPAND | wxALL, kBorder);
    wxFlexGridSizer *second = TwoColumnGrid();
    // A wxChoice built this way has nothing selected, so GetSelection gives wxNOT_FOUND until code
    // sets an index: 0 for Horizontal, 1 for Vertical.
    m_orientation = new wxChoice(box, kOrientationId, wxDefaultPosition, wxDefaultSize,
                                 Translated({"Horizontal", "Vertical"}));
    AddRow(second, box, _("Orientation:"), m_orientation);
    m_direction = new wxChoice(box, kDirectionId, wxDefaultPosition, wxDefaultSize,
                               Translated({"Forward", "Backward"}));
    AddRow(second, box, _("Direction:"), m_direction);
    m_labelPosition = new wxChoice(box, kLabelPositionId, wxDefaultPosition, wxDefaultSize,
                                   Translated({"First Side", "Second Side", "Both Sides",
                                               "Alternating First", "Alternating Second"}));
    AddRow(second, box, _("Label Position:"), m_labelPosition);
    m_startPosition = new wxTextCtrl(box, kStartPositionId, wxEmptyString);
    AddRow(second, box, _("Start Position:"), m_startPosition);
    bar->Add(second, 1, wxEXPAND | wxALL, kBorder);
    page->GetSizer()->Add(bar, 1, wxEXPAND | wxALL, kBorder);
    return page;
}

wxWindow *GaugeSettingsDialog::CreateMetricsMeterPage(wxWindow *book)
{
    wxPanel *page = NewPage(book, kMetricsMeterPanelId);
    wxStaticBoxSizer *meter = Group(page, _("Analog Meter Metrics"));
    wxWindow *box = meter->GetStaticBox();
    wxFlexGridSizer *grid = TwoColumnGrid();
    m_radius = new wxTextCtrl(box, kRadiusId, wxEmptyString);
    AddRow(grid, box, _("Radius:"), m_radius);
    m_centerPointAngle = new wxTextCtrl(box, kCenterPointAngleId, wxEmptyString);
    AddRow(grid, box, _("Center Point Angle:"), m_centerPointAngle);
    m_sweep = new wxTextCtrl(box, kSweepId, wxEmptyString);
    AddRow(grid, box, _("Sweep:"), m_sweep);
    m_offsetX = Spin(box, kOffsetXId, -50, 50);
    AddRow(grid, box, _("Offset X:"), m_offsetX);
    m_offsetY = Spin(box, kOffsetYId, -50, 50);
    AddRow(grid, box, _("Offset Y:"), m_offsetY);
    // Fills the label cell of the sixth row. The five rows above take ten cells, this spacer is
    // the eleventh and the check box the twelfth; without it the check box would land in the label
    // column.
    grid->Add(5, 5);
    m_drawOuterBorder = new wxCheckBox(box, kDrawOuterBorderId, _("Draw Outer Border"));
    grid->Add(m_drawOuterBorder, 0);
    meter->Add(grid, 1, wxEXPAND | wxALL, kBorder);
    page->GetSizer()->Add(meter, 1, wxEXPAND | wxALL, kBorder);
    return page;
}

// One grid row per band, with ids from kBandIds[k] and controls stored in m_bands[k], so both
// arrays need at least kGaugeColorBandCount entries in the same order.
wxWindow *GaugeSettingsDialog::CreateColorBandsPage(wxWindow *book)
{
    wxPanel *page = NewPage(book, kColorBandsPanelId);
    wxStaticBoxSizer *group = Group(page, _("Color Band Indicators"));
    wxWindow *box = group->GetStaticBox();
    auto *grid = new wxFlexGridSizer(kGaugeColorBandCount, 7, kBorder, kBorder);
    // Columns count from 0: 2 is the from field and 4 the to field. These two share the spare
    // width, while the other five keep theirs.
    grid->AddGrowableCol(2);
    grid->AddGrowableCol(4);
    for (int k = 0; k < kGaugeColorBandCount; ++k) {
        const BandIds &ids = kBandIds[k];
        BandRow &row = m_bands[k];
        row.label = Label(box, wxString::Format(wxS("%d."), k + 1), ids.label);
        row.check = new wxCheckBox(box, ids.check, _("Color Band From"));
        row.from = new wxTextCtrl(box, ids.from, wxEmptyString);
        row.to = Label(box, _("To"), ids.to);
        row.toText = new wxTextCtrl(box, ids.toText, wxEmptyString);
        row.swatch = Swatch(box, ids.swatch, wxSize(50, -1));
        row.pick = new wxButton(box, ids.pick, _("Pick Color"));
        // The seven Add calls must follow the column order, since the grid fills its cells from
        // left to right. The order in which the controls were created above sets the tab order
        // instead.
        grid->Add(row.label, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(row.check, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(row.from, 1, wxEXPAND);
        grid->Add(row.to, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(row.toText, 1, wxEXPAND);
        grid->Add(row.swatch, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(row.pick, 0, wxALIGN_CENTER_VERTICAL);
    }
    group->Add(grid, 1, wxEXPAND | wxALL, kBorder);
    page->GetSizer()->Add(group, 1, wxEXPAND | wxALL, kGroupBorder);
    return page;
}

// One set of setting controls serves the four needles in the list, so it can show one needle at a
// time, and code that reacts to a new selection has to refill it.
wxWindow *GaugeSettingsDialog::CreateNeedlesPage(wxWindow *book)
{
    wxPanel *page = NewPage(book, kNeedlesPanelId);
    auto *row = new wxBoxSizer(wxHORIZONTAL);

    wxStaticBoxSizer *list = Group(page, _("Needle List"));
    wxWindow *box = list->GetStaticBox();
    m_needleList = new wxListBox(box, kNeedleListId, wxDefaultPosition, wxDefaultSize,
                                 Translated({"Main Needle", "Minimum Needle", "Maximum Needle",
                                             "Average Needle"}),
                                 wxLB_SINGLE);
    list->Add(m_needleList, 1, wxEXPAND | wxALL, kBorder);
    m_showPivot = new wxCheckBox(box, kShowPivotId, _("Show Pivot"));
    list->Add(m_showPivot, 0, wxALL, kBorder);
    row->Add(list, 1, wxEXPAND | wxALL, kBorder);

    wxStaticBoxSizer *settings = Group(page, _("Needle Settings"));
    box = settings->GetStaticBox();
    m_showNeedle = new wxCheckBox(box, kShowNeedleId, _("Show Needle"));
    settings->Add(m_showNeedle, 0, wxALL, kBorder);
    auto *border = new wxBoxSizer(wxHORIZONTAL);
    m_needleBorderSwatch = Swatch(box, kNeedleBorderSwatchId);
    border->Add(m_needleBorderSwatch, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, kBorder);
    border->Add(new wxButton(box, kNeedleBorderColorId, _("Border Color")), 0);
    settings->Add(border, 0, wxEXPAND | wxALL, kBorder);
    auto *fill = new wxBoxSizer(wxHORIZONTAL);
    m_needleFillSwatch = Swatch(box, kNeedleFillSwatchId);
    fill->Add(m_needleFillSwatch, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, kBorder);
    fill->Add(new wxButton(box, kNeedleFillColorId, _("Fill Color")), 0);
    settings->Add(fill, 0, wxEXPAND | wxALL, kBorder);
    wxFlexGridSizer *grid = TwoColumnGrid();
    m_needleLength = Spin(box, kNeedleLengthId, 0, 100, wxSize(80, -1));
    AddRow(grid, box, _("Needle Length:"), m_needleLength);
    m_needleWidth = Spin(box, kNeedleWidthId, 0, 100, wxSize(80, -1));
    AddRow(grid, box, _("Needle Width:"), m_needleWidth);
    m_needleType = new wxChoice(box, kNeedleTypeId, wxDefaultPosition, wxDefaultSize,
                                Translated({"Triangle", "Line"}));
    // Starts on Triangle, the one choice given a selection while being built. SetSelection sends
    // no event, so no handler runs here.
    m_needleType->SetSelection(0);
    AddRow(grid, box, _("Needle Type:"), m_needleType);
    settings->Add(grid, 0, wxEXPAND | wxALL, kBorder);
    row->Add(settings, 0, wxEXPAND | wxALL, kBorder);

    page->GetSizer()->Add(row, 1, wxEXPAND);
    return page;
}

wxWindow *GaugeSettingsDialog::CreateTextAreasPage(wxWindow *book)
{
    wxPanel *page = NewPage(book, kTextAreasPanelId);
    auto *row = new wxBoxSizer(wxHORIZONTAL);

    wxStaticBoxSizer *list = Group(page, _("Text Area List"));
    wxWindow *box = list->GetStaticBox();
    // Indices run from 0, Tick Labels, to 7, Average Value. Max Value, 5, comes before Min Value,
    // 6, the reverse of the needle list, where the minimum is first.
    m_textAreaList = new wxListBox(box, kTextAreaListId, wxDefaultPosition, wxDefaultSize,
                                   Translated({"Tick Labels", "Title", "Multiplier", "Units",
                                               "Value", "Max Value", "Min Value",
                                               "Average Value"}),
                                   wxLB_SINGLE);
    list->Add(m_textAreaList, 1, wxEXPAND | wxALL, kBorder);
    m_visible = new wxCheckBox(box, kVisibleId, _("Visible"));
    list->Add(m_visible, 0, wxALL, kBorder);
    m_highlightAll = new wxCheckBox(box, kHighlightAllId, _("Highlight All"));
    list->Add(m_highlightAll, 0, wxALL, kBorder);
    row->Add(list, 1, wxEXPAND | wxALL, kBorder);

    auto *column = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer *fonts = Group(page, _("Font and Colors"));
    box = fonts->GetStaticBox();
    auto *first = new wxBoxSizer(wxHORIZONTAL);
    // The one text control here that starts with a text; as it is read-only, the text stays until
    // code changes it.
    m_sampleText = new wxTextCtrl(box, kSampleTextId, _("Sample Text"), wxDefaultPosition,
                                  wxDefaultSize, wxTE_READONLY | wxTE_CENTRE);
    first->Add(m_sampleText, 1, wxEXPAND | wxALL, kBorder);
    first->Add(new wxButton(box, kFontId, _("Font")), 0, wxALL, kBorder);
    first->Add(new wxButton(box, kTextBackgroundId, _("Background Color")), 0, wxALL, kBorder);
    first->Add(new wxButton(box, kTextColorId, _("Text Color")), 0, wxALL, kBorder);
    fonts->Add(first, 0, wxEXPAND);
    auto *second = new wxBoxSizer(wxHORIZONTAL);
    m_autoSizeFont = new wxCheckBox(box, kAutoSizeFontId, _("Auto Size Font"));
    second->Add(m_autoSizeFont, 0, wxALL, kBorder);
    m_transparent = new wxCheckBox(box, kTransparentId, _("Transparent Background"));
    second->Add(m_transparent, 0, wxALL, kBorder);
    fonts->Add(second, 0, wxEXPAND);
    column->Add(fonts, 0, wxEXPAND | wxALL, kBorder);

    auto *lower = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBoxSizer *formatting = Group(page, _("Formatting"));
    box = formatting->GetStaticBox();
    wxFlexGridSizer *grid = TwoColumnGrid();
    // Center comes last, so its index is 2 and not 1; the vertical list below is ordered in the
    // same way.
    m_horzJustify = Combo(box, kHorzJustifyId, Translated({"Left", "Right", "Center"}));
    AddRow(grid, box, _("H Justify:"), m_horzJustify);
    m_vertJustify = Combo(box, kVertJustifyId, Translated({"Top", "Bottom", "Center"}));
    AddRow(grid, box, _("V Justify:"), m_vertJustify);
    m_minDigits = Spin(box, kMinDigitsId, 0, 10);
    AddRow(grid, box, _("Min Digits:"), m_minDigits);
    m_format = new wxTextCtrl(box, kFormatId, wxEmptyString);
    AddRow(grid, box, _("Format String:"), m_format);
    m_rotationAngle = Spin(box, kRotationAngleId, 0, 360);
    AddRow(grid, box, _("Rotation Angle:"), m_rotationAngle);
    formatting->Add(grid, 1, wxEXPAND | wxALL, kBorder);
    lower->Add(formatting, 1, wxEXPAND | wxALL, kBorder);

    wxStaticBoxSizer *bounds = Group(page, _("Boundaries"));
    box = bounds->GetStaticBox();
    grid = TwoColumnGrid();
    const char *labels[] = {"Left:", "Top:", "Width:", "Height:"};
    // As with the bar area, kAreaLeftId and the three ids after it must be consecutive. Each spin
    // is limited to 0 to 100 on its own and nothing here ties left to width, so 80 and 50 can
    // stand together.
    for (int i = 0; i < 4; ++i) {
        m_textArea[i] = Spin(box, kAreaLeftId + i, 0, 100);
        AddRow(grid, box, wxGetTranslation(labels[i]), m_textArea[i]);
    }
    bounds->Add(grid, 1, wxEXPAND | wxALL, kBorder);
    lower->Add(bounds, 1, wxEXPAND | wxALL, kBorder);
    column->Add(lower, 0, wxEXPAND);
    row->Add(column, 0, wxEXPAND);

    page->GetSizer()->Add(row, 1, wxEXPAND);
    return page;
}

wxWindow *GaugeSettingsDialog::CreateTicksPage(wxWindow *book)
{
    wxPanel *page = NewPage(book, kTicksPanelId);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    const char *titles[] = {"Large Ticks", "Medium Ticks", "Small Ticks"};
    // The variable size indexes titles, kTickIds and m_ticks at once, so all three must keep the
    // order large, medium, small.
    for (int size = 0; size < 3; ++size) {
        const TickIds &ids = kTickIds[size];
        TickRow &ticks = m_ticks[size];
        wxStaticBoxSizer *group = Group(page, wxGetTranslation(titles[size]));
        wxWindow *box = group->GetStaticBox();
        wxFlexGridSizer *grid = TwoColumnGrid();
        ticks.count = Spin(box, ids.count, 0, 100);
        AddRow(grid, box, _("Tick Count:"), ticks.count);
        ticks.length = Spin(box, ids.length, 0, 100);
        AddRow(grid, box, _("Length:"), ticks.length);
        ticks.width = Spin(box, ids.width, 0, 100);
        AddRow(grid, box, _("Width:"), ticks.width);
        // The label offset exists once, in m_labelOffset and not in TickRow, so the large group
        // has five grid rows and the other two have four.
        if (size == 0) {
            m_labelOffset = Spin(box, kLabelOffsetId, 0, 100);
            AddRow(grid, box, _("Label Offset:"), m_labelOffset);
        }
        // The button takes the label's cell and the swatch the growing column, so the pair fills a
        // row without a label.
        grid->Add(new wxButton(box, ids.pick, _("Pick Color")), 0, wxALIGN_CENTER_VERTICAL);
        ticks.swatch = Swatch(box, ids.swatch);
        grid->Add(ticks.swatch, 1, wxEXPAND);
        group->Add(grid, 1, wxEXPAND | wxALL, kBorder);
        row->Add(group, 1, wxEXPAND | wxALL, kBorder);
    }
    page->GetSizer()->Add(row, 1, wxEXPAND);
    return page;
}

void GaugeSettingsDialog::CreatePreview(wxSizer *top)
{
    // The size of 100 x 100 is only the starting one. The minimum set next is 300 + 2 * 5 by 225 +
    // 2 * 5, or 310 x 235, and the sizer keeps to it.
    m_preview = new DashBoard(this, kPreviewId, wxDefaultPosition, wxSize(100, 100),
                              wxSUNKEN_BORDER, wxEmptyString);
    // The view is at least as large as its one box of 300 x 225, so the preview is never cut.
    m_preview->SetMinSize(wxSize(kPreviewBoxWidth + 2 * kBorder, kPreviewBoxHeight + 2 * kBorder));
    top->Add(m_preview, 1, wxEXPAND | wxALL, kBorder);
}

void GaugeSettingsDialog::CreateButtonRow(wxSizer *top)
{
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    auto *templates = new wxBoxSizer(wxHORIZONTAL);
    templates->Add(new wxButton(this, kLoadId, _("Load")), 0, wxALL, kBorder);
    templates->Add(new wxButton(this, kSaveAsId, _("Save As")), 0, wxALL, kBorder);
    templates->Add(new wxButton(this, kResetId, _("Reset")), 0, wxALL, kBorder);
    // Proportion 1 lets the template buttons' sizer take the spare width, which pushes OK and
    // Cancel to the right edge.
    row->Add(templates, 1, wxALIGN_CENTER_VERTICAL);
    auto *buttons = new wxStdDialogButtonSizer;
    // AddButton goes by the button's id and takes only the standard ones it knows, such as wxID_OK
    // and wxID_CANCEL, so kOkId and kCancelId have to be among them to be laid out.
    buttons->AddButton(new wxButton(this, kOkId, _("OK")));
    buttons->AddButton(new wxButton(this, kCancelId, _("Cancel")));
    // Must come after the last AddButton: this call puts the buttons into the sizer, in the
    // platform's own order.
    buttons->Realize();
    row->Add(buttons, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    top->Add(row, 0, wxEXPAND);
}
