#include "pwidgets/search/pwsearchctrlpopup.h"

#include <algorithm>
#include <memory>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/html/htmlcell.h>
#include <wx/html/winpars.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "pwidgets/search/pwsearchcontrol.h"

namespace
{

const char kRowStart[] = "<table border=0 cellspacing=0 cellpadding=0><td nowrap>";
// A row too wide for the screen is broken into lines of this table's width.
const char kWrappedRowStart[] = "<table border=0 cellspacing=0 cellpadding=0 width=%d><td>";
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

int ScreenWidth()
{
    return wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
}

bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A modal dialog grabs the pointer for its window group: a click on the list, a window of its
// own, would go to the dialog and be lost. The list keeps a group of its own, which no dialog's
// grab covers. The toolkit moves the list into its dialog's group when that dialog becomes
// modal, so the group is put back each time the list shows (and while it is shown). The
// toolkit's functions are looked up in the running program (the toolkit library is loaded by the
// windowing layer), so no toolkit headers are needed here.
struct ToolkitGroupFunctions {
    using NewGroup = void *(*)();
    using AddWindow = void (*)(void *, void *);
    using GetGroup = void *(*)(void *);
    using Unref = void (*)(void *);
    NewGroup newGroup = reinterpret_cast<NewGroup>(dlsym(RTLD_DEFAULT, "gtk_window_group_new"));
    AddWindow addWindow =
        reinterpret_cast<AddWindow>(dlsym(RTLD_DEFAULT, "gtk_window_group_add_window"));
    GetGroup getGroup = reinterpret_cast<GetGroup>(dlsym(RTLD_DEFAULT, "gtk_window_get_group"));
    Unref unref = reinterpret_cast<Unref>(dlsym(RTLD_DEFAULT, "g_object_unref"));

    bool IsComplete() const { return newGroup && addWindow && getGroup && unref; }
};

const ToolkitGroupFunctions &GroupFunctions()
{
    static const ToolkitGroupFunctions functions;
    return functions;
}

#ifdef __WXGTK__
// Without a window manager the keyboard follows the pointer: keys pressed while it rests on the
// list reach the list's window, where nothing takes them. They are handed to the search field as
// typed there.
int ForwardKeyToField(void *, void *event, void *popup)
{
    return static_cast<PWSearchControlPopup *>(popup)->ForwardKeyToField(event) ? 1 : 0;
}
#endif

// A window manager gives the keyboard only to windows that accept it: the list never does, so a
// click on it leaves the keyboard in the dialog.
void RefuseKeyboardFocus(wxWindow *window)
{
#ifdef __WXGTK__
    using SetAcceptFocus = void (*)(void *, int);
    static const auto setAcceptFocus =
        reinterpret_cast<SetAcceptFocus>(dlsym(RTLD_DEFAULT, "gtk_window_set_accept_focus"));
    void *handle = window ? static_cast<void *>(window->GetHandle()) : nullptr;
    if (setAcceptFocus && handle)
        setAcceptFocus(handle, 0);
#else
    (void)window;
#endif
}

// The toolkit hands a grab to a top-level window that is first shown while a modal dialog runs,
// so that such a window stays usable. The list is never the window the user works in: holding
// the grab, it would take every key and click away from the dialog whose field it serves (and,
// in a window group of its own, from the whole program). Any grab it was given goes at once.
void ReleaseToolkitGrab(wxWindow *window)
{
#ifdef __WXGTK__
    using HasGrab = int (*)(void *);
    using RemoveGrab = void (*)(void *);
    static const auto hasGrab = reinterpret_cast<HasGrab>(dlsym(RTLD_DEFAULT, "gtk_widget_has_grab"));
    static const auto removeGrab =
        reinterpret_cast<RemoveGrab>(dlsym(RTLD_DEFAULT, "gtk_grab_remove"));
    void *handle = window ? static_cast<void *>(window->GetHandle()) : nullptr;
    if (!hasGrab || !removeGrab || !handle || !hasGrab(handle))
        return;
    removeGrab(handle);
#else
    (void)window;
#endif
}

// Without a window manager nothing keeps the list above the dialog it lies on: a dialog raised
// later would cover it and take the clicks meant for its rows. The window itself is raised,
// without activating it (the toolkit's own raise would also move the keyboard there).
void RaiseWithoutActivating(wxWindow *window)
{
#ifdef __WXGTK__
    using GetWindow = void *(*)(void *);
    using RaiseWindow = void (*)(void *);
    static const auto getWindow =
        reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto raiseWindow =
        reinterpret_cast<RaiseWindow>(dlsym(RTLD_DEFAULT, "gdk_window_raise"));
    void *handle = window ? static_cast<void *>(window->GetHandle()) : nullptr;
    void *native = getWindow && handle ? getWindow(handle) : nullptr;
    if (raiseWindow && native)
        raiseWindow(native);
#else
    (void)window;
#endif
}

// Whether the toolkit shows the window's widget (true where that cannot be asked).
bool ToolkitShowsWidget(const wxWindow *window)
{
#ifdef __WXGTK__
    using GetVisible = int (*)(void *);
    static const auto getVisible =
        reinterpret_cast<GetVisible>(dlsym(RTLD_DEFAULT, "gtk_widget_get_visible"));
    void *handle = window ? static_cast<void *>(window->GetHandle()) : nullptr;
    return !getVisible || !handle || getVisible(handle) != 0;
#else
    (void)window;
    return true;
#endif
}

// A window without a font or colours of its own asks the toolkit for its class's defaults each
// time one is read, and the toolkit answers by building a throwaway widget of that class: every
// paint reads them several times. The defaults are read once and kept as the window's own; what
// the window shows stays the same.
void KeepDefaultAttributes(wxWindow *window)
{
    window->SetOwnFont(window->GetFont());
    window->SetOwnForegroundColour(window->GetForegroundColour());
    window->SetOwnBackgroundColour(window->GetBackgroundColour());
}

} // namespace

