/*
 * Edits a gauge on the dialog's own copy, m_gauge, which SetGauge fills and GetGauge hands back. A
 * control's handler stores the new value there and runs its page's Update step, which shows the
 * stored state in the controls and passes the gauge to the preview. The Update steps touch text
 * boxes and spins only where they differ from the record, so a box does not lose its insertion
 * point to its own event. Colour bands are also remembered as shares of the scale's range, so that
 * they move along when the range is edited. The text-area highlights only mark the preview and are
 * cleared before the dialog closes with OK.
 */
#include "brevik/gauges/gaugesettingsdialog.h"

#include <algorithm>
#include <cmath>
#include <limits>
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
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "base/text/cformnumber.h"
#include "base/text/pstring.h"
#include "brevik/dashboards/box.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/gauges/gaugetemplatefile.h"
#include "brevik/pages/contentfit.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/vehicles/selectparameterdialog.h"

namespace {

// Font sizes up to this one count as not set.
constexpr int kNoFontSize = 0;
// The dial's "Arc Start:" counts from the top, the stored angle from the right.
constexpr int kArcStartShift = 90;

// A real shown in a spin control: truncated toward zero; what no integer holds shows 0 or the
// nearest end.
int SpinValue(double value)
{
    if (!std::isfinite(value))
        return 0;
    value = std::trunc(value);
    // The ends are compared as doubles before the cast, because casting a double that int cannot
    // hold is undefined. In between, 2.9 shows as 2 and -2.9 as -2.
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// "%g" in C form, whatever the language.
wxString RealText(double value)
{
    // "%g" keeps six significant digits, so 0.1234567 shows as 0.123457. ShowText raises no event,
    // so the rounded text is not read back into the record.
    PString text;
    if (!FormatCNumber(text, u"%g", value))
        return wxString();
    return text.ToWxString();
}

// The leading decimal number of the text, in C form; false when none stands there or it does
// not fit a double.
bool ReadReal(const wxString &text, double &value)
{
    const PString wide(text);
    return CNumberTextToDouble(wide.GetData(), value, nullptr);
}

// Writes a text box without a change event, and only when it shows something else, so a box
// being typed into keeps its insertion point.
void ShowText(wxTextCtrl *box, const wxString &text)
{
    if (box && box->GetValue() != text)
        box->ChangeValue(text);
}

// Leaves a spin that already agrees alone, so a number being typed is not rewritten by the Update
// step that its own event started.
void ShowSpin(wxSpinCtrl *spin, int value)
{
    if (spin && spin->GetValue() != value)
        spin->SetValue(value);
}

void ShowSwatch(wxTextCtrl *swatch, const wxColour &colour)
{
    if (!swatch)
        return;
    // Refresh asks for the repaint that makes the new background visible.
    swatch->SetBackgroundColour(colour);
    swatch->Refresh();
}

// Selects a row of a choice or combo box, or none for a row it does not have.
template <typename Control>
void SelectRow(Control *control, int32_t row)
{
    if (!control)
        return;
    // The row comes straight from the gauge record, and loaded settings may hold a number for
    // which the list has no row.
    const int count = static_cast<int>(control->GetCount());
    control->SetSelection(row >= 0 && row < count ? row : wxNOT_FOUND);
}

// Selects the entry with the text; without one the selection stays.
void SelectText(wxComboBox *combo, const wxString &text)
{
    if (!combo)
        return;
    // The comparison is case-sensitive and takes the whole entry.
    const int row = combo->FindString(text, true);
    if (row != wxNOT_FOUND)
        combo->SetSelection(row);
}

// The leading base-10 integer of the text, else the fallback.
int32_t ReadInteger(const wxString &text, int32_t fallback)
{
    long value = 0;
    size_t i = 0;
    while (i < text.length() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    // One sign is taken, so "-12 px" reads as -12.
    bool negative = false;
    if (i < text.length() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const size_t first = i;
    while (i < text.length() && text[i] >= '0' && text[i] <= '9' && value < 1000000000L)
        value = value * 10 + (text[i++] - '0');
    // An empty text, a word or a lone sign has no digit and gives the fallback, while "2x" has
    // given 2 by now.
    if (i == first)
        return fallback;
    return static_cast<int32_t>(negative ? -value : value);
}

// Turns a stored style code into the toolkit's value; StyleCode is the way back. A code other than
// 93 and 94 shows as normal and is stored as 90 once a font is chosen.
wxFontStyle FontStyleOf(int32_t code)
{
    if (code == 93)
        return wxFONTSTYLE_ITALIC;
    if (code == 94)
        return wxFONTSTYLE_SLANT;
    return wxFONTSTYLE_NORMAL;
}

wxFontWeight FontWeightOf(int32_t code)
{
    if (code == 91)
        return wxFONTWEIGHT_LIGHT;
    if (code == 92)
        return wxFONTWEIGHT_BOLD;
    return wxFONTWEIGHT_NORMAL;
}

int32_t StyleCode(wxFontStyle style)
{
    if (style == wxFONTSTYLE_ITALIC)
        return 93;
    if (style == wxFONTSTYLE_SLANT)
        return 94;
    return 90;
}

// Reduces the toolkit's numeric weight to the three stored codes. Weights between light and bold,
// such as a medium 500, become 90 and so come back from FontWeightOf as normal.
int32_t WeightCode(int weight)
{
    if (weight <= wxFONTWEIGHT_LIGHT)
        return 91;
    if (weight >= wxFONTWEIGHT_BOLD)
        return 92;
    return 90;
}

// The font that a text area's font record names; a size the toolkit cannot take shows the
// dialog's own size.
wxFont FontOf(const DashboardFont &font)
{
    int size = font.fontSize;
    if (size <= kNoFontSize)
        size = wxNORMAL_FONT->GetPointSize();
    return wxFont(size, wxFONTFAMILY_DEFAULT, FontStyleOf(font.fontStyle),
                  FontWeightOf(font.fontWeight), font.isUnderline, font.faceName);
}

// Rebuilds the colour from its three parts, which leaves the alpha at fully opaque.
wxColour Opaque(const wxColour &colour)
{
    return wxColour(colour.Red(), colour.Green(), colour.Blue());
}

} // namespace

// One row for each colour band, in the order of info.colorBands. The event table repeats these ids
// as plain numbers, so an id has to be changed in both places or its control reaches no handler.
// In the first row 10191 is the check box, 10192 and 10194 are the two limits and 10195 is the
// colour button.
const GaugeSettingsDialog::BandIds GaugeSettingsDialog::kBandIds[kGaugeColorBandCount] = {
    {10115, 10191, 10192, 10193, 10194, 10139, 10195},
    {10116, 10196, 10197, 10198, 10199, 10140, 10200},
    {10117, 10201, 10202, 10203, 10204, 10141, 10205},
    {10118, 10206, 10207, 10208, 10209, 10142, 10210},
    {10211, 10212, 10213, 10214, 10215, 10143, 10216},
};

// The rows stand for large, medium and small ticks, the same order as the sizes arrays in
// UpdateTicksPage, OnTickSpin and OnTickColor. These ids too are repeated as numbers in the event
// table.
const GaugeSettingsDialog::TickIds GaugeSettingsDialog::kTickIds[3] = {
    {10145, 10146, 10147, 10148, 10149},
    {10150, 10151, 10152, 10153, 10154},
    {10155, 10156, 10157, 10158, 10159},
};

wxIMPLEMENT_ABSTRACT_CLASS(GaugeSettingsDialog, wxDialog);

// Spin controls raise a spin change; both it and their text change reach one handler.
#define GAUGE_EVT_SPIN(id, fn) wx__DECLARE_EVT1(wxEVT_SPINCTRL, id, wxCommandEventHandler(fn))
// One click on a spin's arrows may run the handler twice. The handlers read the number from the
// control rather than from the event, so the second run stores the same value again.
#define GAUGE_EVT_SPIN_AND_TEXT(id, fn) GAUGE_EVT_SPIN(id, fn) EVT_TEXT(id, fn)

// clang-format off
wxBEGIN_EVENT_TABLE(GaugeSettingsDialog, wxDialog)
    // General.
    EVT_TEXT(kPidId, GaugeSettingsDialog::OnPidText)
    EVT_BUTTON(kSelectPidId, GaugeSettingsDialog::OnSelectParameter)
    EVT_RADIOBUTTON(kEnglishId, GaugeSettingsDialog::OnUnitSystem)
    EVT_RADIOBUTTON(kMetricId, GaugeSettingsDialog::OnUnitSystem)
    EVT_COMBOBOX(kGaugeTypeId, GaugeSettingsDialog::OnGaugeTypeSelected)
    EVT_TEXT(kRangeMinimumId, GaugeSettingsDialog::OnRangeText)
    EVT_TEXT(kRangeMaximumId, GaugeSettingsDialog::OnRangeText)
    // Metrics.
    EVT_BUTTON(kBackgroundPickId, GaugeSettingsDialog::OnMetricsColor)
    EVT_BUTTON(kFacePickId, GaugeSettingsDialog::OnMetricsColor)
    EVT_BUTTON(kOutlinePickId, GaugeSettingsDialog::OnMetricsColor)
    EVT_TEXT(kOutlineWidthId, GaugeSettingsDialog::OnMetricsSpin)
    EVT_COMBOBOX(kMultiplierId, GaugeSettingsDialog::OnMultiplierSelected)
    EVT_TEXT(kMarginId, GaugeSettingsDialog::OnMetricsSpin)
    EVT_TEXT(kBorderOffsetId, GaugeSettingsDialog::OnMetricsSpin)
    EVT_TEXT(kArcStartId, GaugeSettingsDialog::OnMetricsSpin)
    EVT_TEXT(kArcSweepId, GaugeSettingsDialog::OnMetricsSpin)
    EVT_TEXT(kBarLeftId, GaugeSettingsDialog::OnMetricsSpin)
    EVT_TEXT(kBarTopId, GaugeSettingsDialog::OnMetricsSpin)
    EVT_TEXT(kBarWidthId, GaugeSettingsDialog::OnMetricsSpin)
    EVT_TEXT(kBarHeightId, GaugeSettingsDialog::OnMetricsSpin)
    EVT_CHOICE(kOrientationId, GaugeSettingsDialog::OnMetricsChoice)
    EVT_CHOICE(kDirectionId, GaugeSettingsDialog::OnMetricsChoice)
    EVT_CHOICE(kLabelPositionId, GaugeSettingsDialog::OnMetricsChoice)
    EVT_TEXT(kStartPositionId, GaugeSettingsDialog::OnMetricsRealText)
    EVT_TEXT(kRadiusId, GaugeSettingsDialog::OnMetricsRealText)
    EVT_TEXT(kCenterPointAngleId, GaugeSettingsDialog::OnMetricsRealText)
    EVT_TEXT(kSweepId, GaugeSettingsDialog::OnMetricsRealText)
    EVT_TEXT(kOffsetXId, GaugeSettingsDialog::OnMetricsSpin)
    EVT_TEXT(kOffsetYId, GaugeSettingsDialog::OnMetricsSpin)
    EVT_CHECKBOX(kDrawOuterBorderId, GaugeSettingsDialog::OnDrawOuterBorder)
    // Color Bands, rows 1 to 5.
    EVT_CHECKBOX(10191, GaugeSettingsDialog::OnBandCheck)
    EVT_TEXT(10192, GaugeSettingsDialog::OnBandText)
    EVT_TEXT(10194, GaugeSettingsDialog::OnBandText)
    EVT_BUTTON(10195, GaugeSettingsDialog::OnBandColor)
    EVT_CHECKBOX(10196, GaugeSettingsDialog::OnBandCheck)
    EVT_TEXT(10197, GaugeSettingsDialog::OnBandText)
    EVT_TEXT(10199, GaugeSettingsDialog::OnBandText)
    EVT_BUTTON(10200, GaugeSettingsDialog::OnBandColor)
    EVT_CHECKBOX(10201, GaugeSettingsDialog::OnBandCheck)
    EVT_TEXT(10202, GaugeSettingsDialog::OnBandText)
    EVT_TEXT(10204, GaugeSettingsDialog::OnBandText)
    EVT_BUTTON(10205, GaugeSettingsDialog::OnBandColor)
    EVT_CHECKBOX(10206, GaugeSettingsDialog::OnBandCheck)
    EVT_TEXT(10207, GaugeSettingsDialog::OnBandText)
    EVT_TEXT(10209, GaugeSettingsDialog::OnBandText)
    EVT_BUTTON(10210, GaugeSettingsDialog::OnBandColor)
    EVT_CHECKBOX(10212, GaugeSettingsDialog::OnBandCheck)
    EVT_TEXT(10213, GaugeSettingsDialog::OnBandText)
    EVT_TEXT(10215, GaugeSettingsDialog::OnBandText)
    EVT_BUTTON(10216, GaugeSettingsDialog::OnBandColor)
    // Needles.
    EVT_LISTBOX(kNeedleListId, GaugeSettingsDialog::OnNeedleSelected)
    EVT_CHECKBOX(kShowPivotId, GaugeSettingsDialog::OnShowPivot)
    EVT_CHECKBOX(kShowNeedleId, GaugeSettingsDialog::OnShowNeedle)
    EVT_BUTTON(kNeedleBorderColorId, GaugeSettingsDialog::OnNeedleColor)
    EVT_BUTTON(kNeedleFillColorId, GaugeSettingsDialog::OnNeedleColor)
    GAUGE_EVT_SPIN_AND_TEXT(kNeedleLengthId, GaugeSettingsDialog::OnNeedleSpin)
    GAUGE_EVT_SPIN_AND_TEXT(kNeedleWidthId, GaugeSettingsDialog::OnNeedleSpin)
    EVT_CHOICE(kNeedleTypeId, GaugeSettingsDialog::OnNeedleType)
    // Text Areas.
    EVT_LISTBOX(kTextAreaListId, GaugeSettingsDialog::OnTextAreaSelected)
    EVT_CHECKBOX(kVisibleId, GaugeSettingsDialog::OnTextAreaCheck)
    EVT_CHECKBOX(kHighlightAllId, GaugeSettingsDialog::OnHighlightAll)
    EVT_BUTTON(kFontId, GaugeSettingsDialog::OnFont)
    EVT_BUTTON(kTextBackgroundId, GaugeSettingsDialog::OnTextAreaColor)
    EVT_BUTTON(kTextColorId, GaugeSettingsDialog::OnTextAreaColor)
    EVT_CHECKBOX(kAutoSizeFontId, GaugeSettingsDialog::OnTextAreaCheck)
    EVT_CHECKBOX(kTransparentId, GaugeSettingsDialog::OnTextAreaCheck)
    EVT_COMBOBOX(kHorzJustifyId, GaugeSettingsDialog::OnJustify)
    EVT_COMBOBOX(kVertJustifyId, GaugeSettingsDialog::OnJustify)
    GAUGE_EVT_SPIN_AND_TEXT(kMinDigitsId, GaugeSettingsDialog::OnTextAreaSpin)
    EVT_TEXT(kFormatId, GaugeSettingsDialog::OnFormatText)
    GAUGE_EVT_SPIN_AND_TEXT(kRotationAngleId, GaugeSettingsDialog::OnTextAreaSpin)
    GAUGE_EVT_SPIN_AND_TEXT(kAreaLeftId, GaugeSettingsDialog::OnTextAreaSpin)
    GAUGE_EVT_SPIN_AND_TEXT(kAreaTopId, GaugeSettingsDialog::OnTextAreaSpin)
    GAUGE_EVT_SPIN_AND_TEXT(kAreaWidthId, GaugeSettingsDialog::OnTextAreaSpin)
    GAUGE_EVT_SPIN_AND_TEXT(kAreaHeightId, GaugeSettingsDialog::OnTextAreaSpin)
    // Ticks.
    GAUGE_EVT_SPIN_AND_TEXT(10145, GaugeSettingsDialog::OnTickSpin)
    GAUGE_EVT_SPIN_AND_TEXT(10146, GaugeSettingsDialog::OnTickSpin)
    GAUGE_EVT_SPIN_AND_TEXT(10147, GaugeSettingsDialog::OnTickSpin)
    GAUGE_EVT_SPIN_AND_TEXT(kLabelOffsetId, GaugeSettingsDialog::OnTickSpin)
    EVT_BUTTON(10148, GaugeSettingsDialog::OnTickColor)
    GAUGE_EVT_SPIN_AND_TEXT(10150, GaugeSettingsDialog::OnTickSpin)
    GAUGE_EVT_SPIN_AND_TEXT(10151, GaugeSettingsDialog::OnTickSpin)
    GAUGE_EVT_SPIN_AND_TEXT(10152, GaugeSettingsDialog::OnTickSpin)
    EVT_BUTTON(10153, GaugeSettingsDialog::OnTickColor)
    GAUGE_EVT_SPIN_AND_TEXT(10155, GaugeSettingsDialog::OnTickSpin)
    GAUGE_EVT_SPIN_AND_TEXT(10156, GaugeSettingsDialog::OnTickSpin)
    GAUGE_EVT_SPIN_AND_TEXT(10157, GaugeSettingsDialog::OnTickSpin)
    EVT_BUTTON(10158, GaugeSettingsDialog::OnTickColor)
    // The dialog's own.
    EVT_NOTEBOOK_PAGE_CHANGED(kNotebookId, GaugeSettingsDialog::OnPageChanged)
    EVT_BUTTON(kLoadId, GaugeSettingsDialog::OnLoadTemplate)
    EVT_BUTTON(kSaveAsId, GaugeSettingsDialog::OnSaveTemplate)
    EVT_BUTTON(kResetId, GaugeSettingsDialog::OnReset)
    EVT_BUTTON(kOkId, GaugeSettingsDialog::OnOK)
    EVT_BUTTON(kCancelId, GaugeSettingsDialog::OnCancel)
wxEND_EVENT_TABLE()
// clang-format on

GaugeSettingsDialog::GaugeSettingsDialog(wxWindow *parent, wxWindowID id,
                                         const wxString &caption, const wxPoint &position,
                                         const wxSize &size, long style)
{
    Create(parent, id, caption, position, size, style);
}

GaugeSettingsDialog::~GaugeSettingsDialog() = default;

// Builds the dialog in a fixed order: the controls first, then the size that follows from them,
// then the preview's item, and only then the first fill, which needs all of these.
bool GaugeSettingsDialog::Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                                 const wxPoint &position, const wxSize &size, long style)
{
    // Keeps the controls' command events from travelling on to the parent window's handlers.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption.empty() ? _("Gauge Settings") : caption, position, size,
                     style);
    CreateControls();
    // The pages are laid out before the Fit below, which takes the dialog's size from its
    // contents.
    LayOutBookPages(m_notebook);
    if (GetSizer()) {
        GetSizer()->Fit(this);
        GetSizer()->SetSizeHints(this);
    }
    Centre(wxBOTH);

    // Turns the preview dashboard into a bare sample without buttons or a context menu, so the
    // gauge can be changed only through the dialog's pages.
    m_preview->SetPreviewMode(true);
    m_preview->SetShowSettingsButtons(false);
    m_preview->SetShowCloseButtons(false);
    m_preview->SetContextMenuEnabled(false);
    m_preview->SetScaleBoxesWithView(false);
    // The item is made by its kind, so the gauge kind has to be registered before this dialog is
    // opened. It becomes box 0, the one that UpdatePreview and FollowLiveValue address.
    m_preview->AddItem(DashboardItem::kGauge);
    if (DashboardBox *box = m_preview->GetBox(0))
        box->SetBoxRect(0, 0, 300, 225, true, true);

    // The needle and text-area pages show the selected row, so both lists start on their first.
    m_needleList->SetSelection(0);
    m_textAreaList->SetSelection(0);
    UpdateAllPages();
    // A few looks a second at one value; the preview is drawn again only when it changed.
    constexpr int kLiveLookMs = 200;
    // SetOwner comes before Bind because it gives the timer the id that Bind asks for.
    m_liveTimer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent &) { FollowLiveValue(); }, m_liveTimer.GetId());
    m_liveTimer.Start(kLiveLookMs);
    return true;
}

