#pragma once
// What the drawn shapes share: each builds its outline on the context, which the brush fills and
// the pen strokes before the shape's children are drawn; the outline is also the hit path. The
// file form is the common elements, the shape's own, then the pen and the brush under the
// shape's element names.
#include "morvex/quentobject.h"

class QuentShape : public QuentObject {
public:
    QuentShape() = default;
    QuentShape(const QuentShape &other) = default;

    void Render(const QuentRenderInfo &info) override;
    cairo_path_t *GetHitPath(const QuentRenderInfo &info) override;
    void WriteXml(TiXmlNode *properties) override;
    void ReadXml(PXml &xml, PXmlNode properties) override;

protected:
    // Adds the outline to the context's current (empty) path; false when there is none.
    virtual bool AddOutline(const QuentRenderInfo &info) = 0;
    virtual void WriteGeometry(TiXmlNode *properties) = 0;
    virtual void ReadGeometry(PXml &xml, PXmlNode properties) = 0;
    virtual const char16_t *GetPenElement() const = 0;
    virtual const char16_t *GetBrushElement() const = 0;
};
