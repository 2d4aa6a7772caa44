/*
 * Stores the four points of the curve and overrides the QuentShape hooks that draw, save, load and
 * edit them. The points have no other state derived from them, so they can be replaced at any
 * time.
 */
#pragma once
// One cubic curve; the brush fills up to its chord, the pen strokes only the curve.
#include "morvex/shapes/quentshape.h"

class QuentCurve : public QuentShape {
public:
    QuentCurve() = default;
    QuentCurve(const QuentCurve &other) = default;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentCurve(*this); }
    void ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy) override;

    // Start, first control, second control, end.
    const PGPoint *GetPoints() const { return m_points; }
    void SetPoints(PGPoint start, PGPoint first, PGPoint second, PGPoint end);

protected:
    bool AddOutline(const QuentRenderInfo &info) override;
    void WriteGeometry(TiXmlNode *properties) override;
    void ReadGeometry(PXml &xml, PXmlNode properties) override;
    void AddGeometryRows(wxPropertyGrid *grid) const override;
    void ReadGeometryRows(wxPropertyGrid *grid) override;
    const char16_t *GetPenElement() const override { return u"curve_pen"; }
    const char16_t *GetBrushElement() const override { return u"curve_brush"; }

private:
    // Same order as SetPoints; the first and last entries lie on the curve.
    PGPoint m_points[4] = {{30.0, 50.0}, {40.0, 20.0}, {50.0, 20.0}, {60.0, 30.0}};
};