// Redraws the preview only when the parameter's value has changed, appeared or vanished since the
// last look, and returns whether it did. Two looks without a value count as no change, and so does
// the same number twice.
bool GaugeSettingsDialog::FollowLiveValue()
{
    if (!m_preview)
        return false;
    double value = 0.0;
    const bool found = ReadDashboardParameterValue(m_gauge.GetInfo().parameterInfo, value);
    if (found == m_liveFound && (!found || value == m_liveValue))
        return false;
    m_liveFound = found;
    m_liveValue = value;
    m_preview->RefreshItems(0);
    return true;
}

// Replaces the edited gauge as a whole, on opening, after loading a template and on reset.
// UpdateAllPages also takes the band shares anew, so shares of the former gauge are not applied to
// this one.
void GaugeSettingsDialog::SetGauge(const Gauge &gauge)
{
    m_gauge = gauge;
    UpdateAllPages();
    UpdatePreview();
}

// Returns a copy, so the caller's gauge stays apart from the dialog and may outlive it.
Gauge GaugeSettingsDialog::GetGauge() const
{
    return Gauge(m_gauge);
}

// --- Selections ---

int GaugeSettingsDialog::SelectedNeedleRow() const
{
    // A missing list or an empty selection counts as row 0, so SelectedNeedle can index the array
    // without a check and never returns null. The list's rows have to stand in the order of the
    // needle constants.
    const int row = m_needleList ? m_needleList->GetSelection() : wxNOT_FOUND;
    return row >= 0 && row < GaugeNeedleCount ? row : 0;
}