// Lays rows out on one line in the list's fonts to take their widths: one drawing context and
// one parser for all the rows of one measuring.
class PWSearchControlPopup::RowMeasurer
{
public:
    explicit RowMeasurer(wxWindow *list) : m_canvas(1, 1), m_dc(m_canvas)
    {
        m_parser.SetDC(&m_dc);
        const wxFont font = list->GetFont();
        m_parser.SetStandardFonts(font.GetPointSize(), font.GetFaceName(), wxEmptyString);
    }

    // Lays the row out and keeps the laid-out row in cell, for the list to draw as it is. The
    // row's width on one line and its height: a row of matches is one unbreakable line, laid out
    // in no width it overflows to its own width at its one height. Text that may wrap (the
    // no-match row) takes its height from the list's width, as the list lays it out.
    wxSize Size(const wxString &markup, int wrapWidth, PWSearchControlPopup::LaidOutRow &row)
    {
        row.cell.reset(static_cast<wxHtmlContainerCell *>(m_parser.Parse(markup)));
        row.width = 0;
        if (!row.cell)
            return wxSize(1, 1);
        wxHtmlContainerCell &cell = *row.cell;
        cell.Layout(1);
        row.width = 1;
        const int width = std::max(1, std::max(cell.GetWidth(), cell.GetMaxTotalWidth()));
        if (wrapWidth > 0) {
            row.width = std::max(width, wrapWidth);
            cell.Layout(row.width);
        }
        return wxSize(width, std::max(1, cell.GetHeight()));
    }

private:
    wxBitmap m_canvas;
    wxMemoryDC m_dc;
    wxHtmlWinParser m_parser;
};

PWSearchControlListBox::PWSearchControlListBox(PWSearchControlPopup *popup, wxWindowID id)
    : wxHtmlListBox(popup, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                    "simpleHtmlListBox"),
      m_popup(popup)
{
}

wxString PWSearchControlListBox::OnGetItem(size_t n) const
{
    return m_popup->GetRowMarkup(n);
}

