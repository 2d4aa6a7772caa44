/*
 * Sorts out the state of the fleet database file before it is opened, opens it, and replaces a
 * damaged or empty one when the user agrees. OpenStartUpFleetDatabase leads: the state from
 * InspectFleetDatabaseFile sends the file to a message, to the offer for an empty file, or to the
 * manager's open, whose result then picks the quick check or the offer for a file that does not
 * open. Replacing means renaming first and opening the same path second, because the open needs
 * the path to be free to start a new database there.
 */
#include "brevik/vehicles/fleetdatabasecheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <wx/intl.h>

#include "base/files/ppath.h"
#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/pages/startupnotice.h"

namespace {

// Gives the path as UTF-8 for the POSIX calls. The bytes are copied into a std::string, so they
// outlive the converted temporary they come from.
std::string Native(const PString &path)
{
    return std::string(WideToUtf8String(path.GetData()).GetData());
}

// SQLite's companion files of a database, which belong to the file they sit beside.
const char16_t *const kCompanions[] = {u"-journal", u"-wal", u"-shm"};

// Renames the database first and its companions after it, so a refused first rename leaves the
// whole set together under the old name. rename() replaces an existing target without asking,
// which is why callers pass a name they have looked up as free.
bool MoveAside(const PString &path, const PString &aside)
{
    if (std::rename(Native(path).c_str(), Native(aside).c_str()) != 0)
        return false;
    for (const char16_t *companion : kCompanions) {
        // The suffix goes after the complete new name: "x.db-wal" becomes "x.db.damaged-wal",
        // where SQLite looks for it when the kept file is opened. Left behind, it would sit beside
        // the new database as if it were that one's log.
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
    // The test is against wxID_NO, so "Start New" is the one answer that leads to a replacement.
    return StartUpNotice::Show(parent,
                               wxString::Format(_("The vehicle manager database is damaged:\n\n%s\n\n%s"
                                                  "\n\nOpen it anyway, or start a new database? A new "
                                                  "database keeps the damaged file beside it."),
                                                path.ToWxString(), problem.ToWxString()),
                               _("Damaged Database"), wxYES_NO | wxICON_WARNING, answers) != wxID_NO;
}

} // namespace

// Tries the plain name, then numbered ones. With ".damaged" and ".damaged1" present, the loop
// passes both and gives ".damaged2".
PString DamagedFleetDatabasePath(const PString &path)
{
    PString aside = path + u".damaged";
    for (int number = 1; FileExists(aside) && number < 1000; ++number)
        aside = path + PString::Format(u".damaged%d", number);
    return aside;
}

// Looks without changing anything: the opens carry no O_CREAT, so a missing file stays missing.
// The checks run from stat to file type to real opens, and the first that fails decides the state.
FleetFileState InspectFleetDatabaseFile(const PString &path)
{
    FleetFileState state;
    const std::string native = Native(path);
    struct stat status;
    if (stat(native.c_str(), &status) != 0) {
        // Nothing at the path is no error: the state keeps its default, Missing, and the caller
        // goes on to the open.
        if (errno == ENOENT)
            return state;
        state.kind = errno == EACCES || errno == EPERM ? FleetFileState::NoAccess
                                                        : FleetFileState::Unusable;
        state.error = errno;
        return state;
    }
    // Checked before the opens, since opening a pipe, for one, could block. stat succeeded here
    // and left no errno to report, so a fitting code is chosen: EISDIR for a folder, EINVAL for
    // the rest.
    if (!S_ISREG(status.st_mode)) {
        state.kind = FleetFileState::Unusable;
        state.error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return state;
    }
    // The opens themselves ask, as only they know the account's groups, ACLs and privileges.
    for (const int mode : {O_RDONLY, O_RDWR}) {
        const int handle = open(native.c_str(), mode | O_CLOEXEC | O_NOCTTY);
        if (handle < 0) {
            // EROFS counts as denied too: on a read-only file system the first open succeeds and
            // the read-write one fails with it.
            const bool denied = errno == EACCES || errno == EPERM || errno == EROFS;
            state.kind = denied ? FleetFileState::NoAccess : FleetFileState::Unusable;
            state.error = errno;
            // Reading is tried first, so a failure in the O_RDWR pass proves that the read-only
            // open worked.
            state.readable = mode == O_RDWR;
            return state;
        }
        // Closing a descriptor drops the POSIX record locks this process holds on the file, so the
        // inspection belongs before the database is opened.
        close(handle);
    }
    // Emptiness needs its own state because SQLite accepts a file of zero bytes as a valid
    // database without tables.
    state.kind = status.st_size == 0 ? FleetFileState::Empty : FleetFileState::Usable;
    return state;
}

namespace {

// Moves the file aside and opens a new database in its place.
FleetDbResult StartNew(VehicleManager &manager, const PString &path, wxWindow *parent,
                       PString *kept)
{
    // Closed before the rename, as an open handle would follow the file to its new name.
    manager.GetFleetDatabase().Close();
    const PString aside = DamagedFleetDatabasePath(path);
    if (!MoveAside(path, aside)) {
        LogError(u"ERROR: The damaged database \"%s\" could not be moved aside.", path.GetData());
        StartUpNotice::Show(parent,
                            wxString::Format(_("The damaged database could not be moved aside; "
                                               "it is opened as it is.\n\n%s"),
                                             path.ToWxString()),
                            _("Error"), wxOK | wxICON_ERROR);
        // The close above ended the earlier open, so the old file is opened again; kept stays
        // untouched because nothing was moved.
        return manager.OpenDatabase(path);
    }
    LogInfo(u"The damaged vehicle manager database was kept as \"%s\"; a new one is started.",
            aside.GetData());
    // Set before the open, so the caller learns where the old file went even if the new database
    // fails to open.
    if (kept)
        *kept = aside;
    return manager.OpenDatabase(path);
}

} // namespace

namespace {

// Names a file this account cannot use; it stays as it is.
void TellInaccessible(const PString &path, const FleetFileState &state, wxWindow *parent)
{
    const wxString cause = wxString::FromUTF8(std::strerror(state.error));
    // readable matters for NoAccess alone: a file that opened for reading but not for writing
    // gives "written", one that failed earlier gives "read".
    const wxString what = state.kind != FleetFileState::NoAccess ? _("opened")
                          : state.readable                        ? _("written")
                                                                  : _("read");
    LogError(u"ERROR: The vehicle manager database \"%s\" cannot be %s: %s", path.GetData(),
             PString(what).GetData(), PString(cause).GetData());
    const wxString advice =
        state.kind == FleetFileState::NoAccess
            ? _("The file is not damaged and is left as it is. Give your account read and write "
                "access to it (a run with administrator rights can leave it owned by another "
                "account), then start the program again.")
            : _("The file is left as it is.");
    StartUpNotice::Show(parent,
                        wxString::Format(_("The vehicle manager database cannot be %s: %s\n\n%s"
                                           "\n\n%s"),
                                         what, cause, path.ToWxString(), advice),
                        _("Database Not Accessible"), wxOK | wxICON_ERROR);
}

// Where an empty file at path is kept: path + ".empty", numbered when that is taken.
PString EmptyFleetDatabasePath(const PString &path)
{
    PString aside = path + u".empty";
    for (int number = 1; FileExists(aside) && number < 1000; ++number)
        aside = path + PString::Format(u".empty%d", number);
    return aside;
}

// An empty file: true when the user chose to start a new database, which then stands at path.
bool OfferNewForEmpty(VehicleManager &manager, const PString &path, wxWindow *parent,
                      PString *kept, FleetDbResult &result)
{
    LogError(u"ERROR: The vehicle manager database \"%s\" is empty (0 bytes).", path.GetData());
    const StartUpNotice::Answers answers{_("Start New"), _("Keep It"), wxID_NO, wxID_NO};
    const int answer = StartUpNotice::Show(
        parent,
        wxString::Format(_("The vehicle manager database is empty (0 bytes):\n\n%s\n\nA write "
                           "that was cut short or a full disk can leave it so. Start a new "
                           "database? The empty file is kept beside it."),
                         path.ToWxString()),
        _("Empty Database"), wxYES_NO | wxICON_WARNING, answers);
    // Anything but an explicit "Start New" keeps the file.
    if (answer != wxID_YES)
        return false;
    const PString aside = EmptyFleetDatabasePath(path);
    if (!MoveAside(path, aside)) {
        LogError(u"ERROR: The empty database \"%s\" could not be moved aside: %s", path.GetData(),
                 PString(wxString::FromUTF8(std::strerror(errno))).GetData());
        return false;
    }
    LogInfo(u"The empty vehicle manager database was kept as \"%s\"; a new one is started.",
            aside.GetData());
    if (kept)
        *kept = aside;
    // The open's code travels through result, since the return value only tells that the offer was
    // taken; true can therefore come with a failed open.
    result = manager.OpenDatabase(path);
    return true;
}

} // namespace

FleetDbResult OpenStartUpFleetDatabase(VehicleManager &manager, const PString &path,
                                       wxWindow *parent, bool &told, PString *kept)
{
    told = false;
    const FleetFileState state = InspectFleetDatabaseFile(path);
    // Returns before the manager's open, so SQLite never touches a file this account cannot use.
    if (state.kind == FleetFileState::NoAccess || state.kind == FleetFileState::Unusable) {
        TellInaccessible(path, state, parent);
        told = true;
        return kFleetDbOpenFailed;
    }
    if (state.kind == FleetFileState::Empty) {
        FleetDbResult result = kFleetDbOpenFailed;
        if (!OfferNewForEmpty(manager, path, parent, kept, result)) {
            told = true;
            return kFleetDbOpenFailed;
        }
        return result;
    }
    // Missing and Usable both arrive here.
    const FleetDbResult result = manager.OpenDatabase(path);
    if (result == kFleetDbSuccess)
        return CheckOpenedFleetDatabase(manager, path, parent, kept);
    return OfferNewFleetDatabase(manager, path, result, parent, kept);
}

FleetDbResult OfferNewFleetDatabase(VehicleManager &manager, const PString &path, FleetDbResult result,
                                    wxWindow *parent, PString *kept)
{
    // Other codes pass through unchanged, and so does a failure with no file at the path, as there
    // would be nothing to move aside.
    if ((result != kFleetDbOpenFailed && result != kFleetDbSchemaFailed) || !FileExists(path))
        return result;
    LogError(u"ERROR: The vehicle manager database \"%s\" cannot be opened (error %u).",
             path.GetData(), static_cast<unsigned>(result));
    // Return and Escape keep the file: starting anew is never what a key does by itself.
    const StartUpNotice::Answers answers{_("Start New"), _("Keep It"), wxID_NO, wxID_NO};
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
    // Success here means that the database is open, not that it is sound: the manager still holds
    // the damaged file.
    if (AskOpenAnyway(path, problem, parent))
        return kFleetDbSuccess;
    return StartNew(manager, path, parent, kept);
}