GaugeNeedle *GaugeSettingsDialog::SelectedNeedle()
{
    return &m_gauge.GetInfo().needles[SelectedNeedleRow()];
}

int GaugeSettingsDialog::SelectedTextAreaRow() const
{
    // Falls back to row 0 just as the needle list does, so SelectedTextArea always points at an
    // existing area.
    const int row = m_textAreaList ? m_textAreaList->GetSelection() : wxNOT_FOUND;
    return row >= 0 && row < GaugeTextAreaCount ? row : 0;
}

DashboardTextArea *GaugeSettingsDialog::SelectedTextArea()
{
    return &m_gauge.GetInfo().textAreas[SelectedTextAreaRow()];
}

// Clears the mark on each single area. The flag that highlights all of them, info.highlight, is
// separate and stays.
void GaugeSettingsDialog::ClearHighlights()
{
    for (DashboardTextArea &area : m_gauge.GetInfo().textAreas)
        area.highlight = false;
}

// --- Fill steps ---

void GaugeSettingsDialog::UpdateAllPages()
{
    // Taken first, while the range and the bands still belong together; a later edit of the range
    // relies on these shares.
    KeepBandShares();
    UpdateGeneralPage();
    UpdateMetricsPage();
    UpdateColorBandsPage();
    UpdateNeedlesPage();
    UpdateTextAreasPage();
    UpdateTicksPage();
    UpdatePreview();
}