wxCoord PWSearchControlListBox::OnMeasureItem(size_t n) const
{
    return m_popup->RowHeight(n);
}

wxCoord PWSearchControlListBox::EstimateTotalHeight() const
{
    // Every row is one line: the first stands for all, so that a long list measures none of
    // the rows it does not show.
    const size_t rows = GetItemCount();
    return rows == 0 ? 0 : static_cast<wxCoord>(rows) * OnGetRowHeight(0);
}

// The highlighted row's text colours where the list has colours of its own for it, as the list's
// own drawing takes them; the toolkit's selection colours otherwise.
class PWSearchControlListBox::SelectedRowStyle : public wxDefaultHtmlRenderingStyle
{
public:
    explicit SelectedRowStyle(const PWSearchControlListBox &list)
        : wxDefaultHtmlRenderingStyle(&list), m_list(list)
    {
    }
    wxColour GetSelectedTextColour(const wxColour &colour) override
    {
        const wxColour own = m_list.GetSelectedTextColour(colour);
        return own.IsOk() ? own : wxDefaultHtmlRenderingStyle::GetSelectedTextColour(colour);
    }
    wxColour GetSelectedTextBgColour(const wxColour &colour) override
    {
        const wxColour own = m_list.GetSelectedTextBgColour(colour);
        return own.IsOk() ? own : wxDefaultHtmlRenderingStyle::GetSelectedTextBgColour(colour);
    }

private:
    const PWSearchControlListBox &m_list;
};

bool PWSearchControlListBox::HasOwnSelectedColours() const
{
    return GetSelectedTextColour(*wxBLACK).IsOk() || GetSelectedTextBgColour(*wxWHITE).IsOk();
}

void PWSearchControlListBox::OnDrawItem(wxDC &dc, const wxRect &rect, size_t n) const
{
    // The row is drawn from the layout its measuring made, where the list's own drawing would
    // parse the row's HTML once more after each change of the list. It is drawn as the list
    // draws its rows: inset by the same border, in selection colours only where the list has
    // its own (the highlighted row's background is drawn beneath it).
    wxHtmlContainerCell *cell = m_popup->LaidOutRowCell(n, rect.width);
    if (!cell) {
        wxHtmlListBox::OnDrawItem(dc, rect, n);
        m_popup->OnRowDrawn(n);
        return;
    }
    wxHtmlRenderingInfo info;
    wxHtmlSelection selection;
    SelectedRowStyle style(*this);
    if (IsSelected(n) && HasOwnSelectedColours()) {
        selection.Set(wxPoint(0, 0), cell, wxPoint(INT_MAX, INT_MAX), cell);
        info.SetSelection(&selection);
        info.SetStyle(&style);
        info.GetState().SetSelectionState(wxHTML_SEL_IN);
    }
    cell->Draw(dc, rect.x + kCellBorder, rect.y + kCellBorder, 0, INT_MAX, info);
    m_popup->OnRowDrawn(n);
}

void PWSearchControlListBox::OnDrawBackground(wxDC &dc, const wxRect &rect, size_t n) const
{
    // The theme's selection colour is not one the rows' colours were chosen against: the
    // highlighted row gets a dark grey of its own, on which every row colour stays readable.
    if (!IsSelected(n))
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kSelectionColour));
    dc.DrawRectangle(rect);
}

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
    DisconnectKeyForwarding();
#ifdef __WXGTK__
    // The window holds its group while it lives; this reference is the popup's own.
    if (m_windowGroup && GroupFunctions().unref)
        GroupFunctions().unref(m_windowGroup);
#endif
    if (m_listBox && m_childHandler)
        m_listBox->PopEventHandler(false);
    delete m_childHandler;
}

