#include "brevik/mainframe/startpagelayout.h"

#include <wx/bmpbuttn.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "brevik/app/mainframeaccess.h"
#include "brevik/app/privatelabel.h"
#include "brevik/pages/torvanechildframe.h"
#include "brevik/pages/contentfit.h"
#include "pgraphics/pgcontrast.h"

namespace {

constexpr int kBorder = 5;
// The page's grey, behind every title and description.
const wxColour kPageGrey(128, 128, 128);
// The ratio the texts' colours are given on the grey: above the 4.5:1 they must show, because the
// thin strokes of the theme's small font never reach their full colour on the screen, and the
// middle of the strokes is what must read. Black on this grey is 5.3:1.
constexpr double kTextRatioOnGrey = 5.0;
const wxSize kLogoSize(412, 65);
const wxSize kSpacerSize(5, 5);

void AddSpacer(wxBoxSizer *sizer)
{
    sizer->Add(kSpacerSize.x, kSpacerSize.y, 1, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
}

wxStaticBitmap *AddLogo(wxScrolledWindow *panel, wxBoxSizer *column)
{
    auto *logo = new wxStaticBitmap(panel, wxID_STATIC,
                                    TorvaneFrame::LoadPngBitmap(u"images/lyx_logo.png"),
                                    wxDefaultPosition, kLogoSize, wxBORDER_SIMPLE);
    logo->SetBackgroundColour(wxColour(255, 255, 255));
    column->Add(logo, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);
    return logo;
}

// A click on an entry's title or description opens it as its button does.
void ClickOpensEntry(wxStaticText *text, TorvaneChildFrame *page, int id)
{
    text->SetCursor(wxCursor(wxCURSOR_HAND));
    text->Bind(wxEVT_LEFT_UP, [page, id](wxMouseEvent &) {
        wxCommandEvent press(wxEVT_BUTTON, id);
        press.SetEventObject(page);
        page->GetEventHandler()->AddPendingEvent(press);
    });
}

void AddEntry(wxScrolledWindow *panel, TorvaneChildFrame *page, const StartPageEntry &entry,
              StartPageControls &controls)
{
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    auto *button = new wxBitmapButton(panel, entry.id,
                                      TorvaneFrame::LoadPngBitmap(PString(entry.image)),
                                      wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    row->Add(button, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);

    auto *texts = new wxBoxSizer(wxVERTICAL);
    // A static text reads "&&" as one "&".
    auto *title = new wxStaticText(panel, wxID_STATIC, wxGetTranslation(entry.title));
    wxFont bold = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    title->SetFont(bold);
    // The theme's text colour and the descriptions' blue, darkened where the grey needs it.
    title->SetForegroundColour(PGReadableOn(title->GetForegroundColour(), kPageGrey, kTextRatioOnGrey));
    texts->Add(title, 0, wxLEFT | wxRIGHT | wxTOP, kBorder);
    auto *description = new wxStaticText(panel, wxID_STATIC, wxGetTranslation(entry.description));
    description->SetForegroundColour(PGReadableOn(wxColour(0, 0, 255), kPageGrey, kTextRatioOnGrey));
    texts->Add(description, 0, wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
    row->Add(texts, 0, wxALIGN_CENTER_VERTICAL, 0);
    ClickOpensEntry(title, page, entry.id);
    ClickOpensEntry(description, page, entry.id);
    controls.titles.push_back(title);
    controls.descriptions.push_back(description);

    controls.grid->Add(row, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    controls.rows.push_back(row);
    controls.buttons.push_back(button);
}

// Two columns of entries when one would need scrolling and two fit side by side; one otherwise.
void ArrangeEntries(wxScrolledWindow *panel, wxGridSizer *grid, wxSizer *panelSizer)
{
    const wxSize client = panel->GetClientSize();
    if (client.x <= 0 || client.y <= 0 || grid->GetItemCount() < 2)
        return;
    const int columnsNow = grid->GetCols();
    grid->SetCols(1);
    const wxSize oneColumn = panelSizer->CalcMin();
    grid->SetCols(2);
    const wxSize twoColumns = panelSizer->CalcMin();
    const bool two = oneColumn.y > client.y && twoColumns.x <= client.x;
    grid->SetCols(two ? 2 : 1);
    if (grid->GetCols() != columnsNow || panel->GetVirtualSize() != AtLeast(panelSizer->CalcMin(), client))
        panelSizer->FitInside(panel);
}

} // namespace

void BuildStartPage(TorvaneChildFrame *page, int panelId, const StartPageEntry *entries,
                    size_t count, StartPageControls &controls)
{
    auto *pageSizer = new wxBoxSizer(wxVERTICAL);
    auto *panel = new wxScrolledWindow(page, panelId, wxDefaultPosition, wxDefaultSize,
                                       wxHSCROLL | wxVSCROLL | wxCLIP_CHILDREN |
                                           wxFULL_REPAINT_ON_RESIZE);
    panel->SetBackgroundColour(kPageGrey);
    panel->SetScrollRate(1, 1);
    pageSizer->Add(panel, 1, wxEXPAND, 0);
    page->SetSizer(pageSizer);
    controls.panel = panel;

    auto *panelSizer = new wxBoxSizer(wxHORIZONTAL);
    AddSpacer(panelSizer);
    auto *column = new wxBoxSizer(wxVERTICAL);
    panelSizer->Add(column, 0, wxEXPAND, 0);
    AddSpacer(panelSizer);
    panel->SetSizer(panelSizer);

    controls.logo = AddLogo(panel, column);
    controls.grid = new wxGridSizer(0, 1, 0, 0);
    column->Add(controls.grid, 0, wxEXPAND | wxALL, kBorder);
    for (size_t index = 0; index < count; ++index)
        AddEntry(panel, page, entries[index], controls);
    // Scroll bars only when the page is smaller than the entries, in two columns when short.
    panelSizer->FitInside(panel);
    wxGridSizer *grid = controls.grid;
    panel->Bind(wxEVT_SIZE, [panel, grid, panelSizer](wxSizeEvent &event) {
        ArrangeEntries(panel, grid, panelSizer);
        event.Skip();
    });

    page->Centre(wxBOTH);
    const wxImage logo = GetLogoImage();
    if (logo.IsOk()) {
        controls.logo->SetBitmap(wxBitmap(logo, -1));
        controls.logo->SetMinSize(wxSize(logo.GetWidth() + 4, logo.GetHeight() + 4));
    }
    for (wxBitmapButton *button : controls.buttons)
        button->SetCursor(wxCursor(wxCURSOR_HAND));
}

TorvaneFrame *GetTorvaneMainFrame()
{
    return dynamic_cast<TorvaneFrame *>(GetMainFrame());
}

void ShowFixedPageOfMainFrame(TorvaneFrame::FixedPage slot)
{
    if (TorvaneFrame *frame = GetTorvaneMainFrame())
        frame->ShowPage(frame->GetFixedPage(slot));
}

void RunMainFrameMenuCommand(int id)
{
    if (TorvaneFrame *frame = GetTorvaneMainFrame())
        frame->ProcessCommand(id);
}
