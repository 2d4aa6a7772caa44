#pragma once
// What the diagnostics pages need of the main window besides result events: the connection
// check before an operation that needs the vehicle, and the pieces of every printout (header,
// footer, margins, title). The main window installs its own operations as hooks; without them a
// page proceeds only while connected and prints without header and footer.
#include <cstdint>
#include <functional>

#include <wx/arrstr.h>
#include <wx/string.h>

class PString;
class wxGrid;
class wxHtmlPrintout;
struct ObdiiPidInfoRecord;

struct DiagnosticsPageServices {
    // The main window's connection check (its dialogs included); true when the page may go on.
    std::function<bool(bool proceedAfterConnecting)> checkConnection;
    std::function<wxString()> printHeaderHtml;
    std::function<wxString()> printFooterHtml;
    // The open configuration's parameter information by unique id; false when it has none.
    std::function<bool(const PString &uniqueId, ObdiiPidInfoRecord &out)> pidInfoByUniqueId;
};

// Replaces the installed hooks (an empty member falls back to the default).
void SetDiagnosticsPageServices(const DiagnosticsPageServices &services);
const DiagnosticsPageServices &GetDiagnosticsPageServices();

bool CheckConnectionForOperation(bool proceedAfterConnecting);

// The parameter information of the open configuration (zero-filled and false without one).
bool GetPidInfoByUniqueId(const PString &uniqueId, ObdiiPidInfoRecord &out);

// A fixed-size text field of a record as a string (up to its first 0 or its end).
wxString FieldText(const char16_t *field, size_t width);

// The read-only result grids of the diagnostic pages: editing off, no current-cell frame, the
// default row height and column-label height from the height of text in the grid's font plus
// the given extras, rows that cannot be resized by dragging.
void SetUpResultGrid(wxGrid *grid, const wxString &sample, int rowExtra, int labelExtra);

// What a page shows where a read of the vehicle failed with the core's status: "Read Failed
// (Error 201: ...)" with the status's text, so that a failure never reads as an empty result.
wxString ReadFailedText(uint32_t status);
// The same, but a read the vehicle answered with no data (or not at all) says what that means
// on the page: noDataCause, a whole sentence part such as "the vehicle has no ... data".
wxString ReadFailedText(uint32_t status, const wxString &noDataCause);

// The grid grows to its content: each column at least as wide as its heading and every cell
// text it holds or will hold (the samples), and the window at least the given size and large
// enough to show every row and column without scrolling.
void FitResultGridToContent(wxGrid *grid, const wxSize &minimum,
                            const wxArrayString &samples = wxArrayString());

// Text made safe for insertion into HTML: & < > " ' become entities.
wxString EscapeHtml(const wxString &text);

// A new printout that the caller owns: titled with the translated title format filled with the
// product name, the header and footer on all pages, the body with an empty base path, and the
// margins of the main window's page setup (millimetres) with the spacing 5.
wxHtmlPrintout *CreateDiagnosticsPrintout(const wxString &titleFormat, const wxString &body);