void PWSearchControlPopup::Init()
{
    m_listBox = nullptr;
    m_childHandler = nullptr;
    m_searchControl = nullptr;
    m_backgroundColour = wxColour(0, 0, 0);
    // Olive brightened to stay readable (over 4.5:1) on black and on the selected row's grey.
    m_textColour = wxColour(176, 197, 95);
    m_highlightColour = wxColour(255, 255, 255);
    m_noMatchColour = wxColour(170, 170, 170);
    m_noMatchText = wxGetTranslation("(none)");
    m_caseSensitive = false;
}

bool PWSearchControlPopup::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                                  const wxPoint &position, const wxSize &size, long style,
                                  const wxString &name)
{
    wxFrame::Create(parent, id, title, position, size, style, name);
    KeepOwnWindowGroup();
    RefuseKeyboardFocus(this);
    ConnectKeyForwarding();
    CreateControls();
    return true;
}

void PWSearchControlPopup::CreateControls()
{
    m_listBox = new PWSearchControlListBox(this, wxID_ANY);
    m_childHandler = new PWSearchControlPopupChildEvtHandler(this);
    m_listBox->PushEventHandler(m_childHandler);
    m_listBox->SetBackgroundColour(m_backgroundColour);
    KeepDefaultAttributes(this);
    KeepDefaultAttributes(m_listBox);
    m_listBox->Bind(wxEVT_LEFT_DOWN, &PWSearchControlPopup::OnListLeftDown, this);
    const wxCursor hand(wxCURSOR_HAND);
    m_listBox->SetCursor(hand);
    SetCursor(hand);
}

bool PWSearchControlPopup::Show(bool show)
{
    ForgetStaleShownMark();
    const bool changed = wxFrame::Show(show);
    if (!show)
        return changed;
    KeepOwnWindowGroup();
    ReleaseToolkitGrab(this);
    RaiseWithoutActivating(this);
    // The toolkit may hand its grab over, or regroup the window, only once the window is mapped:
    // looked at once more after this show.
    CallAfter([this] {
        if (!IsShown())
            return;
        KeepOwnWindowGroup();
        ReleaseToolkitGrab(this);
    });
    return changed;
}

void PWSearchControlPopup::ShowWithoutActivating()
{
    ForgetStaleShownMark();
    wxFrame::ShowWithoutActivating();
}

bool PWSearchControlPopup::IsShown() const
{
    return wxFrame::IsShown() && ToolkitShowsWidget(this);
}

void PWSearchControlPopup::ForgetStaleShownMark()
{
    // The toolkit layer marks a frame shown when the server's notice that it was mapped arrives,
    // also when the frame was hidden again before the notice came (a letter and Escape on a busy
    // machine): the mark would then say shown while nothing is, and the next show would do
    // nothing. Only the mark is put back; the window is already hidden.
    if (wxFrame::IsShown() && !ToolkitShowsWidget(this))
        wxWindowBase::Show(false);
}

