#pragma once
// A printout's page printed into a picture of an A4 sheet at a printer's resolution, as the print
// preview and the printer do, and the dark runs the tests read from it.
#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/print.h>

#include "support/loopwatchdog.h"

inline wxImage PrintPage(wxPrintout &printout, int page, int dpi)
{
    // A whole sheet drawn at print resolution and read back into an image takes over a second
    // at 600 dpi: the test's own work, which no window waits on (a printer's job runs it off the
    // window thread's events too).
    testsupport::LoopWatchdogPause pause("a sheet drawn at print resolution and read back");
    const wxSize sheet(dpi * 210 * 10 / 254, dpi * 297 * 10 / 254);
    wxBitmap bitmap(sheet.x, sheet.y);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    printout.SetDC(&dc);
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(dpi, dpi);
    printout.SetPageSizePixels(sheet.x, sheet.y);
    printout.SetPaperRectPixels(wxRect(wxPoint(0, 0), sheet));
    printout.SetPageSizeMM(210, 297);
    printout.OnPreparePrinting();
    printout.OnBeginPrinting();
    printout.OnBeginDocument(page, page);
    printout.OnPrintPage(page);
    printout.OnEndDocument();
    printout.OnEndPrinting();
    printout.SetDC(nullptr);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

inline bool DarkAt(const wxImage &image, int x, int y)
{
    return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 100;
}

// The longest run of dark pixels along the row.
inline int LongestDarkRun(const wxImage &image, int y)
{
    int longest = 0;
    int run = 0;
    for (int x = 0; x < image.GetWidth(); ++x) {
        run = DarkAt(image, x, y) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The thickest band of rows each holding a dark run longer than an eighth of the page: a bar
// across the page. The rules of the header and the footer are hairlines; letters are short runs.
inline int ThickestDarkBar(const wxImage &sheet)
{
    int band = 0;
    int thickest = 0;
    for (int y = 0; y < sheet.GetHeight(); ++y) {
        band = LongestDarkRun(sheet, y) > sheet.GetWidth() / 8 ? band + 1 : 0;
        thickest = std::max(thickest, band);
    }
    return thickest;
}