// Gives the edited gauge to the preview's only item. Each page's Update step ends with this call,
// so a handler needs to run only the step of its page. Before the preview or its box exists this
// does nothing.
void GaugeSettingsDialog::UpdatePreview()
{
    if (m_preview && m_preview->GetBox(0))
        m_preview->SetItemSettings(0, m_gauge);
}

void GaugeSettingsDialog::UpdateGeneralPage()
{
    const GaugeInfo &info = m_gauge.GetInfo();
    ShowText(m_pid, info.parameterInfo.uniqueId);
    // System 1 is English and anything else shows as metric, the same coding that OnUnitSystem
    // stores.
    if (m_english && m_metric)
        (GetDashboardParameterUnitSystem(info.parameterInfo) == 1 ? m_english : m_metric)
            ->SetValue(true);
    SelectRow(m_gaugeType, info.gaugeType);
    ShowText(m_rangeMinimum, RealText(info.rangeMinimum));
    ShowText(m_rangeMaximum, RealText(info.rangeMaximum));
    UpdatePreview();
}

void GaugeSettingsDialog::UpdateMetricsPage()
{
    const GaugeInfo &info = m_gauge.GetInfo();
    ShowSwatch(m_backgroundSwatch, info.gaugeBackgroundColor);
    ShowSwatch(m_faceSwatch, info.gaugeFaceColor);
    ShowSwatch(m_outlineSwatch, info.gaugeOutlineColor);
    ShowSpin(m_outlineWidth, info.gaugeOutlineWidth);
    ShowSpin(m_margin, info.margin);
    ShowSpin(m_borderOffset, info.borderOffset);
    // The multiplier is matched as text against the list's entries; a number that is not offered
    // leaves the selection as it was.
    SelectText(m_multiplier, wxString::Format(wxS("%d"), info.gaugeMultiplier));
    // Shown from the top but stored from the right: a stored -90 shows as 0 and a stored 0 as 90.
    // OnMetricsSpin takes the shift off again.
    ShowSpin(m_arcStart, SpinValue(info.arcStart + kArcStartShift));
    ShowSpin(m_arcSweep, SpinValue(info.arcSweep));
    const double bar[4] = {info.barArea.x, info.barArea.y, info.barArea.width,
                           info.barArea.height};
    for (int i = 0; i < 4; ++i)
        ShowSpin(m_barArea[i], SpinValue(bar[i]));
    SelectRow(m_orientation, info.barOrientation);
    SelectRow(m_direction, info.direction);
    SelectRow(m_labelPosition, info.barLabelPosition);
    ShowText(m_startPosition, RealText(info.barStartPosition));
    ShowText(m_radius, RealText(info.analogMeterRadius));
    ShowText(m_centerPointAngle, RealText(info.centerPointAngle));
    ShowText(m_sweep, RealText(info.analogMeterSweep));
    ShowSpin(m_offsetX, info.analogMeterOffsetX);
    ShowSpin(m_offsetY, info.analogMeterOffsetY);
    if (m_drawOuterBorder)
        m_drawOuterBorder->SetValue(info.drawOuterBorder);
    UpdatePreview();
}

void GaugeSettingsDialog::UpdateColorBandsPage()
{
    const GaugeInfo &info = m_gauge.GetInfo();
    for (int k = 0; k < kGaugeColorBandCount; ++k) {
        const GaugeColorBand &band = info.colorBands[k];
        BandRow &row = m_bands[k];
        // A row without its check box has not been created, so none of its other controls may be
        // touched either.
        if (!row.check)
            continue;
        row.check->SetValue(band.active);
        // An inactive band keeps its limits visible but locked, and its swatch keeps the colour it
        // showed last.
        row.swatch->Enable(band.active);
        row.from->Enable(band.active);
        row.toText->Enable(band.active);
        row.pick->Enable(band.active);
        if (band.active)
            ShowSwatch(row.swatch, band.color);
        ShowText(row.from, RealText(band.rangeMinimum));
        ShowText(row.toText, RealText(band.rangeMaximum));
    }
    UpdatePreview();
}

void GaugeSettingsDialog::UpdateNeedlesPage()
{
    // Without the list the page's other controls are taken as missing too, and only the preview is
    // brought up to date.
    if (!m_needleList) {
        UpdatePreview();
        return;
    }
    const int row = SelectedNeedleRow();
    const GaugeNeedle &needle = *SelectedNeedle();
    // The current needle's check box is disabled, so this page offers no way to hide that needle.
    m_showNeedle->Enable(row != GaugeNeedleCurrent);
    m_showNeedle->SetValue(needle.active);
    m_showPivot->SetValue(m_gauge.GetInfo().showPivot);
    ShowSwatch(m_needleBorderSwatch, needle.outlineColor);
    ShowSwatch(m_needleFillSwatch, needle.color);
    ShowSpin(m_needleLength, SpinValue(needle.length));
    ShowSpin(m_needleWidth, SpinValue(needle.width));
    SelectRow(m_needleType, needle.needleType);
    UpdatePreview();
}

