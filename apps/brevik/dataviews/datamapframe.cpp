/*
 * Keeps the statistics of a set of data maps in step with the current log. While the same log goes
 * on, a frame change adds one sample from the current frame; when another log is found, the maps
 * are reset and filled again from all its frames. The control gets values, units and parameter
 * choices through static callbacks set in the constructor. The remembered start time and frame
 * count decide between the two ways, so they are recorded again after a sample and after a refill
 * of all maps.
 */
#include "brevik/dataviews/datamapframe.h"

#include <tinyxml.h>

#include <memory>

#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "base/xml/pxmltinyxml.h"
#include "brevik/app/obd2thread.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/documents/vehicleunitsystem.h"
#include "brevik/pages/diagnosticspageservices.h"
#include "brevik/pages/pagehost.h"
#include "brevik/pages/pageregistry.h"
#include "brevik/vehicles/selectparameterdialog.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"
#include "pwidgets/datamap/pwdatamap.h"
#include "pwidgets/datamap/pwdatamapheaderpanel.h"

wxIMPLEMENT_ABSTRACT_CLASS(DataMapFrame, TorvaneChildFrame);

namespace {

// The page's element, as the cursor of the XML layer over the configuration's own tree sees it.
PXmlNode AsPageNode(TiXmlElement *data)
{
    return static_cast<TiXmlNode *>(data);
}

// The comma expression registers the tab kind while this file's statics are initialised and then
// yields true, so no page has to exist first.
const bool g_registered = (RegisterDataMapTabKind(), true);

// The frame whose values FrameValue reads while a map is filled from the whole log.
uint32_t g_fillFrame = 0;

// Same contract as GetPidValue, but reads the frame numbered g_fillFrame. On false nothing is
// written to value; a null value is refused before the log is asked.
bool FrameValue(const PString &uniqueId, int32_t unitSystem, double *value)
{
    ObdiiPidValue record;
    if (!value || !CurrentLogFile::GetFramePidValue(g_fillFrame, uniqueId, record) || !record.IsNumber())
        return false;
    *value = GetPidValueEnglishOrMetric(record, unitSystem != 0);
    return true;
}

} // namespace

const PageKind &DataMapFrame::Kind()
{
    // The data map control reports a file it cannot read in its own box; the maps are shown
    // afresh after each.
    static const PageKind kind{PageKindId::kDataMap, wxTRANSLATE("DataMapFrame"), kPageId,
                               wxDefaultSize, MakePage<DataMapFrame>,
                               [](TorvaneChildFrame *page, const wxString &path, unsigned part) {
                                   // A page of another type makes the cast null and is left
                                   // untouched.
                                   auto *dataMaps = dynamic_cast<DataMapFrame *>(page);
                                   if (!dataMaps)
                                       return;
                                   dataMaps->GetDataMap()->LoadTemplateFile(path, part);
                                   dataMaps->GetDataMap()->UpdateAll();
                               }};
    return kind;
}

// This runs during static initialisation, so it only stores functions: Kind() is called inside the
// create function and its static is built on first use, not here.
void RegisterDataMapTabKind()
{
    ConfigurationTabKind kind;
    kind.tabType = DataMapFrame::kTabType;
    kind.create = [](wxWindow *parent) -> wxWindow * {
        return PageRegistry::CreatePage(DataMapFrame::Kind(),
                                        dynamic_cast<wxAuiMDIParentFrame *>(parent), true);
    };
    kind.isKind = [](wxWindow *page) { return dynamic_cast<DataMapFrame *>(page) != nullptr; };
    // The cast is unchecked here and in writeTabData: the page passed in must be one that isKind
    // accepts.
    kind.readTabData = [](wxWindow *page, TiXmlElement *data) {
        PXmlTinyXml cursor(PXml::TextModeWide);
        static_cast<DataMapFrame *>(page)->ReadTabData(cursor, AsPageNode(data));
    };
    kind.writeTabData = [](wxWindow *page, TiXmlElement *data) {
        PXmlTinyXml cursor(PXml::TextModeWide);
        static_cast<DataMapFrame *>(page)->WriteTabData(cursor, AsPageNode(data));
    };
    RegisterConfigurationTabKind(kind);
}

// The order matters: Create makes the window that CreateControls hangs the control on, and the
// callbacks need m_dataMap to exist.
DataMapFrame::DataMapFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &caption,
                           const wxPoint &position, const wxSize &size, long style)
{
    static_cast<void>(g_registered);
    Create(parent, id, caption, position, size, style);
    CreateControls();
    Centre();
    m_dataMap->SetSelectParameterCallback(SelectParameter);
    m_dataMap->SetChangedCallback(OnMapChanged);
    m_dataMap->SetLoadedCallback(FillMapFromLog);
    m_dataMap->SetHasParameterCallback(CanGetParameter);
    m_dataMap->SetUnitsCallback(GetParameterUnits);
    // The log present now counts as known, so the next refresh with flag 0 adds a sample instead
    // of refilling. Earlier frames come in through ReadTabData or the loaded callback.
    RememberLog();
    Layout();
}

