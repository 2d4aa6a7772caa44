#pragma once
// A line drawn as a filled band whose thickness runs through its width stations from start to
// end, optionally cut into dashes. Tick marks draw each tick with a line as their template,
// between points of their own.
#include <vector>

#include "base/core/parray.h"
#include "morvex/shapes/quentshape.h"

class QuentLine : public QuentShape {
public:
    // A dash pattern that would cut one line into more pieces than this draws undashed.
    static constexpr double kMaxDashSegments = 10000.0;

    QuentLine();
    QuentLine(const QuentLine &other) = default;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentLine(*this); }
    void ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy) override;
    void DrawLine(const QuentRenderInfo &info, PGPoint start, PGPoint end) override;
    cairo_path_t *GetLinePath(const QuentRenderInfo &info, PGPoint start, PGPoint end) override;

    PGPoint GetStartPoint() const { return m_start; }
    PGPoint GetEndPoint() const { return m_end; }
    void SetPoints(PGPoint start, PGPoint end);
    const PArrayFloat64 &GetWidths() const { return m_widths; }
    void SetWidths(const PArrayFloat64 &widths) { m_widths = widths; }
    const PArrayFloat64 &GetDashSizes() const { return m_dashes; }
    const PArrayFloat64 &GetGapSizes() const { return m_gaps; }
    void SetDashes(const PArrayFloat64 &dashes, const PArrayFloat64 &gaps);
    // The thickness x per cent of the way along.
    double WidthAt(double x) const;

protected:
    bool AddOutline(const QuentRenderInfo &info) override;
    void WriteGeometry(TiXmlNode *properties) override;
    void ReadGeometry(PXml &xml, PXmlNode properties) override;
    void AddGeometryRows(wxPropertyGrid *grid) const override;
    void ReadGeometryRows(wxPropertyGrid *grid) override;
    const char16_t *GetPenElement() const override { return u"line_pen"; }
    const char16_t *GetBrushElement() const override { return u"line_brush"; }

private:
    void AddBody(cairo_t *cr, PGPoint p, PGPoint q) const;
    void AddSegment(cairo_t *cr, PGPoint p, PGPoint q, double a, double b,
                    const std::vector<double> &stations) const;
    double WidthAt(double x, const std::vector<double> &stations) const;
    std::vector<double> Stations() const;

    PGPoint m_start{10.0, 10.0};
    PGPoint m_end{90.0, 90.0};
    PArrayFloat64 m_widths;
    PArrayFloat64 m_dashes;
    PArrayFloat64 m_gaps;
};
