#include "brevik/app/stopsignal.h"
#include "brevik/pages/startupnotice.h"

#include <memory>

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <vector>

#include "brevik/app/dialogplacement.h"

namespace {

constexpr int kBorder = 10;
constexpr int kWrapWidth = 420;
// How long a start-up waits for its window to be drawn before it gives the notice anyway.
constexpr long kOnScreenWaitMs = 3000;
// Short: a window's drawing that comes due while the wait sleeps runs only at the next poll (with
// 10 ms the first start lost up to 10 ms before the splash screen, and again before the main
// window).
constexpr unsigned long kOnScreenPollMs = 2;

// Whether the window or one of its children has been painted since the watch began.
class PaintWatch
{
public:
    explicit PaintWatch(wxWindow *window) { Watch(window); }
    ~PaintWatch()
    {
        for (wxWindow *watched : m_watched)
            watched->Unbind(wxEVT_PAINT, &PaintWatch::OnPaint, this);
    }
    PaintWatch(const PaintWatch &) = delete;
    PaintWatch &operator=(const PaintWatch &) = delete;

    bool Painted() const { return m_painted; }

private:
    void Watch(wxWindow *window)
    {
        window->Bind(wxEVT_PAINT, &PaintWatch::OnPaint, this);
        m_watched.push_back(window);
        for (wxWindow *child : window->GetChildren()) {
            if (!child->IsTopLevel())
                Watch(child);
        }
    }
    void OnPaint(wxPaintEvent &event)
    {
        m_painted = true;
        event.Skip();
    }

    std::vector<wxWindow *> m_watched;
    bool m_painted = false;
};

wxArtID IconFor(long style)
{
    if (style & wxICON_ERROR)
        return wxART_ERROR;
    if (style & wxICON_WARNING)
        return wxART_WARNING;
    return wxART_INFORMATION;
}

} // namespace

StartUpNotice::StartUpNotice(wxWindow *parent, const wxString &message, const wxString &caption,
                             long style, const Answers &answers)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_message(message), m_style(style)
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 1, wxEXPAND | wxALL, kBorder);
    row->Add(new wxStaticBitmap(this, wxID_STATIC,
                                wxArtProvider::GetBitmap(IconFor(style), wxART_MESSAGE_BOX)),
             0, wxALIGN_TOP | wxALL, kBorder);
    m_text = new wxStaticText(this, wxID_STATIC, message);
    m_text->Wrap(FromDIP(kWrapWidth));
    row->Add(m_text, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    AddButtons(*top, answers);
    SetSizerAndFit(top);
}

void StartUpNotice::AddButtons(wxSizer &sizer, const Answers &answers)
{
    auto *buttons = new wxStdDialogButtonSizer;
    wxButton *main = nullptr;
    if (m_style & wxYES_NO) {
        main = new wxButton(this, wxID_YES, answers.yesLabel.empty() ? _("&Yes") : answers.yesLabel);
        buttons->AddButton(main);
        buttons->AddButton(
            new wxButton(this, wxID_NO, answers.noLabel.empty() ? _("&No") : answers.noLabel));
        // Each button answers its own id; the dialog's own handling would end the escape
        // button's answer as Cancel and leave the other button without an answer.
        for (int id : {wxID_YES, wxID_NO})
            FindWindow(id)->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent &) { EndModal(id); });
        if (answers.defaultId == wxID_NO)
            main = static_cast<wxButton *>(FindWindow(wxID_NO));
        SetAffirmativeId(main->GetId());
        SetEscapeId(answers.escapeId == wxID_YES ? wxID_YES : wxID_NO);
    } else {
        main = new wxButton(this, wxID_OK, _("&OK"));
        buttons->AddButton(main);
        SetAffirmativeId(wxID_OK);
        SetEscapeId(wxID_OK);
    }
    buttons->Realize();
    sizer.Add(buttons, 0, wxALIGN_RIGHT | wxALL, kBorder);
    main->SetDefault();
    main->SetFocus();
}

int StartUpNotice::ShowModal()
{
    PlaceDialogInWorkArea(*this);
    return wxDialog::ShowModal();
}

void StartUpNotice::WaitUntilDrawn(wxTopLevelWindow *mainWindow)
{
    if (!mainWindow || !mainWindow->IsShown() || !wxTheApp)
        return;
    // At the start the program's main loop is not running yet, and a yield without an active
    // loop handles nothing: the wait would last its whole bound with the window undrawn.
    std::unique_ptr<wxGUIEventLoop> loop;
    std::unique_ptr<wxEventLoopActivator> active;
    if (!wxEventLoopBase::GetActive()) {
        loop = std::make_unique<wxGUIEventLoop>();
        active = std::make_unique<wxEventLoopActivator>(loop.get());
    }
    PaintWatch watch(mainWindow);
    // A window already on the screen draws again at once; one still on its way draws when it
    // gets there.
    mainWindow->Refresh();
    wxStopWatch waited;
    // Only the display's own events (drawing, sizes, moves) run meanwhile: no input and no
    // worker result is handled before the start-up has finished.
    while (!watch.Painted() && waited.Time() < kOnScreenWaitMs) {
        wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_UI);
        if (!watch.Painted())
            wxMilliSleep(kOnScreenPollMs);
    }
}

int StartUpNotice::Show(wxWindow *parent, const wxString &message, const wxString &caption,
                        long style, const Answers &answers)
{
    auto *mainWindow =
        parent ? dynamic_cast<wxTopLevelWindow *>(wxGetTopLevelParent(parent)) : nullptr;
    WaitUntilDrawn(mainWindow);
    // A program asked to stop, or a main window it is closing, has no
    // box shown over it: nobody is there to answer it. The box answers as Escape would.
    if (StopSignalReceived() || (mainWindow && (!mainWindow->IsShown() || mainWindow->IsBeingDeleted())))
        return (style & wxYES_NO) ? answers.escapeId : wxID_OK;
    StartUpNotice notice(mainWindow, message, caption, style, answers);
    return notice.ShowModal();
}