void PWSearchControlPopup::ConnectKeyForwarding()
{
#ifdef __WXGTK__
    using Connect = unsigned long (*)(void *, const char *, void *, void *, void *, int);
    static const auto connect =
        reinterpret_cast<Connect>(dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
    void *handle = static_cast<void *>(GetHandle());
    if (!connect || !handle)
        return;
    // The generic event signal comes before the toolkit layer's own key handlers, which would
    // take the presses for a window that has no focused child.
    auto *callback = reinterpret_cast<void *>(&::ForwardKeyToField);
    m_keyHandler = connect(handle, "event", callback, this, nullptr, 0);
#endif
}

void PWSearchControlPopup::DisconnectKeyForwarding()
{
#ifdef __WXGTK__
    using Disconnect = void (*)(void *, unsigned long);
    static const auto disconnect =
        reinterpret_cast<Disconnect>(dlsym(RTLD_DEFAULT, "g_signal_handler_disconnect"));
    void *handle = static_cast<void *>(GetHandle());
    if (disconnect && handle && m_keyHandler)
        disconnect(handle, m_keyHandler);
    m_keyHandler = 0;
#endif
}

bool PWSearchControlPopup::ForwardKeyToField(void *event)
{
#ifdef __WXGTK__
    using GetType = int (*)(const void *);
    using GetKeyval = int (*)(const void *, unsigned *);
    using ToUnicode = uint32_t (*)(unsigned);
    static const auto getType =
        reinterpret_cast<GetType>(dlsym(RTLD_DEFAULT, "gdk_event_get_event_type"));
    static const auto getKeyval =
        reinterpret_cast<GetKeyval>(dlsym(RTLD_DEFAULT, "gdk_event_get_keyval"));
    static const auto toUnicode =
        reinterpret_cast<ToUnicode>(dlsym(RTLD_DEFAULT, "gdk_keyval_to_unicode"));
    constexpr int kKeyPress = 8;
    constexpr int kKeyRelease = 9;
    if (!m_searchControl || !getType || !getKeyval || !toUnicode || !event)
        return false;
    const int type = getType(event);
    unsigned keyval = 0;
    if ((type != kKeyPress && type != kKeyRelease) || !getKeyval(event, &keyval))
        return false;
    // Releases are taken too, so that the list's window does nothing with the key.
    if (type != kKeyPress)
        return true;
    struct Named {
        unsigned keyval;
        int code;
    };
    static const Named kNamed[] = {
        {0xff1b, WXK_ESCAPE}, {0xff0d, WXK_RETURN}, {0xff8d, WXK_NUMPAD_ENTER},
        {0xff52, WXK_UP},     {0xff54, WXK_DOWN},   {0xff08, WXK_BACK},
    };
    wxKeyEvent key(wxEVT_CHAR);
    key.SetEventObject(this);
    key.m_keyCode = WXK_NONE;
    for (const Named &named : kNamed) {
        if (named.keyval == keyval)
            key.m_keyCode = named.code;
    }
    if (key.m_keyCode == WXK_NONE) {
        const uint32_t unicode = toUnicode(keyval);
        if (unicode < 0x20 || unicode == 0x7f)
            return true;
        key.m_keyCode = unicode < 0x80 ? static_cast<int>(unicode) : WXK_NONE;
        key.m_uniChar = static_cast<wxChar>(unicode);
    }
    m_searchControl->OnKeyFromPopup(key);
    return true;
#else
    (void)event;
    return false;
#endif
}

void PWSearchControlPopup::KeepOwnWindowGroup()
{
#ifdef __WXGTK__
    const ToolkitGroupFunctions &gtk = GroupFunctions();
    void *handle = static_cast<void *>(GetHandle());
    if (!gtk.IsComplete() || !handle)
        return;
    if (m_windowGroup && gtk.getGroup(handle) == m_windowGroup)
        return;
    if (!m_windowGroup)
        m_windowGroup = gtk.newGroup(); // released in the destructor
    if (m_windowGroup)
        gtk.addWindow(m_windowGroup, handle);
#endif
}

void *PWSearchControlPopup::GetWindowGroup() const
{
#ifdef __WXGTK__
    const ToolkitGroupFunctions &gtk = GroupFunctions();
    void *handle = static_cast<void *>(GetHandle());
    return gtk.getGroup && handle ? gtk.getGroup(handle) : nullptr;
#else
    return nullptr;
#endif
}

bool PWSearchControlPopup::HoldsToolkitGrab() const
{
#ifdef __WXGTK__
    using HasGrab = int (*)(void *);
    static const auto hasGrab = reinterpret_cast<HasGrab>(dlsym(RTLD_DEFAULT, "gtk_widget_has_grab"));
    void *handle = static_cast<void *>(GetHandle());
    return hasGrab && handle && hasGrab(handle);
#else
    return false;
#endif
}

void PWSearchControlPopup::OnListLeftDown(wxMouseEvent &event)
{
    // The row under the pointer is taken, also when it is the highlighted (selected) one, which
    // the list's own selection handling would not report again. Not skipped: the list takes no
    // focus, so the keyboard stays in the field.
    const int row = m_listBox->VirtualHitTest(event.GetPosition().y);
    if (row == wxNOT_FOUND || static_cast<size_t>(row) >= m_resultItems.size())
        return;
    m_listBox->SetSelection(row);
    ChooseSelectedRow();
}

void PWSearchControlPopup::SetScreenHeightFunction(ScreenHeightFunction function)
{
    g_screenHeight = function;
}

void PWSearchControlPopup::SetItems(const wxArrayString &texts, const wxArrayString &data)
{
    m_itemTexts = texts;
    m_itemData = data;
    m_itemUpper = texts;
    for (wxString &upper : m_itemUpper)
        upper.MakeUpper();
}

void PWSearchControlPopup::SetSearchText(const wxString &text, bool caseSensitive)
{
    m_searchText = text;
    m_caseSensitive = caseSensitive;
    UpdateList();
}

void PWSearchControlPopup::UpdateList()
{
    m_resultItems.clear();
    m_resultClasses.clear();
    m_rowSizes.clear();
    m_rowWraps.clear();
    m_rowCells.clear();
    m_highlighted = -1;
    m_listBox->SetSelection(wxNOT_FOUND);
    // A new list starts at its top; with no rows measured, the way there measures none.
    if (m_listBox->GetVisibleRowsBegin() != 0)
        m_listBox->ScrollToRow(0);
    if (m_searchText.empty()) {
        m_listBox->SetItemCount(0);
        return;
    }

    // The search text's capitals and words are the same for every item.
    wxString search = m_searchText;
    if (!m_caseSensitive)
        search.MakeUpper();
    const wxArrayString words = SplitWords(search);
    const wxArrayString &items = m_caseSensitive ? m_itemTexts : m_itemUpper;
    std::vector<size_t> buckets[3];
    for (size_t i = 0; i < items.size(); ++i) {
        const PWSearchMatchClass matchClass = MatchPrepared(items[i], search, words);
        if (matchClass != kPWSearchNoMatch)
            buckets[matchClass - 1].push_back(i);
    }
    for (int bucket = 0; bucket < 3; ++bucket) {
        m_resultItems.insert(m_resultItems.end(), buckets[bucket].begin(), buckets[bucket].end());
        m_resultClasses.insert(m_resultClasses.end(), buckets[bucket].size(),
                               static_cast<PWSearchMatchClass>(bucket + 1));
    }
    // The rows' HTML is made, and the rows measured, as the list lays out the rows it shows;
    // the no-match row keeps the text of this rebuild.
    m_noMatchMarkup = NoMatchMarkup();
    const size_t rows = std::max<size_t>(1, m_resultItems.size());
    m_rowSizes.assign(rows, wxSize(0, 0));
    m_rowWraps.assign(rows, false);
    m_rowCells.resize(rows);
    m_listBox->SetItemCount(rows);
}

wxArrayString PWSearchControlPopup::GetResultTexts() const
{
    wxArrayString texts;
    for (size_t item : m_resultItems)
        texts.push_back(m_itemTexts[item]);
    return texts;
}

wxArrayString PWSearchControlPopup::GetResultData() const
{
    wxArrayString data;
    for (size_t item : m_resultItems)
        data.push_back(ItemData(item));
    return data;
}

wxString PWSearchControlPopup::ItemData(size_t item) const
{
    return item < m_itemData.size() ? m_itemData[item] : wxString();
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
    wxString item = itemText;
    if (!caseSensitive)
        item.MakeUpper();
    return MatchPrepared(item, search, SplitWords(search));
}

PWSearchMatchClass PWSearchControlPopup::MatchPrepared(const wxString &item,
                                                       const wxString &search,
                                                       const wxArrayString &words)
{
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

wxArrayString PWSearchControlPopup::GetRowMarkup() const
{
    wxArrayString rows;
    for (size_t row = 0; row < m_resultItems.size(); ++row)
        rows.push_back(GetRowMarkup(row));
    return rows;
}

wxString PWSearchControlPopup::GetRowMarkup(size_t row) const
{
    ++m_rowMarkupsMade;
    if (row < m_resultItems.size()) {
        const bool wraps = row < m_rowWraps.size() && m_rowWraps[row];
        return ItemMarkup(m_itemTexts[m_resultItems[row]], m_resultClasses[row],
                          wraps ? WrapWidth() : 0);
    }
    return m_searchText.empty() ? wxString() : m_noMatchMarkup;
}

int PWSearchControlPopup::WrapWidth() const
{
    // The screen's width less the list's margins, the room beside the rows and a scroll bar.
    const int room = ScreenWidth() - 2 * m_listBox->GetMargins().x - kRowSlack -
                     wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_listBox);
    return std::max(1, room);
}

wxString PWSearchControlPopup::NoMatchMarkup() const
{
    return "<b><i><center>" + FontStart(m_noMatchColour, false) + EscapeHtml(m_noMatchText) +
           "</font></center></i></b>";
}

wxString PWSearchControlPopup::ItemMarkup(const wxString &itemText, PWSearchMatchClass matchClass,
                                          int wrapWidth) const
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
    wxString row = wrapWidth > 0 ? wxString::Format(kWrappedRowStart, wrapWidth) : wxString(kRowStart);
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
    return row;
}

