#pragma once
// What the vehicle, owner and vehicle-settings page tests share: a real main window with its
// pages, its vehicle manager on a fleet file of its own, typing into a page's fields through
// posted text and spin events, the page's update pass, and a printout rendered page by page into
// a memory device context.
#include <memory>
#include <string>

#include <wx/dcmemory.h>
#include <wx/html/htmprint.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/sql/psqldatabase.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/documents/vehiclemanager.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/pids/vehiclesettingslist.h"
#include "recordingpage.h"
#include "support/tempdir.h"

#include <sqlite3.h>

// How far the top of a field's label lies below the top of the field: the label is the one with
// that text among the field's siblings. A tall field's label stands level with its first line,
// so this is a few pixels at most; a label beside the field's middle gives half its height.
inline int LabelDropBelowField(wxWindow *field, const wxString &label)
{
    for (wxWindow *sibling : field->GetParent()->GetChildren()) {
        auto *text = dynamic_cast<wxStaticText *>(sibling);
        if (text && text->GetLabel() == label)
            return text->GetPosition().y - field->GetPosition().y;
    }
    return -1000;
}

class VehiclePageTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GetGlobalSettings()->Load(kGlobalSettingsRootName));
        MainFrameTest::SetUp();
        fleetPath = m_dir.File("fleet.vdb");
        ASSERT_EQ(Manager().OpenDatabase(PString(wxString::FromUTF8(fleetPath))), kFleetDbSuccess);
        frame->CreatePages();
        ProcessEventsAndIdle();
        Drain();
    }
    void TearDown() override
    {
        MainFrameTest::TearDown();
        Drain();
        SetVehicleSettings(VehicleSettingsList());
    }

    VehicleManager &Manager() { return frame->GetVehicleManager(); }
    FleetDatabase &Fleet() { return Manager().GetFleetDatabase(); }

    template <typename Page> Page *FixedPage(TorvaneFrame::FixedPage slot)
    {
        return dynamic_cast<Page *>(frame->GetFixedPage(slot));
    }

    uint32_t AddVehicle(const char16_t *year = u"2004", const char16_t *make = u"Buick",
                        const char16_t *model = u"Century", const char16_t *type = u"Gasoline")
    {
        uint32_t key = 0;
        EXPECT_EQ(Fleet().AddVehicle(key, u"", 1, year, make, model, type), kFleetDbSuccess);
        return key;
    }
    void Select(uint32_t key)
    {
        Manager().SelectVehicle(key);
        ProcessEventsAndIdle();
        Drain();
    }
    static int Drain()
    {
        int count = 0;
        while (PopObdiiWorkerRequest())
            ++count;
        return count;
    }
    // Whether the requests posted since the last look hold the reload's clearing of the
    // parameters' private data; takes them all.
    static bool Reloaded()
    {
        bool cleared = false;
        while (auto request = PopObdiiWorkerRequest())
            cleared |= request->GetEventType() == ObdiiWorkerClearPidPrivateDataEventType;
        return cleared;
    }

    // A change as typing makes it: the new text, then its change event posted to the control.
    static void Type(wxTextCtrl *field, const wxString &text)
    {
        field->ChangeValue(text);
        wxCommandEvent changed(wxEVT_TEXT, field->GetId());
        changed.SetEventObject(field);
        changed.SetString(text);
        wxPostEvent(field, changed);
        ProcessEventsAndIdle();
    }
    static void Type(wxSpinCtrl *spin, const wxString &text)
    {
        spin->SetValue(text);
        wxCommandEvent changed(wxEVT_TEXT, spin->GetId());
        changed.SetEventObject(spin);
        changed.SetString(text);
        wxPostEvent(spin, changed);
        ProcessEventsAndIdle();
    }
    // An arrow press: the new value, then the spin event posted.
    static void Spin(wxSpinCtrl *spin, int value)
    {
        spin->SetValue(value);
        wxSpinEvent spun(wxEVT_SPINCTRL, spin->GetId());
        spun.SetEventObject(spin);
        spun.SetPosition(value);
        wxPostEvent(spin, spun);
        ProcessEventsAndIdle();
    }
    static void Click(wxWindow *page, wxWindowID id)
    {
        wxWindow *button = page->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        ProcessEventsAndIdle();
    }
    // The state the update pass gives the Save and Clear buttons and the warning text.
    struct ChangeState {
        bool saveEnabled;
        bool clearEnabled;
        bool warningShown;
    };
    static ChangeState StateOf(wxWindow *page, wxWindowID save, wxWindowID clear, wxWindowID warning)
    {
        page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return {page->FindWindow(save)->IsEnabled(), page->FindWindow(clear)->IsEnabled(),
                page->FindWindow(warning)->IsShown()};
    }

    std::string StatusText(int field) const
    {
        return frame->GetStatusBar()->GetStatusText(field).utf8_string();
    }

    // Another connection to the same file, to make the page's own writes fail; the page's
    // connection is opened again after it, as at a start.
    void RunOnFleetFile(const char *sql)
    {
        Fleet().Close();
        RunOnClosedFleetFile(sql);
        ASSERT_EQ(Fleet().Open(PString(wxString::FromUTF8(fleetPath)), kFleetDbOpenUpgrade),
                  kFleetDbSuccess);
    }
    void RunOnClosedFleetFile(const char *sql)
    {
        PSqlDatabase other;
        other.Open(PString(wxString::FromUTF8(fleetPath)), SQLITE_OPEN_READWRITE,
                   PSQL_ENCRYPTION_ANY, ObdiiGetFleetDatabasePassPhrase());
        other.ExecuteUpdateUtf8(sql);
        other.Close();
    }

    testsupport::TempDir m_dir;
    std::string fleetPath;
};

// Renders every page of the printout into a memory DC of A4 size at 96 dots per inch; the number
// of pages rendered, and whether anything was drawn on the first.
struct RenderedPrintout {
    int pages = 0;
    bool inked = false;
};

inline RenderedPrintout RenderPrintout(wxHtmlPrintout &printout)
{
    const wxSize pixels(794, 1123);
    wxBitmap bitmap(pixels);
    wxMemoryDC dc(bitmap);
    printout.SetDC(&dc);
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(96, 96);
    printout.SetPageSizePixels(pixels.x, pixels.y);
    printout.SetPageSizeMM(210, 297);
    printout.SetPaperRectPixels(wxRect(pixels));
    printout.OnPreparePrinting();
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    RenderedPrintout rendered;
    if (!printout.OnBeginDocument(from, to))
        return rendered;
    for (int page = from; page <= to && printout.HasPage(page); ++page) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        if (!printout.OnPrintPage(page))
            break;
        ++rendered.pages;
        if (page != from)
            continue;
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        const unsigned char *data = image.GetData();
        for (long i = 0; i < long(image.GetWidth()) * image.GetHeight() * 3 && !rendered.inked; ++i)
            rendered.inked = data[i] < 128;
        dc.SelectObject(bitmap);
    }
    printout.OnEndDocument();
    printout.SetDC(nullptr);
    return rendered;
}
