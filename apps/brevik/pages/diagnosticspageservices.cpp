/*
 * Lends the diagnostics pages the main window's operations through one shared set of hooks, and
 * holds their helpers for grids, texts and printouts. SetDiagnosticsPageServices replaces the
 * whole set at once; the functions that use a hook test it first and fall back when it is empty.
 * FitResultGridToContent adds up the row heights and heading widths that SetUpResultGrid sets, so
 * it belongs after that call and after the cells are filled.
 */
#include "brevik/pages/diagnosticspageservices.h"

#include <algorithm>
#include <cstring>

#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/html/htmprint.h>
#include <wx/intl.h>

#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/privatelabel.h"
#include "brevik/pages/pagehost.h"
#include "brevik/pages/printtitlehtml.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/obdiipidinforecord.h"

namespace {

DiagnosticsPageServices &Services()
{
    // Built on the first call, so hooks can be installed even from another file's static
    // initialiser.
    static DiagnosticsPageServices services;
    return services;
}

} // namespace

void SetDiagnosticsPageServices(const DiagnosticsPageServices &services)
{
    Services() = services;
}

const DiagnosticsPageServices &GetDiagnosticsPageServices()
{
    return Services();
}

bool CheckConnectionForOperation(bool proceedAfterConnecting)
{
    if (Services().checkConnection)
        return Services().checkConnection(proceedAfterConnecting);
    // Without a hook nothing here tries to connect, so the argument has no effect.
    return IsObdiiConnected() != 0;
}

bool GetPidInfoByUniqueId(const PString &uniqueId, ObdiiPidInfoRecord &out)
{
    // Cleared first, so that without a hook the caller gets zeros rather than whatever the record
    // held before.
    std::memset(&out, 0, sizeof out);
    return Services().pidInfoByUniqueId && Services().pidInfoByUniqueId(uniqueId, out);
}

wxString FieldText(const char16_t *field, size_t width)
{
    // A field filled to its end has no terminating 0, so the width bounds the scan: with width 4,
    // "AB" followed by 0 gives length 2 and "ABCD" gives 4.
    size_t length = 0;
    while (length < width && field[length] != 0)
        ++length;
    return PString(std::u16string(field, length).c_str()).ToWxString();
}

void SetUpResultGrid(wxGrid *grid, const wxString &sample, int rowExtra, int labelExtra)
{
    grid->EnableEditing(false);
    if (grid->GetNumberRows() > 0 && grid->GetNumberCols() > 0)
        grid->SetGridCursor(0, 0);
    grid->SetCellHighlightPenWidth(0);
    grid->SetCellHighlightROPenWidth(0);
    wxMemoryDC dc;
    dc.SetFont(grid->GetDefaultCellFont());
    const int height = dc.GetTextExtent(sample).GetHeight();
    // The true also resizes the rows that already exist, not just those added later.
    grid->SetDefaultRowSize(height + rowExtra, true);
    grid->SetColLabelSize(height + labelExtra);
    grid->DisableDragRowSize();
    // A column keeps its width unless its heading (drawn in the bold label font) would be cut.
    dc.SetFont(grid->GetLabelFont());
    const int margin = dc.GetTextExtent(wxS("MM")).GetWidth();
    for (int column = 0; column < grid->GetNumberCols(); ++column) {
        const int needed = dc.GetTextExtent(grid->GetColLabelValue(column)).GetWidth() + margin;
        if (grid->GetColSize(column) < needed)
            grid->SetColSize(column, needed);
    }
}

void FitResultGridToContent(wxGrid *grid, const wxSize &minimum, const wxArrayString &samples)
{
    wxMemoryDC dc;
    dc.SetFont(grid->GetDefaultCellFont());
    // The cell renderer's own margins on either side, with room to spare.
    const int margin = dc.GetTextExtent(wxS("MM")).GetWidth();
    int sampleWidth = 0;
    for (const wxString &sample : samples)
        sampleWidth = std::max(sampleWidth, dc.GetTextExtent(sample).GetWidth() + margin);
    int width = grid->GetRowLabelSize();
    for (int column = 0; column < grid->GetNumberCols(); ++column) {
        int needed = 0;
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            needed = std::max(needed, dc.GetTextExtent(grid->GetCellValue(row, column)).GetWidth() +
                                          margin);
        // The samples do not apply to column 0, which is widened by its own cells alone.
        if (column > 0)
            needed = std::max(needed, sampleWidth);
        if (grid->GetColSize(column) < needed)
            grid->SetColSize(column, needed);
        // Read back after the widening, so the total holds the final width: a column of 80 that
        // needs 95 adds 95, one of 120 adds 120.
        width += grid->GetColSize(column);
    }
    int height = grid->GetColLabelSize();
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        height += grid->GetRowSize(row);
    // The window's own border around the cells.
    const wxSize frame = grid->GetSize() - grid->GetClientSize();
    const wxSize content(width + frame.x + 2, height + frame.y + 2);
    const wxSize size(std::max(minimum.x, content.x), std::max(minimum.y, content.y));
    grid->SetMinSize(size);
    grid->SetSize(size);
}

wxString EscapeHtml(const wxString &text)
{
    // One pass over the input, so the ampersand of an added entity is not escaped again. Text that
    // already holds entities is escaped once more, so pass plain text only.
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        switch (c.GetValue()) {
        case '&': out += wxS("&amp;"); break;
        case '<': out += wxS("&lt;"); break;
        case '>': out += wxS("&gt;"); break;
        case '"': out += wxS("&quot;"); break;
        case '\'': out += wxS("&#39;"); break;
        default: out += c; break;
        }
    }
    return out;
}

wxHtmlPrintout *CreateDiagnosticsPrintout(const wxString &titleFormat, const wxString &body)
{
    const wxString header = Services().printHeaderHtml ? Services().printHeaderHtml() : wxString();
    const wxString footer = Services().printFooterHtml ? Services().printFooterHtml() : wxString();
    // The format is translated before it is filled, so it must be passed unfilled, with a place
    // for one string.
    auto *printout = new wxHtmlPrintout(wxString::Format(wxGetTranslation(titleFormat),
                                                         GetProductName()));
    printout->SetHeader(header, wxPAGE_ALL);
    printout->SetFooter(footer, wxPAGE_ALL);
    printout->SetHtmlText(WithPlainPrintTitles(body), wxString(), false);
    if (PageHost *frame = GetPageHost()) {
        if (wxPageSetupDialogData *setup = frame->GetPageSetupData()) {
            const wxPoint topLeft = setup->GetMarginTopLeft();
            const wxPoint bottomRight = setup->GetMarginBottomRight();
            // The printout takes top, bottom, left, right, while the page setup holds points: top
            // left (10, 20) and bottom right (15, 25) go in as 20, 25, 10, 15.
            printout->SetMargins(topLeft.y, bottomRight.y, topLeft.x, bottomRight.x, 5);
        }
    }
    return printout;
}

wxString ReadFailedText(uint32_t status, const wxString &noDataCause)
{
    // Just these two statuses take the page's cause; another status, or an empty cause, gets the
    // status's own text.
    if (!noDataCause.empty() && (status == kStatusNoResponse || status == kStatusTimeout))
        return wxString::Format(wxGetTranslation(wxS("Read Failed: %s (Error %u)")), noDataCause,
                                static_cast<unsigned>(status));
    return ReadFailedText(status);
}

wxString ReadFailedText(uint32_t status)
{
    return wxString::Format(wxGetTranslation(wxS("Read Failed (Error %u: %s)")),
                            static_cast<unsigned>(status),
                            Obd2Thread::GetErrorText(status).ToWxString());
}
