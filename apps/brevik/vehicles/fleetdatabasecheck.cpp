#include "brevik/vehicles/fleetdatabasecheck.h"

#include <cstdio>
#include <string>

#include <wx/intl.h>

#include "base/files/ppath.h"
#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/pages/startupnotice.h"

namespace {

std::string Native(const PString &path)
{
    return std::string(WideToUtf8String(path.GetData()).GetData());
}

// SQLite's companion files of a database, which belong to the file they sit beside.
const char16_t *const kCompanions[] = {u"-journal", u"-wal", u"-shm"};

bool MoveAside(const PString &path, const PString &aside)
{
    if (std::rename(Native(path).c_str(), Native(aside).c_str()) != 0)
        return false;
    for (const char16_t *companion : kCompanions) {
        const PString from = path + companion;
        if (FileExists(from))
            std::rename(Native(from).c_str(), Native(aside + companion).c_str());
    }
    return true;
}

bool AskOpenAnyway(const PString &path, const PString &problem, wxWindow *parent)
{
    // Escape keeps the file as it is, as closing the box always did.
    const StartUpNotice::Answers answers{_("Open Anyway"), _("Start New"), wxID_YES};
    return StartUpNotice::Show(parent,
                               wxString::Format(_("The vehicle manager database is damaged:\n\n%s\n\n%s"
                                                  "\n\nOpen it anyway, or start a new database? A new "
                                                  "database keeps the damaged file beside it."),
                                                path.ToWxString(), problem.ToWxString()),
                               _("Damaged Database"), wxYES_NO | wxICON_WARNING, answers) != wxID_NO;
}

} // namespace

PString DamagedFleetDatabasePath(const PString &path)
{
    PString aside = path + u".damaged";
    for (int number = 1; FileExists(aside) && number < 1000; ++number)
        aside = path + PString::Format(u".damaged%d", number);
    return aside;
}

namespace {

// Moves the file aside and opens a new database in its place.
FleetDbResult StartNew(VehicleManager &manager, const PString &path, wxWindow *parent,
                       PString *kept)
{
    manager.GetFleetDatabase().Close();
    const PString aside = DamagedFleetDatabasePath(path);
    if (!MoveAside(path, aside)) {
        LogError(u"ERROR: The damaged database \"%s\" could not be moved aside.", path.GetData());
        StartUpNotice::Show(parent,
                            wxString::Format(_("The damaged database could not be moved aside; "
                                               "it is opened as it is.\n\n%s"),
                                             path.ToWxString()),
                            _("Error"), wxOK | wxICON_ERROR);
        return manager.OpenDatabase(path);
    }
    LogInfo(u"The damaged vehicle manager database was kept as \"%s\"; a new one is started.",
            aside.GetData());
    if (kept)
        *kept = aside;
    return manager.OpenDatabase(path);
}

} // namespace

FleetDbResult OfferNewFleetDatabase(VehicleManager &manager, const PString &path, FleetDbResult result,
                                    wxWindow *parent, PString *kept)
{
    if ((result != kFleetDbOpenFailed && result != kFleetDbSchemaFailed) || !FileExists(path))
        return result;
    LogError(u"ERROR: The vehicle manager database \"%s\" cannot be opened (error %u).",
             path.GetData(), static_cast<unsigned>(result));
    // Escape keeps the file, as closing the box always did.
    const StartUpNotice::Answers answers{_("Start New"), _("Keep It"), wxID_NO};
    const int answer = StartUpNotice::Show(
        parent,
        wxString::Format(_("The vehicle manager database cannot be opened:\n\n%s"
                           "\n\nIt is damaged or is no vehicle manager database. "
                           "Start a new database? The file is kept beside it."),
                         path.ToWxString()),
        _("Damaged Database"), wxYES_NO | wxICON_WARNING, answers);
    if (answer != wxID_YES)
        return result;
    return StartNew(manager, path, parent, kept);
}

FleetDbResult CheckOpenedFleetDatabase(VehicleManager &manager, const PString &path,
                                       wxWindow *parent, PString *kept)
{
    FleetDatabase &database = manager.GetFleetDatabase();
    PString problem;
    if (database.QuickCheck(problem))
        return kFleetDbSuccess;
    LogError(u"ERROR: The vehicle manager database \"%s\" is damaged: %s", path.GetData(),
             problem.GetData());
    if (AskOpenAnyway(path, problem, parent))
        return kFleetDbSuccess;
    return StartNew(manager, path, parent, kept);
}
