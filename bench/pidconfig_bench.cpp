// The parameter configuration page and the select-parameter dialog over large parameter lists:
// UpdateList after a filter change (removal and addition passes, the sort, the search items)
// and the counts, over 2,000 and 10,000 parameters; then the dialog built and refilled over
// 2,000. Prints milliseconds per operation (the aim: under 100 ms each). Needs a display (run
// under xvfb-run).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/aui/tabmdi.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/init.h>
#include <wx/odcombo.h>

#include "brevik/app/documentservicesinstall.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/vehicles/pidconfigframe.h"
#include "brevik/vehicles/selectparameterdialog.h"
#include "obdii/pids/obdiipidinforecord.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Copies at most Width - 1 characters and then writes the terminator, so a longer text is cut:
// "Category 3" in a field of 8 becomes "Categor". Width is deduced from the array, which is why a
// plain pointer cannot be passed. Each char is widened as it is, which suits the ASCII texts used
// here.
template <size_t Width> void Put(char16_t (&field)[Width], const std::string &text)
{
    size_t i = 0;
    for (; i < text.size() && i + 1 < Width; ++i)
        field[i] = static_cast<char16_t>(text[i]);
    field[i] = 0;
}

// Parameters spread over 20 categories, 15 types and 10 manufacturers, a third unsupported.
std::vector<ObdiiPidInfoRecord> MakeRecords(int count)
{
    // The index i % 15 below relies on this table having exactly 15 entries.
    const uint32_t types[] = {2, 3, 4, 100, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 10000};
    std::vector<ObdiiPidInfoRecord> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        ObdiiPidInfoRecord &record = records[static_cast<size_t>(i)];
        // Leaves every field that is not set below at zero, text fields empty.
        std::memset(&record, 0, sizeof record);
        // Records 0, 3, 6 and so on are unsupported: 667 of 2,000.
        record.Supported = i % 3 != 0;
        record.UnitSystem = i % 2;
        record.Type = types[i % 15];
        record.Priority = 1 + i % 3;
        // The number runs down from count to 1, which makes the ids unique and keeps them from
        // arriving in ascending order. With 2,000 records the first is MAKER0.P2000 and the last
        // MAKER9.P1.
        const std::string id = "MAKER" + std::to_string(i % 10) + ".P" + std::to_string(count - i);
        Put(record.UniqueId, id);
        Put(record.DataId, id);
        // 7919 shares no factor with 2,000 or 10,000, so the names are a scrambled sequence
        // without duplicates: records 1 and 2 of 2,000 get the numbers 1919 and 1838. For 10,000
        // records the product stays below 80 million, well inside an int.
        Put(record.Name, "Parameter number " + std::to_string(i * 7919 % count));
        Put(record.Category, "Category " + std::to_string(i % 20));
        Put(record.Manufacturer, "Maker " + std::to_string(i % 10));
        Put(record.EnglishUnits, i % 4 ? "mph" : "V");
        Put(record.MetricUnits, i % 4 ? "km/h" : "V");
    }
    return records;
}

// Selecting from code sends no event, so the page does not react by itself and the caller can time
// UpdateList alone.
void SelectCombo(wxComboBox *combo, const wxString &text)
{
    combo->SetStringSelection(text);
}