void DataMapFrame::CreateControls()
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    // The page, as parent window, owns the control and destroys it; m_dataMap must not be deleted
    // by hand.
    m_dataMap = new PWDataMap(this, kControlId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    sizer->Add(m_dataMap, 1, wxEXPAND);
}

void DataMapFrame::OnLogCaptureStarting()
{
    m_dataMap->ResetAllMaps();
    RememberLog();
    m_dataMap->UpdateAll();
}

void DataMapFrame::RefreshDisplay(int flag)
{
    // The pages are refreshed once per frame change with 0 and again with other flags for full
    // refreshes; sampling here, not in UpdateValues, keeps one sample per frame.
    if (flag != 0) {
        m_dataMap->UpdateAll();
        return;
    }
    // Tested before sampling: a refill already runs through all frames of the log, so adding the
    // current one as well would count it twice.
    if (IsNewLog()) {
        FillAllFromLog();
        return;
    }
    m_dataMap->AddSample(GetPidValue);
    // Moves the remembered frame count along with the growing log, so that a later drop below it
    // is noticed.
    RememberLog();
}

void DataMapFrame::OnParameterListChanged()
{
    // Samples in two unit systems would make every statistic of a cell wrong: the log holds both.
    for (uint32_t i = 0; i < PWDataMap::kMapCount; ++i) {
        // Maps whose units stayed the same keep their statistics and are only redrawn below.
        const PWDataMapInfo *map = m_dataMap->GetMapInfo(i);
        if (map && map->UnitsChangedSinceReset())
            FillMapFromLog(*m_dataMap, i);
    }
    m_dataMap->UpdateAll();
}

// The output is written only after every check has passed, so a false result leaves units as it
// was.
bool DataMapFrame::GetParameterUnits(const PString &uniqueId, PWDataMapParameterUnits *units)
{
    VehiclePidSelection *selection = GetPidConfiguration();
    ObdiiPidInfoRecord info{};
    if (!units || !selection || !selection->GetPidInfoByUniqueId(uniqueId, info))
        return false;
    units->englishUnits = PString(info.EnglishUnits);
    units->metricUnits = PString(info.MetricUnits);
    units->vehicleUnitSystem = GetVehicleUnitSystem(uniqueId);
    return true;
}

// Either sign is enough. With 500 frames remembered, a log of 20 frames is new even with an equal
// start time; one of 600 frames is new only if its start time differs, since growth alone is
// normal during capture.
bool DataMapFrame::IsNewLog() const
{
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    return CurrentLogFile::GetStartTime() != m_logStart || frames < m_logFrames;
}

void DataMapFrame::RememberLog()
{
    m_logStart = CurrentLogFile::GetStartTime();
    m_logFrames = CurrentLogFile::GetFrameCount();
}

void DataMapFrame::FillAllFromLog()
{
    for (uint32_t i = 0; i < PWDataMap::kMapCount; ++i)
        FillMapFromLog(*m_dataMap, i);
    RememberLog();
    m_dataMap->UpdateAll();
}

// Resets one map and replays the log into it. The map's value source is switched to FrameValue for
// the loop and must be set back afterwards, or later samples would go on reading g_fillFrame
// instead of the current frame. A missing map is skipped; an empty log leaves the map reset.
void DataMapFrame::FillMapFromLog(PWDataMap &control, uint32_t index)
{
    PWDataMapInfo *map = control.GetMapInfo(index);
    if (!map)
        return;
    map->ResetStatistics();
    map->value_callback = FrameValue;
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    // The loop counter is the shared variable itself, which is how FrameValue learns the frame.
    // Two fills must therefore not overlap.
    for (g_fillFrame = 0; g_fillFrame < frames; ++g_fillFrame) {
        int32_t column = -1;
        int32_t row = -1;
        map->AddSample(column, row);
    }
    map->value_callback = GetPidValue;
}

// The log is asked first, the configuration second. With 10 frames captured and no value of the
// parameter among them, the answer is false if capture has ended; while it runs, the configuration
// decides, as values may still come. Without a configuration nothing rules the parameter out, so
// the answer is true.
bool DataMapFrame::CanGetParameter(const PString &uniqueId)
{
    if (CurrentLogFile::GetFrameCount() > 0) {
        ObdiiPidValue value;
        // The minimum serves as a presence test; its value is not used.
        if (CurrentLogFile::GetPidMinimum(uniqueId, value))
            return true;
        // A log that is not being captured holds all it ever will.
        if (IsCaptureActive() == 0)
            return false;
    }
    VehiclePidSelection *selection = GetPidConfiguration();
    if (!selection)
        return true;
    ObdiiPidInfoRecord info;
    if (!selection->GetPidInfoByUniqueId(uniqueId, info))
        return false;
    return info.Supported != 0 && selection->IsPidSelected(uniqueId);
}