const wxSize &PWSearchControlPopup::RowSize(size_t row)
{
    static const wxSize kNone(1, 1);
    if (row >= m_rowSizes.size())
        return kNone;
    wxSize &size = m_rowSizes[row];
    if (size.x > 0)
        return size;
    if (!m_measurer)
        m_measurer = std::make_unique<RowMeasurer>(m_listBox);
    ++m_rowMeasurements;
    if (row >= m_resultItems.size()) {
        // The no-match text wraps at the list's width, as the list lays it out.
        const int listWidth = m_listBox->GetClientSize().x - 2 * m_listBox->GetMargins().x;
        size = m_measurer->Size(GetRowMarkup(row), std::max(1, listWidth), m_rowCells[row]);
        return size;
    }
    size = m_measurer->Size(GetRowMarkup(row), 0, m_rowCells[row]);
    // A row wider than the screen would be cut at its edge however wide the list grows: it is
    // broken into lines as wide as the screen holds.
    const int needed = size.x + 2 * m_listBox->GetMargins().x + kRowSlack +
                       wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_listBox);
    if (needed <= ScreenWidth())
        return size;
    m_rowWraps[row] = true;
    const int wrapWidth = WrapWidth();
    size = wxSize(wrapWidth, m_measurer->Size(GetRowMarkup(row), wrapWidth, m_rowCells[row]).y);
    return size;
}