void GaugeSettingsDialog::UpdateTextAreasPage()
{
    if (!m_textAreaList) {
        UpdatePreview();
        return;
    }
    const int row = SelectedTextAreaRow();
    const DashboardTextArea &area = *SelectedTextArea();
    // Tick labels are placed beside their ticks and not at a position of their own, so their left
    // and top show 0 and are disabled. Their visibility cannot be switched here either.
    const bool tickLabels = row == GaugeTextTickLabels;
    m_visible->Enable(!tickLabels);
    m_visible->SetValue(area.active);
    // The font is set before the field is fitted, since the fit goes by the field's font.
    m_sampleText->SetFont(FontOf(area.font));
    FitTextFieldToFont(m_sampleText);
    m_sampleText->SetBackgroundColour(area.backgroundColor);
    m_sampleText->SetForegroundColour(area.font.fontColor);
    m_sampleText->Refresh();
    m_autoSizeFont->SetValue(area.autoSizeFont);
    m_transparent->SetValue(area.transparentBackground);
    const int32_t horz = area.horzJustification;
    // Horizontally 0 is left and 1 is right, vertically 2 is top and 3 is bottom; any other code
    // shows as centred. OnJustify stores with the same codes.
    SelectText(m_horzJustify, horz == 0 ? _("Left") : horz == 1 ? _("Right") : _("Center"));
    const int32_t vert = area.vertJustification;
    SelectText(m_vertJustify, vert == 2 ? _("Top") : vert == 3 ? _("Bottom") : _("Center"));
    ShowSpin(m_minDigits, area.minDigits);
    ShowText(m_format, area.format);
    m_highlightAll->SetValue(m_gauge.GetInfo().highlight);
    m_textArea[0]->Enable(!tickLabels);
    m_textArea[1]->Enable(!tickLabels);
    ShowSpin(m_textArea[0], tickLabels ? 0 : SpinValue(area.area.x));
    ShowSpin(m_textArea[1], tickLabels ? 0 : SpinValue(area.area.y));
    ShowSpin(m_textArea[2], SpinValue(area.area.width));
    ShowSpin(m_textArea[3], SpinValue(area.area.height));
    ShowSpin(m_rotationAngle, SpinValue(area.rotationAngle));
    UpdatePreview();
}

void GaugeSettingsDialog::UpdateTicksPage()
{
    GaugeInfo &info = m_gauge.GetInfo();
    // The same order as m_ticks and kTickIds, so one index serves all three.
    const GaugeTickInfo *sizes[3] = {&info.largeTicks, &info.mediumTicks, &info.smallTicks};
    for (int size = 0; size < 3; ++size) {
        ShowSpin(m_ticks[size].count, sizes[size]->tickCount);
        ShowSpin(m_ticks[size].length, sizes[size]->tickLength);
        ShowSpin(m_ticks[size].width, sizes[size]->tickWidth);
        ShowSwatch(m_ticks[size].swatch, sizes[size]->tickColor);
    }
    ShowSpin(m_labelOffset, info.tickNumberWidth);
    UpdatePreview();
}

// --- Colour and font pickers ---

bool GaugeSettingsDialog::PickColour(wxColour &colour)
{
    // Changes the colour only on OK. The callers can therefore ignore the result and refresh their
    // page either way, as a cancelled pick leaves the record as it was.
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(colour);
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    colour = Opaque(dialog.GetColourData().GetColour());
    return true;
}

// --- General ---

void GaugeSettingsDialog::OnPidText(wxCommandEvent &)
{
    if (!m_pid)
        return;
    // Stored at each keystroke, half-typed ids included. The refresh then shows the unit system
    // that belongs to the id as it now reads.
    m_gauge.GetInfo().parameterInfo.uniqueId = m_pid->GetValue();
    UpdateGeneralPage();
}

void GaugeSettingsDialog::OnSelectParameter(wxCommandEvent &)
{
    // Built inside the inner scope so that the busy cursor is gone by the time the picker waits
    // for the user.
    std::unique_ptr<SelectParameterDialog> dialog;
    {
        wxBusyCursor busy;
        dialog = std::make_unique<SelectParameterDialog>(this, wxID_ANY, _("Select Parameter"),
                                                         wxDefaultPosition, wxDefaultSize,
                                                         wxCAPTION | wxSYSTEM_MENU);
    }
    // The picker starts on the gauge's parameter.
    dialog->SelectUniqueId(m_gauge.GetInfo().parameterInfo.uniqueId);
    dialog->CentreOnParent();
    if (dialog->ShowModal() != wxID_OK)
        return;
    // Only the id is taken over. The refresh writes it into the box without a change event, so
    // OnPidText does not run for it.
    m_gauge.GetInfo().parameterInfo.uniqueId = dialog->GetSelectedUniqueId();
    UpdateGeneralPage();
}

void GaugeSettingsDialog::OnUnitSystem(wxCommandEvent &event)
{
    m_gauge.GetInfo().parameterInfo.ChooseUnitSystem(event.GetId() == kEnglishId ? 1 : 0);
    UpdateGeneralPage();
}

void GaugeSettingsDialog::OnGaugeTypeSelected(wxCommandEvent &)
{
    if (!m_gaugeType)
        return;
    GaugeInfo &info = m_gauge.GetInfo();
    // Kept from before the change, because the format and the defaults below depend on which kind
    // is being left. The list's rows are the type numbers themselves.
    const int32_t old = info.gaugeType;
    info.gaugeType = m_gaugeType->GetSelection();
    wxString &format = info.textAreas[GaugeTextValue].format;
    // A digital gauge formats its value as text and the other kinds as a number, so the format is
    // swapped only when the change goes to or from digital. Going from dial to bar leaves it alone
    // at this point.
    if (info.gaugeType == GaugeTypeDigital && old != GaugeTypeDigital)
        format = wxS("%s");
    else if (old == GaugeTypeDigital && info.gaugeType != GaugeTypeDigital)
        format = wxS("%.0f");
    // Picking the same kind again must not reset the places the user has set, so the kind's
    // defaults are skipped.
    if (info.gaugeType == old) {
        UpdateGeneralPage();
        return;
    }
    // The new kind's places for its texts, bar and needle, shown on every page.
    info.ApplyKindDefaults();
    UpdateAllPages();
}

void GaugeSettingsDialog::OnRangeText(wxCommandEvent &event)
{
    // Stores one end of the scale while it is being typed and moves the colour bands along, so
    // that each keeps its share of the scale.
    wxTextCtrl *box = event.GetId() == kRangeMinimumId ? m_rangeMinimum : m_rangeMaximum;
    if (!box)
        return;
    GaugeInfo &info = m_gauge.GetInfo();
    double &stored = event.GetId() == kRangeMinimumId ? info.rangeMinimum : info.rangeMaximum;
    double value = stored;
    // An unreadable text, such as an empty box, leaves the old limit in force. An unchanged value
    // returns before any refresh, so "1." typed on the way to "1.5" is not rewritten as "1".
    if (!ReadReal(box->GetValue(), value) || value == stored)
        return;
    // No shares could be taken while the range was empty or not finite. This is the last moment to
    // take them from the old range, before the new limit replaces it.
    if (!m_bandSharesKept)
        KeepBandShares();
    stored = value;
    // The shares stay those of the range before the typing. Replacing 100 by 200 passes through 2
    // and 20, and the bands shrink and grow again from the same shares instead of gathering
    // rounding errors.
    PlaceBandsOnRange();
    UpdateGeneralPage();
    UpdateColorBandsPage();
}

