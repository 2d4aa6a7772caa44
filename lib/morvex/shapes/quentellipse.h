/*
 * Holds a centre and two radii and supplies the QuentShape hooks that draw, save, load and edit
 * them. There is no rotation member, so the axes stay level and upright whatever matrix is
 * applied.
 */
#pragma once
// An axis-aligned ellipse about its centre.
#include "morvex/shapes/quentshape.h"

class QuentEllipse : public QuentShape {
public:
    QuentEllipse() = default;
    QuentEllipse(const QuentEllipse &other) = default;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    // Returns a separate heap object with the same base state and geometry.
    QuentObject *Clone() const override { return new QuentEllipse(*this); }
    void ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy) override;

    PGPoint GetCenterPoint() const { return m_center; }
    void SetCenterPoint(PGPoint center) { m_center = center; }
    double GetHorzRadius() const { return m_rx; }
    double GetVertRadius() const { return m_ry; }
    void SetRadii(double rx, double ry);

protected:
    bool AddOutline(const QuentRenderInfo &info) override;
    void WriteGeometry(TiXmlNode *properties) override;
    void ReadGeometry(PXml &xml, PXmlNode properties) override;
    void AddGeometryRows(wxPropertyGrid *grid) const override;
    void ReadGeometryRows(wxPropertyGrid *grid) override;
    // The pen and brush element names belong to this shape alone among the shapes here.
    const char16_t *GetPenElement() const override { return u"ellipse_pen"; }
    const char16_t *GetBrushElement() const override { return u"ellipse_brush"; }

private:
    PGPoint m_center{40.0, 40.0};
    // Radii, not diameters: the default ellipse spans 20 to 60 on both axes.
    double m_rx = 20.0;
    double m_ry = 20.0;
};
