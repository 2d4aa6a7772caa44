#pragma once
// What the diagnostics page tests share: the main-window fixture with the worker's request queue
// emptied around each test and a connection check that answers as the test says.
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include "brevik/app/obd2thread.h"
#include "brevik/pages/diagnosticspageservices.h"
#include "recordingpage.h"

class DiagnosticsPageTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        DrainRequests();
        DiagnosticsPageServices services;
        services.checkConnection = [this](bool proceed) {
            checks.push_back(proceed);
            return connectionAnswer;
        };
        services.printHeaderHtml = [] { return wxString(wxS("<p>header</p>")); };
        services.printFooterHtml = [] { return wxString(wxS("<p>footer</p>")); };
        SetDiagnosticsPageServices(services);
    }
    void TearDown() override
    {
        SetDiagnosticsPageServices(DiagnosticsPageServices());
        DrainRequests();
        MainFrameTest::TearDown();
    }

    static std::vector<std::unique_ptr<wxEvent>> DrainRequests()
    {
        std::vector<std::unique_ptr<wxEvent>> out;
        while (auto request = PopObdiiWorkerRequest())
            out.push_back(std::move(request));
        return out;
    }

    static std::vector<wxEventType> RequestTypes()
    {
        std::vector<wxEventType> types;
        for (const auto &request : DrainRequests())
            types.push_back(request->GetEventType());
        return types;
    }

    // Clicks a button of the page through its own event handling.
    static void Click(wxWindow *page, wxWindowID id)
    {
        wxWindow *button = page->FindWindow(id);
        ASSERT_NE(nullptr, button);
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    bool connectionAnswer = true;
    std::vector<bool> checks;
};

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};
inline std::ostream &operator<<(std::ostream &out, const Rgb &c)
{
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}
inline Rgb PixelAt(const wxImage &image, int x, int y)
{
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

// Renders through a memory device context, saves the picture as PNG and reads the file back.
template <typename RenderFn>
wxImage RenderToPng(const wxSize &size, const std::string &path, RenderFn render)
{
    wxBitmap bitmap(size.GetWidth(), size.GetHeight(), 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        render(dc);
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    bitmap.ConvertToImage().SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    wxImage loaded;
    loaded.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    return loaded;
}