// Remembers each band's limits as fractions of the scale: on a range of 20 to 120 a band of 70 to
// 95 gives 0.5 and 0.75. It has to run after any change to the bands themselves, and before the
// range changes.
void GaugeSettingsDialog::KeepBandShares()
{
    const GaugeInfo &info = m_gauge.GetInfo();
    const double span = info.rangeMaximum - info.rangeMinimum;
    // An empty span would divide by zero and an infinite or undefined one gives no usable
    // fractions, so no shares are kept for either.
    m_bandSharesKept = std::isfinite(span) && span != 0.0;
    if (!m_bandSharesKept)
        return;
    for (int k = 0; k < kGaugeColorBandCount; ++k) {
        const GaugeColorBand &band = info.colorBands[k];
        m_bandShares[k].from = (band.rangeMinimum - info.rangeMinimum) / span;
        m_bandShares[k].to = (band.rangeMaximum - info.rangeMinimum) / span;
    }
}

// The reverse of KeepBandShares: shares of 0.5 and 0.75 on a range of 0 to 200 give a band of 100
// to 150. An empty span is allowed and puts the bands on the minimum; the kept shares spread them
// again once the range opens.
void GaugeSettingsDialog::PlaceBandsOnRange()
{
    GaugeInfo &info = m_gauge.GetInfo();
    const double span = info.rangeMaximum - info.rangeMinimum;
    if (!m_bandSharesKept || !std::isfinite(span))
        return;
    for (int k = 0; k < kGaugeColorBandCount; ++k) {
        GaugeColorBand &band = info.colorBands[k];
        band.rangeMinimum = info.rangeMinimum + m_bandShares[k].from * span;
        band.rangeMaximum = info.rangeMinimum + m_bandShares[k].to * span;
    }
}

// --- Metrics ---

void GaugeSettingsDialog::OnMetricsColor(wxCommandEvent &event)
{
    GaugeInfo &info = m_gauge.GetInfo();
    // Any id other than the first two means the outline, so a new colour button needs its own case
    // here.
    wxColour *colour = event.GetId() == kBackgroundPickId ? &info.gaugeBackgroundColor
                       : event.GetId() == kFacePickId     ? &info.gaugeFaceColor
                                                          : &info.gaugeOutlineColor;
    PickColour(*colour);
    UpdateMetricsPage();
}

void GaugeSettingsDialog::OnMetricsSpin(wxCommandEvent &event)
{
    GaugeInfo &info = m_gauge.GetInfo();
    const int id = event.GetId();
    // The four bar ids have to be consecutive, as their distance from kBarLeftId picks the spin in
    // the order left, top, width, height.
    wxSpinCtrl *spin = id == kOutlineWidthId                   ? m_outlineWidth
                       : id == kMarginId                       ? m_margin
                       : id == kBorderOffsetId                 ? m_borderOffset
                       : id == kArcStartId                     ? m_arcStart
                       : id == kArcSweepId                     ? m_arcSweep
                       : id >= kBarLeftId && id <= kBarHeightId ? m_barArea[id - kBarLeftId]
                       : id == kOffsetXId                      ? m_offsetX
                       : id == kOffsetYId                      ? m_offsetY
                                                               : nullptr;
    // A text event may arrive before its control's pointer has been set, and then there is nothing
    // to read yet.
    if (!spin)
        return;
    const int value = spin->GetValue();
    // Other ids have been turned away above, so the default case stands for the vertical offset
    // alone.
    switch (id) {
    case kOutlineWidthId: info.gaugeOutlineWidth = value; break;
    case kMarginId: info.margin = value; break;
    case kBorderOffsetId: info.borderOffset = value; break;
    case kArcStartId: info.arcStart = value - kArcStartShift; break;
    case kArcSweepId: info.arcSweep = value; break;
    case kBarLeftId: info.barArea.x = value; break;
    case kBarTopId: info.barArea.y = value; break;
    case kBarWidthId: info.barArea.width = value; break;
    case kBarHeightId: info.barArea.height = value; break;
    case kOffsetXId: info.analogMeterOffsetX = value; break;
    default: info.analogMeterOffsetY = value; break;
    }
    UpdateMetricsPage();
}

void GaugeSettingsDialog::OnMultiplierSelected(wxCommandEvent &)
{
    if (!m_multiplier)
        return;
    // A selection that gives no number counts as a multiplier of 1.
    m_gauge.GetInfo().gaugeMultiplier = ReadInteger(m_multiplier->GetStringSelection(), 1);
    UpdateMetricsPage();
}

void GaugeSettingsDialog::OnMetricsChoice(wxCommandEvent &event)
{
    GaugeInfo &info = m_gauge.GetInfo();
    // The row itself is the stored code in all three lists, so the order of their entries is part
    // of the stored form.
    const int row = event.GetSelection();
    if (event.GetId() == kOrientationId)
        info.barOrientation = row;
    else if (event.GetId() == kDirectionId)
        info.direction = row;
    else
        info.barLabelPosition = row;
    UpdateMetricsPage();
}

void GaugeSettingsDialog::OnMetricsRealText(wxCommandEvent &event)
{
    GaugeInfo &info = m_gauge.GetInfo();
    wxTextCtrl *box = nullptr;
    double *stored = nullptr;
    // Pairs each box with the field it edits, so that one parse and one comparison below serve all
    // four.
    switch (event.GetId()) {
    case kStartPositionId: box = m_startPosition; stored = &info.barStartPosition; break;
    case kRadiusId: box = m_radius; stored = &info.analogMeterRadius; break;
    case kCenterPointAngleId: box = m_centerPointAngle; stored = &info.centerPointAngle; break;
    case kSweepId: box = m_sweep; stored = &info.analogMeterSweep; break;
    default: return;
    }
    if (!box)
        return;
    double value = *stored;
    // As with the range, an unreadable or unchanged number leaves both the record and the text
    // being typed alone.
    if (!ReadReal(box->GetValue(), value) || value == *stored)
        return;
    *stored = value;
    UpdateMetricsPage();
}

void GaugeSettingsDialog::OnDrawOuterBorder(wxCommandEvent &event)
{
    m_gauge.GetInfo().drawOuterBorder = event.IsChecked();
    UpdateMetricsPage();
}

// --- Color Bands ---

namespace {

// Finds the band whose control has the id, looking only in the column that the member pointer
// names; -1 when no band has it there. The handlers use the column to tell a lower limit from an
// upper one.
int BandRowOf(wxWindowID id, wxWindowID GaugeSettingsDialog::BandIds::*field)
{
    for (int k = 0; k < kGaugeColorBandCount; ++k)
        if (GaugeSettingsDialog::kBandIds[k].*field == id)
            return k;
    return -1;
}

} // namespace

