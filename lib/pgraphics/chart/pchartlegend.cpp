/*
 * Lays a legend out as a grid and draws one entry per cell. Draw paints the frame first, then
 * takes each entry's cell, splits it into a sample part and a text part, draws the curve's sample
 * and shortens the text to the room left. All rectangles are in chart units and derive from the
 * same position, size and margin members, so a change to one of these moves samples and texts
 * together.
 */
#include "pgraphics/chart/pchartlegend.h"

#include "pgraphics/chart/pchartseriesdatapid.h"

namespace {

constexpr double kSampleAspect = 1.4;
constexpr double kSampleInset = 0.2;

} // namespace

PChartLegend::PChartLegend() { m_framePen.SetWidth(0.1); }

PChartLegend::~PChartLegend() { RemoveAllEntries(); }

PGRect PChartLegend::GetCellRect(uint32_t index) const
{
    // A legend without rows or columns has no cells.
    if (m_rows == 0 || m_columns == 0)
        return PGRect{m_x, m_y, 0.0, 0.0};
    const double cellWidth = m_width / static_cast<double>(m_columns);
    const double cellHeight = m_height / static_cast<double>(m_rows);
    uint32_t column, row;
    if (m_fillOrder == kFillColumnFirst) {
        // With 5 rows and 2 columns, entry 7 lands in column 7 / 5 = 1, row 7 % 5 = 2; filled
        // row-first it lands in column 7 % 2 = 1, row 7 / 2 = 3.
        column = index / m_rows;
        row = index % m_rows;
    } else {
        column = index % m_columns;
        row = index / m_columns;
    }
    PGRect cell{m_x + column * cellWidth, m_y + row * cellHeight, cellWidth, cellHeight};
    // The margin comes off all four sides. One larger than half the cell leaves a negative size,
    // for which Draw skips the text.
    cell.x += m_margin;
    cell.y += m_margin;
    cell.width -= 2 * m_margin;
    cell.height -= 2 * m_margin;
    return cell;
}

PGRect PChartLegend::GetSampleRect(const PGRect &cell)
{
    PGRect sample = cell;
    // A cell 20 wide and 3 high gets a sample 4.2 wide and leaves 15.8 for the text. A cell no
    // wider than it is high is all sample and leaves the text no width.
    if (cell.width > cell.height)
        sample.width = kSampleAspect * cell.height;
    return sample;
}

PGRect PChartLegend::GetTextRect(const PGRect &cell)
{
    const PGRect sample = GetSampleRect(cell);
    return PGRect{cell.x + sample.width, cell.y, cell.width - sample.width, cell.height};
}

void PChartLegend::FitText(cairo_t *cr, int width, int height, PGText &text, const PGRect &rect)
{
    const PString original = text.GetText();
    PString working = original;
    double measured = text.GetExtents(cr, width, height).width;
    while (working.GetLength() > 1 && measured > rect.width) {
        int32_t keep = working.GetLength() - 1;
        // Never leave half of a surrogate pair before the dots.
        const char16_t last = *working[keep - 1];
        // With one unit left the test is skipped, so the text before the dots never becomes empty.
        if (keep > 1 && last >= 0xD800 && last <= 0xDBFF)
            --keep;
        working = working.Left(keep);
        // The dots go on a copy, so the next round cuts a character of the text and not a dot, and
        // the width measured includes them.
        PString shortened = working;
        shortened.Append(u"...");
        text.SetText(shortened.c_str());
        measured = text.GetExtents(cr, width, height).width;
    }
}

void PChartLegend::Draw(cairo_t *cr, int width, int height)
{
    DrawFrame(cr, width, height);
    // 64 bits: two large unsigned counts must not wrap into a small cell count.
    const uint64_t cells = static_cast<uint64_t>(m_rows) * m_columns;
    PGText text;
    for (uint32_t i = 0; i < cells && i < GetEntryCount(); ++i) {
        const PChartLegendEntry *entry = GetEntry(i);
        if (!entry)
            continue;
        const PGRect cell = GetCellRect(i);
        PGRect sample = GetSampleRect(cell);
        PGRect textRect = GetTextRect(cell);
        if (entry->hasSample) {
            // Insetting by 0.2 on each side keeps 60 percent: a sample part of 4.2 by 3 becomes
            // 2.52 by 1.8, still centred.
            sample = PGRect{sample.x + kSampleInset * sample.width, sample.y + kSampleInset * sample.height,
                            (1 - 2 * kSampleInset) * sample.width, (1 - 2 * kSampleInset) * sample.height};
            DrawEntry(cr, width, height, sample, *entry);
        } else {
            textRect = cell;
        }
        // A cell with no room beside its sample shows no text rather than a lone "...".
        if (!(textRect.width > 0.0) || !(textRect.height > 0.0))
            continue;
        text.SetText(entry->text.c_str());
        text.SetPosition({textRect.x, textRect.y + textRect.height * 0.5});
        text.SetHorzJustification(1);
        text.SetVertJustification(5);
        // The font size has to be set before FitText, whose measured widths depend on it.
        text.GetFont().SetHeightAndWidth(textRect.height, textRect.height * m_textWidthScale);
        FitText(cr, width, height, text, textRect);
        text.Draw(cr, width, height);
    }
}

void PChartLegend::DrawFrame(cairo_t *cr, int, int)
{
    cairo_new_path(cr);
    if (m_shadow) {
        const double o = m_shadowOffset;
        // The shadow is two strips outside the box that meet at the lower right corner. With the
        // box at (75, 5), 20 by 15, and an offset of 0.5, one runs below it from x 75.5 to 95.5,
        // the other beside it from y 5.5 to 20.
        cairo_rectangle(cr, m_x + o, m_y + m_height, m_width, o);
        cairo_rectangle(cr, m_x + m_width, m_y + o, o, m_height - o);
        m_shadowColor.SetSource(cr);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, m_x, m_y, m_width, m_height);
    m_brush.Fill(cr, true);
    m_framePen.Stroke(cr, false);
}

void PChartLegend::DrawEntry(cairo_t *cr, int width, int height, const PGRect &sample, const PChartLegendEntry &entry)
{
    // An entry that claims a sample without naming a curve has nothing to draw it with.
    const PChartSeriesDataPid *item = entry.item;
    if (!item)
        return;
    const bool swatch = entry.sampleKind == PChartLegendEntry::kSampleSwatch;
    const double middle = sample.y + sample.height * 0.5;
    // Called once under the shifted matrix for the shadow and once for the shape itself; each call
    // starts a new path, so nothing left in the context joins the sample.
    auto addShape = [&] {
        cairo_new_path(cr);
        if (swatch) {
            cairo_rectangle(cr, sample.x, sample.y, sample.width, sample.height);
        } else {
            cairo_move_to(cr, sample.x, middle);
            cairo_line_to(cr, sample.x + sample.width, middle);
        }
    };
    if (item->GetShadow()) {
        cairo_save(cr);
        cairo_translate(cr, item->GetShadowOffset(), item->GetShadowOffset());
        addShape();
        if (swatch)
            item->GetShadowBrush().Fill(cr, true);
        item->GetShadowPen().Stroke(cr, false);
        cairo_restore(cr);
    }
    addShape();
    if (swatch)
        item->GetFillBrush().Fill(cr, true);
    item->GetLinePen().Stroke(cr, false);
    if (item->GetMarkerStyle() != PChartSeriesDataPid::kMarkerNone)
        item->DrawMarker(cr, width, height, sample.x + sample.width * 0.5, middle, item->GetMarkerSize());
}