wxHtmlContainerCell *PWSearchControlPopup::LaidOutRowCell(size_t row, int width)
{
    if (row >= m_rowCells.size())
        return nullptr;
    RowSize(row);
    LaidOutRow &laidOut = m_rowCells[row];
    if (!laidOut.cell)
        return nullptr;
    // Laid out in the list's width, as the list lays out the rows it draws; again only when
    // that width changes.
    if (laidOut.width != width) {
        laidOut.cell->Layout(width);
        laidOut.width = width;
    }
    return laidOut.cell.get();
}

int PWSearchControlPopup::RowHeight(size_t row)
{
    // A row of matches is one line in the same fonts unless it is wider than the screen: a row
    // in view (or measured before) is measured itself, any other takes the first row's height,
    // so that the list's scrolling (which looks at its last page too) measures no row it does
    // not show. The no-match row is measured itself.
    if (row >= m_resultItems.size() || m_rowSizes[row].x > 0)
        return RowSize(row).y;
    const size_t first = m_listBox->GetVisibleRowsBegin();
    if (row >= first && row < first + kMaxMeasuredRows + kRowsAroundView)
        return RowSize(row).y;
    return RowSize(0).y;
}

int PWSearchControlPopup::MeasureShownWidth()
{
    const size_t count = m_rowSizes.size();
    const size_t first = std::min(m_listBox->GetVisibleRowsBegin(), count);
    const size_t end = std::min(count, first + kMaxMeasuredRows);
    int width = 0;
    for (size_t row = first; row < end; ++row)
        width = std::max(width, RowSize(row).x);
    if (width <= 1)
        return 0;
    width += 2 * m_listBox->GetMargins().x + kRowSlack;
    if (count > kMaxMeasuredRows)
        width += wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_listBox);
    return width;
}

