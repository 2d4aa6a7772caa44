#pragma once
// A chart legend: a framed, shadowed box of cells in rows and columns, each showing one entry's
// sample and text. An automatic legend (kind 1) is rebuilt from the series at every draw; any
// other kind keeps the entries its owner added.
#include <cairo.h>
#include <cstdint>

#include "base/text/pstring.h"
#include "pgraphics/chart/pchartlegendentry.h"
#include "pgraphics/chart/pchartowninglist.h"
#include "pgraphics/pgbrush.h"
#include "pgraphics/pgcolor.h"
#include "pgraphics/pggeometry.h"
#include "pgraphics/pgpen.h"
#include "pgraphics/pgtext.h"

class PChartLegend {
public:
    PChartLegend();
    virtual ~PChartLegend();
    PChartLegend(const PChartLegend &) = delete;
    PChartLegend &operator=(const PChartLegend &) = delete;

    static constexpr int kKindAutomatic = 1;
    static constexpr int kFillColumnFirst = 1;

    uint32_t GetEntryCount() const { return m_entries.GetCount(); }
    PChartLegendEntry *GetEntry(uint32_t index) const { return m_entries.Get(index); }
    // Takes ownership.
    void AddEntry(PChartLegendEntry *entry) { m_entries.Add(entry); }
    void RemoveEntry(uint32_t index) { m_entries.Remove(index); }
    void RemoveAllEntries() { m_entries.RemoveAll(); }

    const PString &GetId() const { return m_id; }
    void SetId(const PString &id) { m_id = id; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    int GetFillOrder() const { return m_fillOrder; }
    void SetFillOrder(int order) { m_fillOrder = order; }
    uint32_t GetRows() const { return m_rows; }
    void SetRows(uint32_t rows) { m_rows = rows; }
    uint32_t GetColumns() const { return m_columns; }
    void SetColumns(uint32_t columns) { m_columns = columns; }
    // The glyph width of the entries' texts as a share of their height, in chart units: 1 draws
    // them as wide as tall in parts of the width and the height; a sheet that is not square
    // gives height / width for glyphs of their own proportions.
    double GetTextWidthScale() const { return m_textWidthScale; }
    void SetTextWidthScale(double scale) { m_textWidthScale = scale; }
    double GetMargin() const { return m_margin; }
    void SetMargin(double margin) { m_margin = margin; }
    double GetX() const { return m_x; }
    void SetX(double x) { m_x = x; }
    double GetY() const { return m_y; }
    void SetY(double y) { m_y = y; }
    double GetWidth() const { return m_width; }
    void SetWidth(double width) { m_width = width; }
    double GetHeight() const { return m_height; }
    void SetHeight(double height) { m_height = height; }
    PGBrush GetBrush() const { return m_brush; }
    void SetBrush(const PGBrush &brush) { m_brush = brush; }

    // The frame, then every entry that has a cell: its sample and its text.
    virtual void Draw(cairo_t *cr, int width, int height);
    virtual void DrawFrame(cairo_t *cr, int width, int height);
    // The entry's sample in the (already shrunk) sample rectangle.
    virtual void DrawEntry(cairo_t *cr, int width, int height, const PGRect &sample, const PChartLegendEntry &entry);

    // The cell of entry i (column-first for fill order 1, else row-first), inset by the margin;
    // an empty rectangle at the legend's corner when it has no rows or no columns.
    PGRect GetCellRect(uint32_t index) const;
    // The cell, but no wider than 1.4 times its height.
    static PGRect GetSampleRect(const PGRect &cell);
    // The cell right of the sample.
    static PGRect GetTextRect(const PGRect &cell);
    // Cuts the text one character at a time, ending it in "...", until it fits the width; a
    // one-character text is never cut.
    static void FitText(cairo_t *cr, int width, int height, PGText &text, const PGRect &rect);

private:
    PChartOwningList<PChartLegendEntry> m_entries;
    PString m_id = PString(u"L0");
    int m_kind = kKindAutomatic;
    int m_fillOrder = kFillColumnFirst;
    uint32_t m_rows = 5;
    uint32_t m_columns = 1;
    double m_margin = 0.5;
    double m_textWidthScale = 1.0;
    double m_x = 75.0;
    double m_y = 5.0;
    double m_width = 20.0;
    double m_height = 15.0;
    PGBrush m_brush;
    PGPen m_framePen;
    bool m_shadow = true;
    double m_shadowOffset = 0.5;
    PGColor m_shadowColor = PGColor(0, 0, 0, 96);
};
