/*
 * Declares a shape that owns its vertex list and answers QuentShape's hooks for outline, XML and
 * grid rows from it.
 */
#pragma once
// A closed polygon through its vertices; without vertices only its children draw.
#include <vector>

#include "morvex/shapes/quentshape.h"

class QuentPolygon : public QuentShape {
public:
    QuentPolygon();
    QuentPolygon(const QuentPolygon &other) = default;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    // The copy has its own vertex list, so editing one polygon leaves the other alone; the caller
    // owns the new object.
    QuentObject *Clone() const override { return new QuentPolygon(*this); }
    void ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy) override;

    const std::vector<PGPoint> &GetPoints() const { return m_points; }
    // Replaces the whole list; order matters, since edges join neighbouring points, and an empty
    // list is accepted.
    void SetPoints(const std::vector<PGPoint> &points) { m_points = points; }

protected:
    bool AddOutline(const QuentRenderInfo &info) override;
    void WriteGeometry(TiXmlNode *properties) override;
    void ReadGeometry(PXml &xml, PXmlNode properties) override;
    void AddGeometryRows(wxPropertyGrid *grid) const override;
    void ReadGeometryRows(wxPropertyGrid *grid) override;
    const char16_t *GetPenElement() const override { return u"polygon_pen"; }
    const char16_t *GetBrushElement() const override { return u"polygon_brush"; }

private:
    std::vector<PGPoint> m_points;
};
