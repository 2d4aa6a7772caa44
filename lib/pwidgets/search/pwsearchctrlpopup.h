#pragma once
// The floating list of a search control: a borderless tool frame lying against the control that
// lists the items matching the control's text, best match class first, with the matched
// characters highlighted, and hands the item the user picks back to the control. It keeps the
// whole item list (a display text and a data string each); the search control shows, places and
// hides it. Item texts come from reference data, scripts and plug-ins, so every piece of them is
// escaped before it goes into a row's HTML.
#include <wx/colour.h>
#include <wx/frame.h>
#include <wx/html/htmlcell.h>
#include <wx/htmllbox.h>
#include <memory>
#include <vector>

class PWSearchControl;
class PWSearchControlPopup;

// How one item matches the search text; lower non-zero classes rank first.
enum PWSearchMatchClass
{
    kPWSearchNoMatch = 0,
    kPWSearchExact = 1,
    kPWSearchSubstring = 2,
    kPWSearchWords = 3,
};

// The popup's only child: a virtual list whose rows' HTML the popup makes when a row is first
// laid out or drawn, so that a search over many items costs only the rows in view.
class PWSearchControlListBox : public wxHtmlListBox
{
public:
    PWSearchControlListBox(PWSearchControlPopup *popup, wxWindowID id);

    // The highlighted row's background.
    static inline const wxColour kSelectionColour{56, 56, 56};

    // The height of a row as the list measures it, for the popup's own height.
    int MeasureRow(size_t row) const { return OnGetRowHeight(row); }
    // The keyboard stays in the search field: a click on a row picks it without moving there.
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }
    // The rows listed (the no-match row counts) and one row's HTML.
    unsigned GetCount() const { return static_cast<unsigned>(GetItemCount()); }
    wxString GetString(size_t row) const { return OnGetItem(row); }

protected:
    wxString OnGetItem(size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;
    wxCoord EstimateTotalHeight() const override;
    void OnDrawBackground(wxDC &dc, const wxRect &rect, size_t n) const override;
    void OnDrawItem(wxDC &dc, const wxRect &rect, size_t n) const override;

private:
    class SelectedRowStyle;
    // The room the list leaves around the HTML of each row it draws.
    static constexpr int kCellBorder = 2;

    bool HasOwnSelectedColours() const;

    PWSearchControlPopup *m_popup;
};

// Pushed on the list box: characters typed while the list has the focus go to the popup.
class PWSearchControlPopupChildEvtHandler : public wxEvtHandler
{
public:
    explicit PWSearchControlPopupChildEvtHandler(PWSearchControlPopup *popup) : m_popup(popup) {}

private:
    void OnChar(wxKeyEvent &event);

    PWSearchControlPopup *m_popup;

    wxDECLARE_EVENT_TABLE();
};

class PWSearchControlPopup : public wxFrame
{
public:
    // The most rows whose height the popup takes; longer lists scroll.
    static constexpr size_t kMaxMeasuredRows = 20;
    // The room left beside the widest row shown.
    static constexpr int kRowSlack = 8;
    // The rows past the shown ones that the list lays out partly shown around them.
    static constexpr size_t kRowsAroundView = 4;

    PWSearchControlPopup(wxWindow *parent, wxWindowID id, const wxString &title,
                         const wxPoint &position = wxDefaultPosition,
                         const wxSize &size = wxDefaultSize,
                         long style = wxBORDER_NONE | wxFRAME_FLOAT_ON_PARENT |
                                      wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR,
                         const wxString &name = "frame");
    ~PWSearchControlPopup() override;

    // Shows or hides the list; a shown list never keeps a grab the toolkit gave it.
    bool Show(bool show = true) override;
    void ShowWithoutActivating() override;
    // Whether the list is shown: what the toolkit shows, not only what was last asked.
    bool IsShown() const override;
    // Whether the toolkit's grab is on the list (it never should be once shown).
    bool HoldsToolkitGrab() const;
    // An event of the toolkit that reached the list's window: a key is handed to the search
    // field (OnKeyFromPopup); false for any other event, or when there is no field.
    bool ForwardKeyToField(void *event);
    // The toolkit's window group the list is in (a group of its own once shown).
    void *GetWindowGroup() const;

    bool Create(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &position,
                const wxSize &size, long style, const wxString &name);

    // The control that owns the popup (not owned; null detaches it).
    void SetSearchControl(PWSearchControl *control) { m_searchControl = control; }
    // Shown from the next rebuild when nothing matches.
    void SetNoMatchText(const wxString &text) { m_noMatchText = text; }
    // Item i is texts[i] with the data data[i] (an empty string where data is shorter); no rebuild.
    void SetItems(const wxArrayString &texts, const wxArrayString &data);
    // Stores the text and the flag and rebuilds the list, also when the text has not changed.
    void SetSearchText(const wxString &text, bool caseSensitive);
    void UpdateList();
    // Places the popup against the search control (below it when there is room) and makes it
    // as wide as the longest of the rows it shows (a row wider than the screen in lines). Each row is measured once while the list
    // holds it; rows scrolled into view later widen the popup when they are drawn.
    void UpdatePosition();
    // Chooses the only row, when exactly one is listed.
    void SelectSingleItem();
    // Chooses the highlighted match, else the only one; nothing when neither is there.
    void ChooseHighlightedItem();
    // Moves the highlight by step rows among the matches, without choosing.
    void MoveHighlight(int step);
    int GetHighlightedRow() const { return m_highlighted; }