void DataMapFrame::WriteTabData(PXml &xml, PXmlElement element)
{
    m_dataMap->WriteXml(xml, element);
}

void DataMapFrame::ReadTabData(PXml &xml, PXmlElement element)
{
    m_dataMap->ReadXml(xml, element);
    // The fill comes after the definitions are read, because it samples into the maps as they are
    // defined at that moment.
    FillAllFromLog();
}

bool DataMapFrame::GetPidValue(const PString &uniqueId, int32_t unitSystem, double *value)
{
    ObdiiPidValue record;
    if (!value || !CurrentLogFile::GetCurrentFramePidValue(uniqueId, record) || !record.IsNumber())
        return false;
    *value = GetPidValueEnglishOrMetric(record, unitSystem != 0);
    return true;
}

// Cancelling returns before either argument is written, so the caller's id and name stay as they
// were.
bool DataMapFrame::SelectParameter(PString &uniqueId, PString &name)
{
    // Filling the list takes a moment; the user then chooses with the normal cursor.
    auto busy = std::make_unique<wxBusyCursor>();
    // Over the settings box that asked (the window with the focus), else the main window.
    wxWindow *focus = wxWindow::FindFocus();
    wxWindow *parent = focus ? wxGetTopLevelParent(focus) : nullptr;
    if (!parent)
        parent = GetHostFrame(GetPageHost());
    SelectParameterDialog dialog(parent, wxID_ANY, _("Select Parameter"), wxDefaultPosition,
                                 wxDefaultSize, wxCAPTION | wxSYSTEM_MENU);
    busy.reset();
    // The picker starts on the parameter the field holds.
    dialog.SelectUniqueId(uniqueId.ToWxString());
    dialog.CentreOnParent();
    if (dialog.ShowModal() != wxID_OK)
        return false;
    uniqueId = PString(dialog.GetSelectedUniqueId());
    // Cleared first: an id the configuration does not know must not keep the name of the parameter
    // chosen before.
    name = PString();
    ObdiiPidInfoRecord info;
    VehiclePidSelection *selection = GetPidConfiguration();
    if (selection && !uniqueId.IsEmpty() && selection->GetPidInfoByUniqueId(uniqueId, info))
        name = PString(info.Name);
    return true;
}

void DataMapFrame::OnMapChanged()
{
    if (ConfigurationDocument *document = GetConfigurationDocument())
        document->SetModified(true);
}

namespace {

// Two hex digits per channel, zero-padded: red 255, green 128, blue 0 gives #ff8000.
wxString HtmlColour(const wxColour &colour)
{
    return wxString::Format(wxS("#%02x%02x%02x"), colour.Red(), colour.Green(), colour.Blue());
}

} // namespace

wxString DataMapFrame::BuildPrintBody() const
{
    wxString html;
    html << wxS("<html><head><title></title></head><body>");
    if (!m_dataMap)
        return html << wxS("</body></html>");
    wxGrid *grid = m_dataMap->GetGrid();
    // Titles and labels come from files and the user: shown, never interpreted.
    html << wxS("<h3><u>") << EscapeHtml(m_dataMap->GetTitleLabel()->GetLabel()) << wxS("</u></h3>");
    html << wxS("<p>") << EscapeHtml(m_dataMap->GetColumnHeader()->GetText()) << wxS(" / ")
         << EscapeHtml(m_dataMap->GetRowHeader()->GetText()) << wxS("</p>");
    // The cells' units in the corner, as the table shows them.
    html << wxS("<font face=Verdana size=-1><table border=1 cellspacing=0 cellpadding=2><tr><th>")
         << EscapeHtml(grid->GetCornerLabelValue()) << wxS("</th>");
    for (int column = 0; column < grid->GetNumberCols(); ++column)
        html << wxS("<th align=right>") << EscapeHtml(grid->GetColLabelValue(column)) << wxS("</th>");
    html << wxS("</tr>");
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        html << wxS("<tr><th align=right>") << EscapeHtml(grid->GetRowLabelValue(row)) << wxS("</th>");
        for (int column = 0; column < grid->GetNumberCols(); ++column) {
            // The &nbsp; stands outside EscapeHtml so that it stays markup, and gives a cell
            // without text some content.
            html << wxS("<td align=right bgcolor=") << HtmlColour(grid->GetCellBackgroundColour(row, column))
                 << wxS(">&nbsp;") << EscapeHtml(grid->GetCellValue(row, column)) << wxS("</td>");
        }
        html << wxS("</tr>");
    }
    html << wxS("</table></font></body></html>");
    return html;
}

wxHtmlPrintout *DataMapFrame::GetPrintHtml()
{
    return CreateDiagnosticsPrintout(wxS("%s - Data Maps"), BuildPrintBody());
}