void PWSearchControlPopup::OnRowDrawn(size_t row)
{
    if (m_widenQueued || row >= m_rowSizes.size())
        return;
    // A row scrolled into view that is wider than the list widens it once this event is over.
    const int needed = RowSize(row).x + 2 * m_listBox->GetMargins().x + kRowSlack;
    if (needed <= m_listBox->GetClientSize().x)
        return;
    m_widenQueued = true;
    CallAfter(&PWSearchControlPopup::WidenToShownRows);
}

void PWSearchControlPopup::WidenToShownRows()
{
    m_widenQueued = false;
    if (!IsShown())
        return;
    // Rows scrolled into view widen the list; it never narrows while the same rows are listed.
    const int width = std::min(MeasureShownWidth(), ScreenWidth());
    if (width <= GetSize().x)
        return;
    const wxPoint at = GetPosition();
    SetSize(std::max(0, std::min(at.x, ScreenWidth() - width)), at.y, width, GetSize().y);
}

void PWSearchControlPopup::UpdatePosition()
{
    if (!m_searchControl)
        return;
    const wxPoint corner = m_searchControl->GetScreenPosition();
    const wxSize controlSize = m_searchControl->GetSize();

    int listHeight = 0;
    const size_t rows = std::min(m_listBox->GetItemCount(), kMaxMeasuredRows);
    for (size_t row = 0; row < rows; ++row)
        listHeight += m_listBox->MeasureRow(row);
    if (listHeight <= 0)
        listHeight = 10;

    // Below the field, as a drop-down list lies: above it the list would cover the field's own
    // label or caption. Above only when the room below is too small.
    const int spaceAbove = corner.y;
    const int spaceBelow = ScreenHeight() - (corner.y + controlSize.y - 1);
    int top = 0;
    int height = 0;
    if (listHeight < spaceBelow) {
        top = corner.y + controlSize.y;
        height = listHeight;
    } else if (listHeight < spaceAbove) {
        top = corner.y - listHeight;
        height = listHeight;
    } else if (spaceBelow > spaceAbove) {
        top = corner.y + controlSize.y;
        height = spaceBelow;
    } else {
        top = 0;
        height = spaceAbove;
    }
    // As wide as the longest row, so that no row is cut, and never narrower than the field;
    // kept on the screen.
    const int screenWidth = ScreenWidth();
    const int width = std::min(std::max(controlSize.x, MeasureShownWidth()), screenWidth);
    const int left = std::max(0, std::min(corner.x, screenWidth - width));
    SetSize(left, top, width, height);
    if (IsShown())
        RaiseWithoutActivating(this);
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
    if (m_highlighted >= 0 && static_cast<size_t>(m_highlighted) < m_resultItems.size()) {
        m_listBox->SetSelection(m_highlighted);
        ChooseSelectedRow();
        return;
    }
    SelectSingleItem();
}

void PWSearchControlPopup::MoveHighlight(int step)
{
    const int count = static_cast<int>(m_resultItems.size());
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
    if (row != wxNOT_FOUND && static_cast<size_t>(row) < m_resultItems.size() && m_searchControl) {
        // The choice sets the control's text, which rebuilds these lists: hand over copies.
        const wxString data = ItemData(m_resultItems[row]);
        const wxString text = m_itemTexts[m_resultItems[row]];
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
    m_searchControl->OnKeyFromPopup(event);
}

void PWSearchControlPopup::OnEraseBackground(wxEraseEvent &)
{
    // Never erased: the list covers the whole frame.
}

void PWSearchControlPopup::OnListBoxSelected(wxCommandEvent &)
{
    ChooseSelectedRow();
}
