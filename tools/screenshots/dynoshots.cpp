#include "dynoshots.h"

#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "brevik/mainframe/torvanefrm.h"
#include "brevik/tools/dynoframe.h"
#include "brevik/tools/dynoframegraphpanel.h"
#include "brevik/tools/dynopullfile.h"
#include "brevik/tools/imageexportoptionsdialog.h"

namespace {

void Settle()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxTheApp->Yield(true);
    }
}

// A pull as a 0 to 120 km/h run gives it: 20 samples a second, the acceleration fading.
DynoFramePidArray SamplePull()
{
    DynoFramePidArray samples;
    double mph = 2.0;
    for (uint32_t stamp = 100; mph < 75.0; stamp += 50) {
        ObdiiPidValue value;
        value.m_uniqueId = u"SAE.VSS";
        value.m_englishValue = mph;
        value.m_metricValue = mph * 1.609344;
        value.m_timestamp = stamp;
        samples.Add(value);
        mph += 0.9 - mph / 110.0;
    }
    return samples;
}

bool LoadSamplePull(DynoFrame *page)
{
    DynoPullSpecs specs;
    specs.dynoTime = 1700000000;
    specs.tireWidth = u"245";
    specs.tireRatio = u"45";
    specs.rimDiameter = u"17";
    specs.finalDriveRatio = u"4.60";
    specs.vehicleMassPounds = u"3000";
    // A name a user would give it: the sheet shows the pull's file name.
    const wxString path = wxFileName(wxGetHomeDir(), wxS("Sample Pull.dyn")).GetFullPath();
    const bool saved = DynoPullFile::Save(PString(path).c_str(), SamplePull(), specs);
    const bool loaded = saved && page->LoadPull(path);
    wxRemoveFile(path);
    return loaded;
}

} // namespace

bool ShootToolsPages(TorvaneFrame *frame, const std::function<bool(wxWindow *, const std::string &)> &save)
{
    auto *page = dynamic_cast<DynoFrame *>(frame->GetFixedPage(TorvaneFrame::kDynoPage));
    if (!page)
        return false;
    frame->ShowPage(page);
    Settle();
    bool ok = save(frame, "dyno_page_empty");
    ok = LoadSamplePull(page) && ok;
    Settle();
    ok = save(frame, "dyno_page_pull") && ok;
    page->GetUnitSystemBox()->SetSelection(1);
    wxCommandEvent metric(wxEVT_RADIOBOX, DynoFrame::ID_UNIT_SYSTEM);
    metric.SetInt(1);
    page->GetUnitSystemBox()->GetEventHandler()->ProcessEvent(metric);
    Settle();
    ok = save(frame, "dyno_page_metric") && ok;
    ok = save(page->GetGraphPanel(), "dyno_sheet") && ok;

    {
        ImageExportOptionsDialog options(page);
        options.Show();
        Settle();
        ok = save(&options, "image_export_options") && ok;
        options.Hide();
    }
    return ok;
}