void GaugeSettingsDialog::OnBandCheck(wxCommandEvent &event)
{
    const int k = BandRowOf(event.GetId(), &BandIds::check);
    if (k < 0)
        return;
    m_gauge.GetInfo().colorBands[k].active = event.IsChecked();
    UpdateColorBandsPage();
}

void GaugeSettingsDialog::OnBandText(wxCommandEvent &event)
{
    // The id is looked up among the lower limits first; when it is not there, fromRow stays -1 and
    // marks the box as an upper limit from here on.
    const int fromRow = BandRowOf(event.GetId(), &BandIds::from);
    const int k = fromRow >= 0 ? fromRow : BandRowOf(event.GetId(), &BandIds::toText);
    if (k < 0)
        return;
    wxTextCtrl *box = fromRow >= 0 ? m_bands[k].from : m_bands[k].toText;
    if (!box)
        return;
    GaugeInfo &info = m_gauge.GetInfo();
    GaugeColorBand &band = info.colorBands[k];
    // An unreadable text counts as 0, which the limits then move into the scale.
    double value = 0.0;
    if (!ReadReal(box->GetValue(), value))
        value = 0.0;
    double &stored = fromRow >= 0 ? band.rangeMinimum : band.rangeMaximum;
    // Each limit is held only at its own end of the scale. With a range of 0 to 100 an upper limit
    // of 150 becomes 100 and a lower limit of -5 becomes 0.
    if (fromRow >= 0 && value < info.rangeMinimum)
        value = info.rangeMinimum;
    if (fromRow < 0 && value > info.rangeMaximum)
        value = info.rangeMaximum;
    // Returns without a refresh, so text that means the same number stays as it was typed.
    if (value == stored)
        return;
    stored = value;
    // The band now covers another part of the scale, so its shares are taken again; otherwise the
    // next change of the range would put it back in its old place.
    KeepBandShares();
    UpdateColorBandsPage();
}

void GaugeSettingsDialog::OnBandColor(wxCommandEvent &event)
{
    const int k = BandRowOf(event.GetId(), &BandIds::pick);
    if (k < 0)
        return;
    PickColour(m_gauge.GetInfo().colorBands[k].color);
    UpdateColorBandsPage();
}

// --- Needles ---

void GaugeSettingsDialog::OnNeedleSelected(wxCommandEvent &)
{
    // Only the shown row changes; the refresh fills the page's controls from the needle now
    // selected.
    UpdateNeedlesPage();
}

void GaugeSettingsDialog::OnShowPivot(wxCommandEvent &event)
{
    // The pivot belongs to the whole gauge, not to the selected needle.
    m_gauge.GetInfo().showPivot = event.IsChecked();
    UpdateNeedlesPage();
}

void GaugeSettingsDialog::OnShowNeedle(wxCommandEvent &event)
{
    SelectedNeedle()->active = event.IsChecked();
    UpdateNeedlesPage();
}

void GaugeSettingsDialog::OnNeedleColor(wxCommandEvent &event)
{
    GaugeNeedle *needle = SelectedNeedle();
    PickColour(event.GetId() == kNeedleBorderColorId ? needle->outlineColor : needle->color);
    UpdateNeedlesPage();
}

void GaugeSettingsDialog::OnNeedleSpin(wxCommandEvent &event)
{
    wxSpinCtrl *spin = event.GetId() == kNeedleLengthId ? m_needleLength : m_needleWidth;
    if (!spin || !m_needleList)
        return;
    // Typed numbers are held to 0 to 100 too. The refresh then puts the held number into the spin,
    // so 250 turns into 100.
    const double value = std::clamp(spin->GetValue(), 0, 100);
    GaugeNeedle *needle = SelectedNeedle();
    if (event.GetId() == kNeedleLengthId)
        needle->length = value;
    else
        needle->width = value;
    UpdateNeedlesPage();
}

void GaugeSettingsDialog::OnNeedleType(wxCommandEvent &event)
{
    // The row is the stored type: 0 for a triangle, 1 for a line.
    SelectedNeedle()->needleType = event.GetSelection();
    UpdateNeedlesPage();
}

// --- Text Areas ---

void GaugeSettingsDialog::OnTextAreaSelected(wxCommandEvent &)
{
    // The mark moves to the newly chosen area, so the preview shows one marked area at a time.
    ClearHighlights();
    SelectedTextArea()->highlight = true;
    UpdateTextAreasPage();
}

void GaugeSettingsDialog::OnTextAreaCheck(wxCommandEvent &event)
{
    DashboardTextArea *area = SelectedTextArea();
    const bool checked = event.IsChecked();
    // The last branch is the transparent background, the only other check box that the event table
    // sends here.
    if (event.GetId() == kVisibleId)
        area->active = checked;
    else if (event.GetId() == kAutoSizeFontId)
        area->autoSizeFont = checked;
    else
        area->transparentBackground = checked;
    UpdateTextAreasPage();
}

void GaugeSettingsDialog::OnHighlightAll(wxCommandEvent &event)
{
    // Kept apart from the areas' own marks, so choosing another area does not switch it off.
    m_gauge.GetInfo().highlight = event.IsChecked();
    UpdateTextAreasPage();
}

void GaugeSettingsDialog::OnFont(wxCommandEvent &)
{
    DashboardFont &font = SelectedTextArea()->font;
    wxFontData data;
    // The dialog opens on the font as the sample field shows it, so a record without a size starts
    // at the toolkit's normal size.
    data.SetInitialFont(FontOf(font));
    data.SetColour(font.fontColor);
    wxFontDialog dialog(this, data);
    if (dialog.ShowModal() == wxID_OK) {
        const wxFont chosen = dialog.GetFontData().GetChosenFont();
        // A font the toolkit could not make would answer with meaningless properties, so the
        // record then stays unchanged.
        if (chosen.IsOk()) {
            font.faceName = chosen.GetFaceName();
            font.fontSize = chosen.GetPointSize();
            font.fontStyle = StyleCode(chosen.GetStyle());
            font.fontWeight = WeightCode(chosen.GetNumericWeight());
            font.isUnderline = chosen.GetUnderlined();
        }
    }
    UpdateTextAreasPage();
}

void GaugeSettingsDialog::OnTextAreaColor(wxCommandEvent &event)
{
    DashboardTextArea *area = SelectedTextArea();
    PickColour(event.GetId() == kTextBackgroundId ? area->backgroundColor : area->font.fontColor);
    UpdateTextAreasPage();
}

void GaugeSettingsDialog::OnJustify(wxCommandEvent &event)
{
    DashboardTextArea *area = SelectedTextArea();
    if (event.GetId() == kHorzJustifyId && m_horzJustify) {
        const wxString text = m_horzJustify->GetValue();
        // The choice is recognised by its translated text, the same words that UpdateTextAreasPage
        // selects by; the two must stay alike. Whatever is neither of the two named sides is
        // stored as 4, centred.
        area->horzJustification = text == _("Left") ? 0 : text == _("Right") ? 1 : 4;
    } else if (event.GetId() == kVertJustifyId && m_vertJustify) {
        const wxString text = m_vertJustify->GetValue();
        area->vertJustification = text == _("Top") ? 2 : text == _("Bottom") ? 3 : 4;
    }
    UpdateTextAreasPage();
}

