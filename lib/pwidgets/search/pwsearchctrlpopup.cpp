#include "pwidgets/search/pwsearchctrlpopup.h"

#include <algorithm>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

#include <wx/settings.h>
#include <wx/utils.h>

#include "pwidgets/search/pwsearchcontrol.h"

namespace
{

const char kRowStart[] = "<table border=0 cellspacing=0 cellpadding=0><td nowrap>";
const char kRowEnd[] = "</td></table>";

wxString ColourText(const wxColour &colour)
{
    return wxString::Format("#%02x%02x%02x", colour.Red(), colour.Green(), colour.Blue());
}

wxString FontStart(const wxColour &colour, bool larger)
{
    return wxString::Format(larger ? "<font size=+1 color=%s>" : "<font color=%s>",
                            ColourText(colour));
}

// Item texts come from reference data, scripts and plug-ins: a piece of one is text, never markup.
wxString EscapeHtml(const wxString &text)
{
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        switch (c.GetValue()) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

PWSearchControlPopup::ScreenHeightFunction g_screenHeight = nullptr;

int ScreenHeight()
{
    return g_screenHeight ? g_screenHeight() : wxSystemSettings::GetMetric(wxSYS_SCREEN_Y);
}

bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A modal dialog grabs the pointer for its window group: a click on the list, a window of its
// own, would go to the dialog and be lost. The list gets a group of its own, which no dialog's
// grab covers. The toolkit's functions are looked up in the running program (the toolkit library
// is loaded by the windowing layer), so no toolkit headers are needed here.
void KeepOutOfModalGrabs(wxWindow *window)
{
#ifdef __WXGTK__
    using NewGroup = void *(*)();
    using AddWindow = void (*)(void *, void *);
    using Unref = void (*)(void *);
    static const auto newGroup = reinterpret_cast<NewGroup>(dlsym(RTLD_DEFAULT, "gtk_window_group_new"));
    static const auto addWindow =
        reinterpret_cast<AddWindow>(dlsym(RTLD_DEFAULT, "gtk_window_group_add_window"));
    static const auto unref = reinterpret_cast<Unref>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    void *handle = window ? static_cast<void *>(window->GetHandle()) : nullptr;
    if (!newGroup || !addWindow || !unref || !handle)
        return;
    void *group = newGroup();
    if (!group)
        return;
    addWindow(group, handle);
    // The window holds the group from here on.
    unref(group);
#else
    (void)window;
#endif
}

} // namespace

void PWSearchControlPopupChildEvtHandler::OnChar(wxKeyEvent &event)
{
    if (!m_popup) {
        event.Skip();
        return;
    }
    m_popup->GetEventHandler()->QueueEvent(event.Clone());
}

wxBEGIN_EVENT_TABLE(PWSearchControlPopupChildEvtHandler, wxEvtHandler)
    EVT_CHAR(PWSearchControlPopupChildEvtHandler::OnChar)
wxEND_EVENT_TABLE()

wxIMPLEMENT_CLASS(PWSearchControlPopup, wxFrame);

wxBEGIN_EVENT_TABLE(PWSearchControlPopup, wxFrame)
    EVT_CHAR(PWSearchControlPopup::OnChar)
    EVT_TIMER(wxID_ANY, PWSearchControlPopup::OnTimer)
    EVT_ERASE_BACKGROUND(PWSearchControlPopup::OnEraseBackground)
    EVT_LISTBOX(wxID_ANY, PWSearchControlPopup::OnListBoxSelected)
wxEND_EVENT_TABLE()

PWSearchControlPopup::PWSearchControlPopup(wxWindow *parent, wxWindowID id, const wxString &title,
                                           const wxPoint &position, const wxSize &size, long style,
                                           const wxString &name)
{
    Init();
    Create(parent, id, title, position, size, style, name);
}

PWSearchControlPopup::~PWSearchControlPopup()
{
    m_timer.Stop();
    if (m_listBox && m_childHandler)
        m_listBox->PopEventHandler(false);
    delete m_childHandler;
}

void PWSearchControlPopup::Init()
{
    m_listBox = nullptr;
    m_childHandler = nullptr;
    m_searchControl = nullptr;
    m_timer.SetOwner(this);
    m_timer.Start(kTimerMs);
    m_backgroundColour = wxColour(0, 0, 0);
    m_textColour = wxColour(141, 158, 76);
    m_highlightColour = wxColour(255, 255, 255);
    m_noMatchColour = wxColour(96, 96, 96);
    m_noMatchText = wxGetTranslation("(none)");
    m_caseSensitive = false;
}

bool PWSearchControlPopup::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                                  const wxPoint &position, const wxSize &size, long style,
                                  const wxString &name)
{
    wxFrame::Create(parent, id, title, position, size, style, name);
    KeepOutOfModalGrabs(this);
    CreateControls();
    return true;
}

