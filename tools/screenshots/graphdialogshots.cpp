/*
 * Records a synthetic drive into the application's current log, then walks the graph settings
 * dialog through its pages and saves a picture of each one. RecordDrive must run first, because
 * the graph made by DriveGraph holds no samples: it only names the two parameters that the log
 * carries. CurrentLogFile is shared static state, so the drive is cleared again once the dialog is
 * gone.
 */
#include "graphdialogshots.h"

#include <cmath>

#include <wx/notebook.h>

#include "brevik/dashboards/graph.h"
#include "brevik/dashboards/graphsettingsdialog.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/mainframe/torvanefrm.h"
#include "obdii/pids/obdiipidvalue.h"
#include "drivesamples.h"

namespace {

// At the 200 ms step used in RecordDrive this gives 200 x 0.2 s = 40 s. It has to stay above 150,
// the frame made current there.
constexpr int kFrames = 200;

// Engine speed and vehicle speed rising and falling: forty seconds of the city drive.
void RecordDrive()
{
    CurrentLogFile::Clear();
    CurrentLogFile::SetStartTime(1000000);
    ForEachDriveFrame(testsupport::DriveCycle::City, 38.0, kFrames, 200, {u"SAE.RPM", u"SAE.VSS"},
                      [](uint32_t stamp, const std::vector<ObdiiPidValue> &values) {
                          CurrentLogFile::BeginFrame(1000000 + stamp);
                          for (const ObdiiPidValue &value : values)
                              CurrentLogFile::AddFramePidValue(value);
                          CurrentLogFile::EndFrame();
                      });
    CurrentLogFile::SetCurrentFrame(150);
}

// The two arrays in GraphInfo are matched by index: slot i of one names the parameter, slot i of
// the other styles its line. The ids have to be ones that RecordDrive logs.
Graph DriveGraph()
{
    Graph graph;
    GraphInfo &info = graph.GetInfo();
    const wxString ids[] = {wxS("SAE.RPM"), wxS("SAE.VSS")};
    const wxColour colours[] = {wxColour(255, 80, 80), wxColour(80, 200, 255)};
    for (size_t i = 0; i < 2; ++i) {
        info.parameter_info[i].uniqueId = ids[i];
        info.line2d_parameter_info[i].active = true;
        info.line2d_parameter_info[i].line_color = colours[i];
        info.line2d_parameter_info[i].y_axis_info.auto_adjust_range = true;
    }
    return graph;
}

} // namespace

bool ShootGraphDialog(TorvaneFrame *frame,
                      const std::function<bool(wxWindow *, const std::string &)> &save)
{
    RecordDrive();
    bool ok = true;
    {
        GraphSettingsDialog dialog(frame, GraphSettingsDialog::kId, _("Graph Settings"),
                                   wxDefaultPosition, wxSize(400, 300),
                                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX |
                                       wxRESIZE_BORDER);
        dialog.SetGraph(DriveGraph());
        dialog.Show();
        const char *const names[] = {"graph_settings_general", "graph_settings_metrics",
                                     "graph_settings_grid_lines", "graph_settings_text_areas",
                                     "graph_settings_axis_info"};
        // The names follow the notebook's page order, so a page added or moved there needs the
        // same change in the list.
        for (size_t page = 0; page < WXSIZEOF(names); ++page) {
            // Through the notebook's own selection, so the page change runs as a click does.
            dialog.GetNotebook()->SetSelection(page);
            // save stands before ok, so a failed page does not stop the later ones from being
            // shot.
            ok = save(&dialog, names[page]) && ok;
        }
        dialog.Hide();
    }
    // The drive is nobody's log: it goes unsaved.
    CurrentLogFile::Clear();
    CurrentLogFile::SetModified(false);
    frame->RefreshPages(0);
    return ok;
}
