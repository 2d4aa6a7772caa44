#include "brevik/mainframe/helpbookloader.h"

#include <algorithm>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/display.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/log.h>

#include "brevik/mainframe/helpcontentsfit.h"
#include "brevik/pages/contentfit.h"

namespace {

// The help frame as the program opens it: before its first showing, the contents tree is made
// as wide as its titles (at most half the width the window is given when it opens).
class HelpBookFrame : public wxHtmlHelpFrame
{
public:
    using wxHtmlHelpFrame::wxHtmlHelpFrame;

    bool Show(bool show = true) override
    {
        if (show && !m_shownOnce) {
            m_shownOnce = true;
            const int index = wxDisplay::GetFromWindow(this);
            const wxRect area =
                wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
            FitHelpContentsToTitles(GetHelpWindow(), HelpWindowSizeIn(area).x / 2);
            LayOutPanes();
        }
        return wxHtmlHelpFrame::Show(show);
    }

private:
    // The side panes (contents, index, search) laid out before the first showing: the toolkit
    // sizes every pane as the window shows, and the lists of the panes not laid out yet would be
    // a few pixels high, below the room their scroll bars need.
    void LayOutPanes()
    {
        std::vector<wxWindow *> windows{this};
        while (!windows.empty()) {
            wxWindow *window = windows.back();
            windows.pop_back();
            LayOutBookPages(dynamic_cast<wxBookCtrlBase *>(window));
            for (wxWindow *child : window->GetChildren())
                windows.push_back(child);
        }
    }

    bool m_shownOnce = false;
};

class HelpBookController : public wxHtmlHelpController
{
public:
    using wxHtmlHelpController::wxHtmlHelpController;

protected:
    // The toolkit's own making of the frame, with the program's frame class.
    wxHtmlHelpFrame *CreateHelpFrame(wxHtmlHelpData *data) override
    {
        auto *frame = new HelpBookFrame(data);
        frame->SetController(this);
        frame->SetTitleFormat(m_titleFormat);
        frame->Create(GetParentWindow(), wxID_HTML_HELPFRAME, wxEmptyString, m_FrameStyle,
                      m_Config, m_ConfigRoot);
        frame->SetShouldPreventAppExit(m_shouldPreventAppExit);
        m_helpFrame = frame;
        return frame;
    }
};

} // namespace

wxSize HelpWindowSizeIn(const wxRect &area)
{
    return wxSize(std::min(area.width, std::max(900, area.width * 2 / 3)),
                  std::min(area.height, std::max(640, area.height * 3 / 4)));
}

std::unique_ptr<wxHtmlHelpController> LoadHelpBook(const wxString &bookPath)
{
    // The books ship as zip archives, which the toolkit's file system opens only through its
    // archive handler: it is added once for the whole program (the file system owns it).
    static const bool archiveHandlerAdded = [] {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        return true;
    }();
    (void)archiveHandlerAdded;
    // A help book that is not installed is reported when the user asks for help, not here.
    wxLogNull quiet;
    auto controller = std::make_unique<HelpBookController>(wxHF_DEFAULT_STYLE, nullptr);
    controller->Initialize(bookPath);
    return controller;
}
