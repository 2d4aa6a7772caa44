/*
 * Holds the numbers that describe the band and plugs them into the drawing, XML and grid hooks of
 * QuentShape. The setters only store what they are given; values are tested when the outline is
 * built.
 */
#pragma once
// A band of given width along an elliptical arc from its angle through its sweep (degrees, clockwise on screen).
#include "morvex/shapes/quentshape.h"

class QuentArc : public QuentShape {
public:
    QuentArc() = default;
    QuentArc(const QuentArc &other) = default;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    // The copy constructor takes over the base part and the geometry together; the caller gets a
    // new object from the heap.
    QuentObject *Clone() const override { return new QuentArc(*this); }
    void ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy) override;

    PGPoint GetCenterPoint() const { return m_center; }
    void SetCenterPoint(PGPoint center) { m_center = center; }
    double GetHorzRadius() const { return m_rx; }
    double GetVertRadius() const { return m_ry; }
    void SetRadii(double rx, double ry) { m_rx = rx; m_ry = ry; }
    double GetAngle() const { return m_angle; }
    double GetSweep() const { return m_sweep; }
    void SetAngles(double angle, double sweep) { m_angle = angle; m_sweep = sweep; }
    double GetWidth() const { return m_width; }
    void SetWidth(double width) { m_width = width; }

protected:
    // Returns false when a value is not finite or no edge could be drawn.
    bool AddOutline(const QuentRenderInfo &info) override;
    void WriteGeometry(TiXmlNode *properties) override;
    void ReadGeometry(PXml &xml, PXmlNode properties) override;
    void AddGeometryRows(wxPropertyGrid *grid) const override;
    void ReadGeometryRows(wxPropertyGrid *grid) override;
    const char16_t *GetPenElement() const override { return u"arc_pen"; }
    const char16_t *GetBrushElement() const override { return u"arc_brush"; }

private:
    PGPoint m_center{40.0, 40.0};
    double m_rx = 20.0;
    double m_ry = 20.0;
    // The default band covers 180 to 270 degrees, a quarter turn.
    double m_angle = 180.0;
    double m_sweep = 90.0;
    double m_width = 2.0;
};