    // Where the popup reads the screen's height; null (the default) reads the toolkit's metric.
    // Tests put a screen of known size here.
    using ScreenHeightFunction = int (*)();
    static void SetScreenHeightFunction(ScreenHeightFunction function);

    static PWSearchMatchClass MatchItem(const wxString &itemText, const wxString &searchText,
                                        bool caseSensitive);
    // The search text's words: runs of anything but spaces, tabs, carriage returns and line feeds.
    static wxArrayString SplitWords(const wxString &text);

    PWSearchControlListBox *GetListBox() const { return m_listBox; }
    // Every listed match's HTML (made anew: for tests and small lists), and one row's.
    wxArrayString GetRowMarkup() const;
    wxString GetRowMarkup(size_t row) const;
    // How many rows have been laid out to measure them since the popup was made.
    size_t GetRowMeasurements() const { return m_rowMeasurements; }
    // How many rows' HTML has been made (to measure, to draw, or asked by a caller) since the
    // popup was made.
    size_t GetRowMarkupsMade() const { return m_rowMarkupsMade; }
    // The matches listed, best first: their count, texts and data (the lists made anew).
    size_t GetResultCount() const { return m_resultItems.size(); }
    wxArrayString GetResultTexts() const;
    wxArrayString GetResultData() const;
    const wxString &GetNoMatchText() const { return m_noMatchText; }

private:
    // One row as laid out: the cells and the width they were laid out in.
    struct LaidOutRow {
        std::unique_ptr<wxHtmlContainerCell> cell;
        int width = 0;
    };
    // Lays rows out in the list's fonts to take their sizes (defined with the popup).
    class RowMeasurer;

    void Init();
    void CreateControls();
    // MatchItem with the item and the search text already in capitals (unless case-sensitive)
    // and the search split.
    static PWSearchMatchClass MatchPrepared(const wxString &item, const wxString &search,
                                            const wxArrayString &words);
    // The widest of the rows shown (measured once each), with the margins and the scroll bar.
    int MeasureShownWidth();
    // A row's width on one line and its height in the list, measured once while it is listed.
    const wxSize &RowSize(size_t row);
    // The row as its measuring laid it out, laid out again in the given width when that
    // differs; null past the rows listed.
    wxHtmlContainerCell *LaidOutRowCell(size_t row, int width);
    int RowHeight(size_t row);
    wxString ItemData(size_t item) const;
    // The list drew row n: a row not measured yet widens the popup after this event.
    void OnRowDrawn(size_t row);
    void WidenToShownRows();
    friend class PWSearchControlListBox;
    void ConnectKeyForwarding();
    void DisconnectKeyForwarding();
    // Puts the list back into its own window group, out of any dialog's grab.
    void KeepOwnWindowGroup();
    void ForgetStaleShownMark();
    // A row's HTML: one unbreakable line, or lines of wrapWidth pixels when it is not 0.
    wxString ItemMarkup(const wxString &itemText, PWSearchMatchClass matchClass, int wrapWidth) const;
    // The width a row too wide for the screen is broken into lines of.
    int WrapWidth() const;
    wxString NoMatchMarkup() const;
    // Reports the selected row to the search control and clears the selection.
    void ChooseSelectedRow();

    void OnChar(wxKeyEvent &event);
    void OnEraseBackground(wxEraseEvent &event);
    void OnListBoxSelected(wxCommandEvent &event);
    void OnListLeftDown(wxMouseEvent &event);

    PWSearchControlListBox *m_listBox = nullptr;
    PWSearchControlPopupChildEvtHandler *m_childHandler = nullptr;
    PWSearchControl *m_searchControl = nullptr;
    wxColour m_backgroundColour;
    wxColour m_textColour;
    wxColour m_highlightColour;
    wxColour m_noMatchColour;
    wxString m_noMatchText;
    wxString m_noMatchMarkup;
    wxString m_searchText;
    bool m_caseSensitive = false;
    wxArrayString m_itemTexts;
    wxArrayString m_itemData;
    // The items in capitals, made once per item list for the searches that ignore case.
    wxArrayString m_itemUpper;
    // The matches listed, as indices of the items, and their classes.
    std::vector<size_t> m_resultItems;
    std::vector<PWSearchMatchClass> m_resultClasses;
    // Each listed row's size, measured once while the list holds it (width 0: not yet).
    std::vector<wxSize> m_rowSizes;
    // Which measured rows are wider than the screen and shown in lines.
    std::vector<bool> m_rowWraps;
    // Each measured row's layout, drawn as it is (none: not measured yet).
    std::vector<LaidOutRow> m_rowCells;
    std::unique_ptr<RowMeasurer> m_measurer;
    size_t m_rowMeasurements = 0;
    mutable size_t m_rowMarkupsMade = 0;
    // A widening for rows drawn but not measured yet is queued.
    bool m_widenQueued = false;
    int m_highlighted = -1;
    // The toolkit's window group kept for the list (a reference the popup holds).
    void *m_windowGroup = nullptr;
    // The toolkit's handler that forwards key presses and releases.
    unsigned long m_keyHandler = 0;

    wxDECLARE_CLASS(PWSearchControlPopup);
    wxDECLARE_EVENT_TABLE();
};