void GaugeSettingsDialog::OnTextAreaSpin(wxCommandEvent &event)
{
    if (!m_textAreaList)
        return;
    wxSpinCtrl *spin = nullptr;
    // The first switch only finds the control, so that one null check covers all six before
    // anything is read or stored.
    switch (event.GetId()) {
    case kMinDigitsId: spin = m_minDigits; break;
    case kRotationAngleId: spin = m_rotationAngle; break;
    case kAreaLeftId: spin = m_textArea[0]; break;
    case kAreaTopId: spin = m_textArea[1]; break;
    case kAreaWidthId: spin = m_textArea[2]; break;
    case kAreaHeightId: spin = m_textArea[3]; break;
    default: return;
    }
    if (!spin)
        return;
    const int value = spin->GetValue();
    DashboardTextArea *area = SelectedTextArea();
    // Unknown ids have already returned, so the default case is the height alone.
    switch (event.GetId()) {
    case kMinDigitsId: area->minDigits = value; break;
    case kRotationAngleId: area->rotationAngle = value; break;
    case kAreaLeftId: area->area.x = value; break;
    case kAreaTopId: area->area.y = value; break;
    case kAreaWidthId: area->area.width = value; break;
    default: area->area.height = value; break;
    }
    UpdateTextAreasPage();
}

void GaugeSettingsDialog::OnFormatText(wxCommandEvent &)
{
    if (!m_format)
        return;
    DashboardTextArea *area = SelectedTextArea();
    const wxString text = m_format->GetValue();
    // An unchanged format needs neither a store nor a redraw of the preview.
    if (text == area->format)
        return;
    area->format = text;
    UpdateTextAreasPage();
}

// --- Ticks ---

void GaugeSettingsDialog::OnTickSpin(wxCommandEvent &event)
{
    GaugeInfo &info = m_gauge.GetInfo();
    // The label offset belongs to the gauge and not to one tick size, so it is handled before the
    // search through the three rows.
    if (event.GetId() == kLabelOffsetId) {
        if (!m_labelOffset)
            return;
        info.tickNumberWidth = m_labelOffset->GetValue();
        UpdateTicksPage();
        return;
    }
    GaugeTickInfo *sizes[3] = {&info.largeTicks, &info.mediumTicks, &info.smallTicks};
    for (int size = 0; size < 3; ++size) {
        const TickIds &ids = kTickIds[size];
        const TickRow &row = m_ticks[size];
        wxSpinCtrl *spin = event.GetId() == ids.count    ? row.count
                           : event.GetId() == ids.length ? row.length
                           : event.GetId() == ids.width  ? row.width
                                                         : nullptr;
        // Null means that the id belongs to another size, or that this control does not exist.
        if (!spin)
            continue;
        const int value = spin->GetValue();
        // The spin found above tells which field to store, so the ids need not be compared a
        // second time.
        if (spin == row.count)
            sizes[size]->tickCount = value;
        else if (spin == row.length)
            sizes[size]->tickLength = value;
        else
            sizes[size]->tickWidth = value;
        UpdateTicksPage();
        return;
    }
}

void GaugeSettingsDialog::OnTickColor(wxCommandEvent &event)
{
    GaugeInfo &info = m_gauge.GetInfo();
    GaugeTickInfo *sizes[3] = {&info.largeTicks, &info.mediumTicks, &info.smallTicks};
    for (int size = 0; size < 3; ++size) {
        // Ids that are in no row fall through the loop and change nothing.
        if (kTickIds[size].pick != event.GetId())
            continue;
        PickColour(sizes[size]->tickColor);
        UpdateTicksPage();
        return;
    }
}

// --- The dialog's own ---

void GaugeSettingsDialog::OnPageChanged(wxBookCtrlEvent &event)
{
    const int page = event.GetSelection();
    // The page is recognised by its translated title, so the title given when the page is added
    // has to be this same text. The index is checked first, since an event can carry a page that
    // is not there.
    const bool textAreas = m_notebook && page >= 0 &&
                           static_cast<size_t>(page) < m_notebook->GetPageCount() &&
                           m_notebook->GetPageText(page) == _("Text Areas");
    // Marks are shown only while the text-area page is open: leaving it clears them all, and
    // coming back marks the selected area again.
    ClearHighlights();
    if (textAreas && m_textAreaList)
        SelectedTextArea()->highlight = true;
    // The highlight of all areas ends with the page too and is not restored on return.
    if (!textAreas)
        m_gauge.GetInfo().highlight = false;
    // Adding pages to the book can raise this event before the preview exists.
    if (m_preview)
        UpdateTextAreasPage();
}

void GaugeSettingsDialog::OnLoadTemplate(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Load Gauge"), wxEmptyString, wxEmptyString,
                        GaugeTemplateFileFilter(), wxFD_OPEN);
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    // Read into a gauge of its own, so a file that cannot be loaded leaves the edited one
    // untouched.
    Gauge loaded;
    if (!LoadGaugeTemplateFile(path, loaded)) {
        wxMessageBox(_("Invalid virtual gauge template file!"), _("Error"),
                     wxOK | wxICON_ERROR | wxCENTRE, this);
        return;
    }
    SetGauge(loaded);
}

void GaugeSettingsDialog::OnSaveTemplate(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Save Gauge"), wxEmptyString, wxEmptyString,
                        GaugeTemplateFileFilter(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    // Saves the state being edited, whether or not the dialog is later closed with OK.
    if (!SaveGaugeTemplateFile(path, GetGauge()))
        wxMessageBox(_("Error saving virtual gauge template file!"), _("Error"),
                     wxOK | wxICON_ERROR | wxCENTRE, this);
}

void GaugeSettingsDialog::OnReset(wxCommandEvent &)
{
    const int answer =
        wxMessageBox(_("Are you sure you want to reset this gauge back to the defaults?"),
                     _("Confirm"), wxYES_NO | wxICON_EXCLAMATION | wxCENTRE, this);
    if (answer != wxYES)
        return;
    // A newly made gauge replaces the whole record through the same path as a loaded template.
    SetGauge(Gauge());
}

void GaugeSettingsDialog::OnOK(wxCommandEvent &event)
{
    // The marks are aids for the preview. They are removed here because the caller takes its copy
    // through GetGauge after the dialog has closed.
    ClearHighlights();
    m_gauge.GetInfo().highlight = false;
    // Skip passes the click on to the dialog class's own button handling, which ends the modal
    // loop; without it the dialog would stay open.
    event.Skip();
}

void GaugeSettingsDialog::OnCancel(wxCommandEvent &event)
{
    // Nothing has to be undone, since the edits were made to m_gauge alone and the caller makes no
    // gauge from it unless ShowModal returned OK.
    event.Skip();
}
