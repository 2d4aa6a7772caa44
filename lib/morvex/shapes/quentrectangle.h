/*
 * Declares a shape stored as centre and size, which also serves as the base of the rounded
 * rectangle.
 */
#pragma once
// An axis-aligned rectangle about its centre.
#include "morvex/shapes/quentshape.h"

class QuentRectangle : public QuentShape {
public:
    QuentRectangle() = default;
    QuentRectangle(const QuentRectangle &other) = default;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentRectangle(*this); }
    void ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy) override;

    PGPoint GetCenterPoint() const { return m_center; }
    void SetCenterPoint(PGPoint center) { m_center = center; }
    PGSize GetSize() const { return m_size; }
    void SetSize(PGSize size) { m_size = size; }

protected:
    bool AddOutline(const QuentRenderInfo &info) override;
    void WriteGeometry(TiXmlNode *properties) override;
    void ReadGeometry(PXml &xml, PXmlNode properties) override;
    void AddGeometryRows(wxPropertyGrid *grid) const override;
    void ReadGeometryRows(wxPropertyGrid *grid) override;
    // Fixed text instead of the display name, so that a derived kind still shows these rows under
    // "Rectangle" and can add a category of its own.
    PString GetCategoryLabel() const override;
    // Also used by the rounded rectangle, which does not override the two element names; changing
    // them changes the file form of both.
    const char16_t *GetPenElement() const override { return u"rect_pen"; }
    const char16_t *GetBrushElement() const override { return u"rect_brush"; }

private:
    // With the size below, a new rectangle spans x 10 to 40 and y 5 to 25.
    PGPoint m_center{25.0, 15.0};
    PGSize m_size{30.0, 20.0};
};