void PWSearchControlPopup::CreateControls()
{
    m_listBox = new PWSearchControlListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                           nullptr, wxHLB_DEFAULT_STYLE, wxDefaultValidator,
                                           "simpleHtmlListBox");
    m_listBox->SetWindowStyle(wxBORDER_NONE);
    m_childHandler = new PWSearchControlPopupChildEvtHandler(this);
    m_listBox->PushEventHandler(m_childHandler);
    m_listBox->SetBackgroundColour(m_backgroundColour);
}

void PWSearchControlPopup::SetScreenHeightFunction(ScreenHeightFunction function)
{
    g_screenHeight = function;
}

void PWSearchControlPopup::SetItems(const wxArrayString &texts, const wxArrayString &data)
{
    m_itemTexts = texts;
    m_itemData = data;
}

void PWSearchControlPopup::SetSearchText(const wxString &text, bool caseSensitive)
{
    m_searchText = text;
    m_caseSensitive = caseSensitive;
    UpdateList();
}

void PWSearchControlPopup::UpdateList()
{
    wxBusyCursor busy;
    m_rowMarkup.clear();
    m_resultTexts.clear();
    m_resultData.clear();
    m_highlighted = -1;
    m_listBox->SetSelection(wxNOT_FOUND);
    m_listBox->Clear();
    if (m_searchText.empty())
        return;

    // The search text's capitals and words are the same for every item.
    wxString search = m_searchText;
    if (!m_caseSensitive)
        search.MakeUpper();
    const wxArrayString words = SplitWords(search);
    wxArrayString bucketTexts[3];
    wxArrayString bucketData[3];
    for (size_t i = 0; i < m_itemTexts.size(); ++i) {
        const PWSearchMatchClass matchClass =
            MatchPrepared(m_itemTexts[i], search, words, m_caseSensitive);
        if (matchClass == kPWSearchNoMatch)
            continue;
        bucketTexts[matchClass - 1].push_back(m_itemTexts[i]);
        bucketData[matchClass - 1].push_back(i < m_itemData.size() ? m_itemData[i] : wxString());
    }
    for (int bucket = 0; bucket < 3; ++bucket) {
        const auto matchClass = static_cast<PWSearchMatchClass>(bucket + 1);
        for (size_t i = 0; i < bucketTexts[bucket].size(); ++i) {
            AddItemMarkup(bucketTexts[bucket][i], matchClass);
            m_resultTexts.push_back(bucketTexts[bucket][i]);
            m_resultData.push_back(bucketData[bucket][i]);
        }
    }

    if (!m_rowMarkup.empty()) {
        m_listBox->Append(m_rowMarkup);
        return;
    }
    m_listBox->Append("<b><i><center>" + FontStart(m_noMatchColour, false) +
                      EscapeHtml(m_noMatchText) + "</font></center></i></b>");
}

