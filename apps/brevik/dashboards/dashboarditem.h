#pragma once
// The base of everything a classic dashboard box shows (1 gauge, 2 graph, 3 table, 4 map). A box
// gives its item a pixel area and draws it through Draw: a cached background picture of the
// static layer, rendered again only after a layout change, with the live layer over it. The base
// also holds the rectangle and rotation helpers, the text-area drawing shared by the kinds and
// the XML elements every kind uses inside its own settings element.
#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include "brevik/dashboards/dashboarditemtypes.h"

class TiXmlElement;
class wxDC;
struct ObdiiPidValue;

class DashboardItem
{
public:
    enum Kind : int32_t
    {
        kNoKind = 0,
        kGauge = 1,
        kGraph = 2,
        kTable = 3,
        kMap = 4,
    };

    DashboardItem() = default;
    DashboardItem(const DashboardItem &) = default;
    DashboardItem &operator=(const DashboardItem &) = default;
    virtual ~DashboardItem() = default;

    virtual void SetNeedsLayout(bool needsLayout) { m_needsLayout = needsLayout; }
    // The size the item prefers to be printed at; (-1, -1) for none.
    virtual wxSize GetPreferredSize() { return wxSize(-1, -1); }
    // A new size asks for a new background; a move alone does not.
    virtual void SetArea(const wxRect &area);
    virtual wxString GetDescription() = 0;
    virtual wxArrayString GetRequiredPids() = 0;
    virtual void OnLogCaptureStarting() {}
    // A value of a captured frame, and the frame's end, as the page is handed them whether it
    // is shown or not: an item may gather from them (cheaply) but draws nothing here.
    virtual void OnCapturedValue(const ObdiiPidValue &) {}
    virtual void OnCapturedFrame() {}
    virtual void UpdateValues() {}
    // While the item's page is out of sight: what the item keeps over time (a map's samples)
    // gathers the current frame, drawing nothing. Items that show only current values do nothing.
    virtual void GatherWhileHidden() {}
    // The page is shown again: the item shows the current values, or what it gathered meanwhile.
    virtual void CatchUpValues() { UpdateValues(); }
    // Whether the item's box must be repainted for new values to show. An item that shows them
    // in a window of its own (a table's or a map's grid) updates only the cells that changed.
    virtual bool PaintsValuesInBox() const { return true; }
    virtual void DrawBackground(wxDC &dc) = 0;
    virtual void DrawForeground(wxDC &dc) = 0;
    // The item's settings element inside the box element.
    virtual void ReadXml(TiXmlElement *) {}
    virtual void WriteXml(TiXmlElement *) {}
    // A new item added to a dashboard: every parameter it has is shown in the vehicle's unit
    // system until the user picks one for it.
    virtual void FollowVehicleUnits() {}
    // The open configuration's parameter information changed (a parameter switched to the other
    // unit system on the PID Config page, another configuration opened): what the item keeps
    // over time in one unit system is gathered again in the one it now shows.
    virtual void OnParameterInfoChanged() {}

    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }
    const wxRect &GetArea() const { return m_area; }
    bool NeedsLayout() const { return m_needsLayout; }
    bool IsPrinting() const { return m_printing; }
    bool IsPrintWhiteBackground() const { return m_printWhiteBackground; }
    bool IsPrintBlackText() const { return m_printBlackText; }
    void SetPrinting(bool on) { m_printing = on; }
    void SetPrintWhiteBackground(bool on) { m_printWhiteBackground = on; }
    void SetPrintBlackText(bool on) { m_printBlackText = on; }
    const wxBitmap &GetBackgroundBitmap() const { return m_background; }
    // Where the last printing drew its texts, in the device context's coordinates; empty when
    // it drew none. Texts may stand outside the item's
    // area (a dial's labels outside its face), so a printout lays the item out from these.
    const wxRect &GetPrintedTextBounds() const { return m_printedTextBounds; }
    // Each text the last printing drew, one rectangle a text, in drawing order.
    const std::vector<wxRect> &GetPrintedTextRects() const { return m_printedTextRects; }

    // The one way a box draws its item.
    void Draw(wxDC &dc, bool printing, bool printWhiteBackground, bool printBlackText);

    // A rectangle in whole percent of the area, and one in decimal percent.
    static wxRect ScaleRect(const wxRect &area, const wxRect &percent);
    static wxRect ScaleRect(const wxRect &area, const DashboardRectDouble &percent);
    // Turns (x, y) about (cx, cy) by the angle in degrees, clockwise on screen.
    static wxPoint RotatePoint(double angle, int x, int y, int cx, int cy);
    // The font a text area draws with at the given size.
    static wxFont TextFont(int size, const DashboardFont &font);
    // Where DrawTextArea would put the text, at which font size, without drawing it: the text's
    // rectangle (empty for no size) as its area, justification and font give it.
    struct TextPlacement
    {
        int size = 0;
        wxRect text;
    };
    static TextPlacement PlaceTextArea(wxDC &dc, const wxString &text, const DashboardTextArea &area,
                                       const wxRect &itemArea, bool allowAutoSize);
    // Draws one text area holding the text the owner built from its format.
    void DrawTextArea(wxDC &dc, const wxString &text, DashboardTextArea &area,
                      const wxRect &itemArea, bool outlineAll, bool allowAutoSize);
    // Where DrawTextArea has just put the text of an unturned area (its size as last found),
    // measured: text wider or taller than its area reaches past it.
    static wxRect DrawnTextRect(wxDC &dc, const wxString &text, const DashboardTextArea &area,
                                const wxRect &itemArea);

    // The shared elements. Each reader is given the element that holds the named one; writers
    // append theirs as the last child of the element given.
    static wxColour ReadColorRgb(TiXmlElement *holder);
    static void WriteColorRgb(TiXmlElement *parent, const wxColour &colour);
    static wxRect ReadRect(TiXmlElement *holder);
    static void WriteRect(TiXmlElement *parent, const wxRect &rect);
    static void ReadRectDouble(TiXmlElement *holder, DashboardRectDouble &rect);
    static void WriteRectDouble(TiXmlElement *parent, const DashboardRectDouble &rect);
    static void ReadFont(TiXmlElement *holder, DashboardFont &font);
    static void WriteFont(TiXmlElement *parent, const DashboardFont &font);
    static void ReadParameter(TiXmlElement *holder, DashboardParameter &parameter);
    static void WriteParameter(TiXmlElement *parent, const DashboardParameter &parameter);
    static void ReadTextArea(TiXmlElement *holder, DashboardTextArea &area);
    static void WriteTextArea(TiXmlElement *parent, const DashboardTextArea &area);

    // Named colour children: finds the element and reads its colour (black when missing).
    static wxColour ReadNamedColor(TiXmlElement *parent, const char16_t *name);
    static void WriteNamedColor(TiXmlElement *parent, const char16_t *name, const wxColour &colour);

    // Drawing repeats at most this often when the live layer keeps asking for a new layout.
    static constexpr int kMaxDrawPasses = 4;

private:
    void RenderBackground(wxDC &dc);
    void DrawPrintBackground(wxDC &dc);
    static int ChooseFontSize(wxDC &dc, const wxString &measured, const DashboardTextArea &area, int maxW,
                              int maxH, bool automatic);
    // The colour a text is drawn in: as given on screen, black or readable on the paper in print.
    wxColour PrintedTextColour(const wxColour &given) const;
    // Adds a text's rectangle turned by the angle about (cx, cy) to the printed texts' bounds.
    void AddPrintedTextRect(const wxRect &rect, double angle, int cx, int cy);

    int32_t m_kind = kNoKind;
    wxRect m_area = wxRect(0, 0, 0, 0);
    bool m_needsLayout = true;
    wxBitmap m_background;
    bool m_printing = false;
    bool m_printWhiteBackground = false;
    bool m_printBlackText = false;
    wxRect m_printedTextBounds;
    std::vector<wxRect> m_printedTextRects;
};