// Times the page's operations one after another on the same page, each starting from the state the
// previous one left. The selection is filled before the page is created, so the first list already
// has its records.
void BenchPage(wxAuiMDIParentFrame *frame, VehiclePidSelection &selection, int count)
{
    const std::vector<ObdiiPidInfoRecord> records = MakeRecords(count);
    selection.SetPidInfoArray(static_cast<uint32_t>(records.size()), records.data());
    auto *page = new PidConfigFrame(frame, 13000, wxS("PID Config"));
    auto start = Clock::now();
    page->OnParameterListChanged();
    const double first = Millis(Clock::now() - start);

    // A filter that hides most rows, then back to all of them, each with its counts.
    const int rounds = 5;
    double narrow = 0;
    double widen = 0;
    for (int round = 0; round < rounds; ++round) {
        // The combo is changed before the clock starts. "Category 3" holds one record in twenty,
        // 100 of 2,000, so the update mostly removes rows; going back to "All" mostly adds them.
        SelectCombo(page->GetCategoryCombo(), wxS("Category 3"));
        start = Clock::now();
        page->UpdateList();
        page->UpdateCounts();
        narrow += Millis(Clock::now() - start);
        SelectCombo(page->GetCategoryCombo(), wxS("All"));
        start = Clock::now();
        page->UpdateList();
        page->UpdateCounts();
        widen += Millis(Clock::now() - start);
    }
    // Setting the box from code sends no event either, so the update has to be called. From here
    // on unsupported parameters pass this filter, and the sort, counts and search below run on
    // that list.
    page->GetSupportedOnlyCheckBox()->SetValue(false);
    start = Clock::now();
    page->UpdateList();
    page->UpdateCounts();
    const double unsupported = Millis(Clock::now() - start);
    start = Clock::now();
    // The records share a handful of unit texts, so this sort meets many equal keys.
    page->SortByColumn(PidConfigFrame::kUnitsColumn);
    const double sort = Millis(Clock::now() - start);
    start = Clock::now();
    page->UpdateCounts();
    const double counts = Millis(Clock::now() - start);
    start = Clock::now();
    page->UpdateSearchItems();
    const double search = Millis(Clock::now() - start);
    // Only the two filter figures are averages over the rounds; the others are single
    // measurements.
    std::printf("PidConfigFrame, %d parameters: first list %.1f ms; filter to one category %.1f ms; "
                "back to all %.1f ms; unsupported shown %.1f ms; alone: sort by units %.1f ms, "
                "counts %.1f ms, search items %.1f ms (rows %zu)\n",
                count, first, narrow / rounds, widen / rounds, unsupported, sort, counts, search,
                page->GetRows().size());
    // No event loop is running, so pending events are handled by hand before the next step.
    page->Destroy();
    wxTheApp->ProcessPendingEvents();
}

// Builds the dialog without showing it; the constructor is timed by itself, then the refills.
void BenchDialog(wxWindow *parent, VehiclePidSelection &selection, int count)
{
    const std::vector<ObdiiPidInfoRecord> records = MakeRecords(count);
    selection.SetPidInfoArray(static_cast<uint32_t>(records.size()), records.data());
    auto start = Clock::now();
    SelectParameterDialog dialog(parent);
    const double built = Millis(Clock::now() - start);
    const int rounds = 5;
    double refill = 0;
    for (int round = 0; round < rounds; ++round) {
        // Checked in rounds 0, 2 and 4 and unchecked in 1 and 3, so the average mixes both
        // directions. The last round leaves the box checked, and the printed row count belongs to
        // that state.
        dialog.GetSupportedOnlyCheckBox()->SetValue(round % 2 == 0);
        // SetValue sends no event, so the click is imitated with one made by hand. ProcessEvent
        // returns only after the handlers have run, so the time taken around it covers their work.
        wxCommandEvent event(wxEVT_CHECKBOX, SelectParameterDialog::kSupportedOnlyId);
        event.SetEventObject(dialog.GetSupportedOnlyCheckBox());
        start = Clock::now();
        dialog.GetSupportedOnlyCheckBox()->GetEventHandler()->ProcessEvent(event);
        refill += Millis(Clock::now() - start);
    }
    std::printf("SelectParameterDialog, %d parameters: built %.1f ms; refilled %.1f ms (rows %u)\n",
                count, built, refill / rounds, dialog.GetParameterList()->GetCount());
}

} // namespace

int main(int argc, char **argv)
{
    // The documents reach the console log, the worker and the settings as in the program.
    InstallDocumentServices();
    // No application macro creates the wxApp here, so one has to be set before wxEntryStart, which
    // uses it.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    {
        auto *frame = new wxAuiMDIParentFrame(nullptr, wxID_ANY, wxS("bench"), wxDefaultPosition,
                                              wxSize(1100, 800));
        frame->Show();
        // Lives on the stack of this block while the rest of the program reaches it through the
        // pointer set next. That pointer is cleared before the block ends, or it would dangle.
        VehiclePidSelection selection;
        SetCurrentVehiclePidSelection(&selection);
        BenchPage(frame, selection, 2000);
        BenchPage(frame, selection, 10000);
        BenchDialog(frame, selection, 2000);
        SetCurrentVehiclePidSelection(nullptr);
        // The frame is destroyed and pending events are handled while the toolkit is still
        // running; wxEntryCleanup comes last.
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    wxEntryCleanup();
    return 0;
}