wxArrayString PWSearchControlPopup::SplitWords(const wxString &text)
{
    wxArrayString words;
    wxString word;
    for (wxUniChar c : text) {
        if (!IsBlank(c)) {
            word += c;
            continue;
        }
        if (!word.empty())
            words.push_back(word);
        word.clear();
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

PWSearchMatchClass PWSearchControlPopup::MatchItem(const wxString &itemText,
                                                   const wxString &searchText, bool caseSensitive)
{
    wxString search = searchText;
    if (!caseSensitive)
        search.MakeUpper();
    return MatchPrepared(itemText, search, SplitWords(search), caseSensitive);
}

PWSearchMatchClass PWSearchControlPopup::MatchPrepared(const wxString &itemText,
                                                       const wxString &search,
                                                       const wxArrayString &words,
                                                       bool caseSensitive)
{
    wxString item = itemText;
    if (!caseSensitive)
        item.MakeUpper();
    if (item == search)
        return kPWSearchExact;
    if (item.find(search) != wxString::npos)
        return kPWSearchSubstring;
    size_t from = 0;
    for (const wxString &word : words) {
        const size_t at = item.find(word, from);
        if (at == wxString::npos)
            return kPWSearchNoMatch;
        from = at + word.length();
    }
    return kPWSearchWords;
}

void PWSearchControlPopup::AddItemMarkup(const wxString &itemText, PWSearchMatchClass matchClass)
{
    // Positions come from the capitalised copies; the row shows the item in its own case, cut at
    // those positions, and each piece is escaped only after the cut.
    wxString item = itemText;
    wxString search = m_searchText;
    if (!m_caseSensitive) {
        item.MakeUpper();
        search.MakeUpper();
    }
    const wxString highlight = FontStart(m_highlightColour, false);
    wxString row = kRowStart;
    row += "<b>";
    if (matchClass == kPWSearchExact) {
        row += FontStart(m_highlightColour, true) + EscapeHtml(itemText) + "</font>";
    } else if (matchClass == kPWSearchSubstring) {
        const size_t at = item.find(search);
        row += FontStart(m_textColour, true);
        row += EscapeHtml(itemText.Left(at));
        row += highlight + EscapeHtml(itemText.Mid(at, search.length())) + "</font>";
        row += EscapeHtml(itemText.Mid(at + search.length()));
        row += "</font>";
    } else {
        row += FontStart(m_textColour, true);
        size_t from = 0;
        for (const wxString &word : SplitWords(search)) {
            const size_t at = item.find(word, from);
            if (at == wxString::npos)
                break;
            row += EscapeHtml(itemText.Mid(from, at - from));
            row += highlight + EscapeHtml(itemText.Mid(at, word.length())) + "</font>";
            from = at + word.length();
        }
        row += EscapeHtml(itemText.Mid(from));
        row += "</font>";
    }
    row += "</b>";
    row += kRowEnd;
    m_rowMarkup.push_back(row);
}

void PWSearchControlPopup::UpdatePosition()
{
    if (!m_searchControl)
        return;
    wxPoint corner = m_searchControl->GetPosition();
    const wxSize controlSize = m_searchControl->GetSize();
    if (wxWindow *parent = m_searchControl->GetParent())
        corner = parent->ClientToScreen(corner);

    int listHeight = 0;
    const size_t rows = std::min(m_listBox->GetItemCount(), kMaxMeasuredRows);
    for (size_t row = 0; row < rows; ++row)
        listHeight += m_listBox->MeasureRow(row);
    if (listHeight <= 0)
        listHeight = 10;

    const int spaceAbove = corner.y;
    const int spaceBelow = ScreenHeight() - (corner.y + controlSize.y - 1);
    int top = 0;
    int height = 0;
    if (listHeight < spaceAbove) {
        top = corner.y - listHeight;
        height = listHeight;
    } else if (listHeight < spaceBelow) {
        top = corner.y + controlSize.y;
        height = listHeight;
    } else if (spaceBelow > spaceAbove) {
        top = corner.y + controlSize.y;
        height = spaceBelow;
    } else {
        top = 0;
        height = spaceAbove;
    }
    SetSize(corner.x, top, controlSize.x, height);
}

void PWSearchControlPopup::SelectSingleItem()
{
    if (m_listBox->GetItemCount() != 1)
        return;
    m_listBox->SetSelection(0);
    ChooseSelectedRow();
}

void PWSearchControlPopup::ChooseHighlightedItem()
{
    if (m_highlighted >= 0 && static_cast<size_t>(m_highlighted) < m_resultData.size()) {
        m_listBox->SetSelection(m_highlighted);
        ChooseSelectedRow();
        return;
    }
    SelectSingleItem();
}

void PWSearchControlPopup::MoveHighlight(int step)
{
    const int count = static_cast<int>(m_resultData.size());
    if (count == 0)
        return;
    int row = m_highlighted < 0 ? (step > 0 ? 0 : count - 1) : m_highlighted + step;
    row = std::max(0, std::min(count - 1, row));
    m_highlighted = row;
    // Shown as the list's selection; setting it sends no event, so nothing is chosen yet.
    m_listBox->SetSelection(row);
}

void PWSearchControlPopup::ChooseSelectedRow()
{
    const int row = m_listBox->GetSelection();
    if (row != wxNOT_FOUND && static_cast<size_t>(row) < m_resultData.size() && m_searchControl) {
        // The choice sets the control's text, which rebuilds these lists: hand over copies.
        const wxString data = m_resultData[row];
        const wxString text = m_resultTexts[row];
        m_highlighted = -1;
        m_searchControl->OnSearchItemSelected(data, text);
    }
    m_highlighted = -1;
    m_listBox->SetSelection(wxNOT_FOUND);
}

void PWSearchControlPopup::OnChar(wxKeyEvent &event)
{
    if (!m_searchControl) {
        event.Skip();
        return;
    }
    m_searchControl->SetFocus();
}

void PWSearchControlPopup::OnTimer(wxTimerEvent &)
{
    if (!IsShown())
        return;
    UpdatePosition();
    const wxCursor hand(wxCURSOR_HAND);
    m_listBox->SetCursor(hand);
    SetCursor(hand);
}

void PWSearchControlPopup::OnEraseBackground(wxEraseEvent &)
{
    // Never erased: the list covers the whole frame.
}

void PWSearchControlPopup::OnListBoxSelected(wxCommandEvent &)
{
    ChooseSelectedRow();
}
