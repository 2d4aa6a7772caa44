#pragma once
// What the drawn shapes share: each builds its outline on the context, which the brush fills and
// the pen strokes before the shape's children are drawn; the outline is also the hit path. The
// file form is the common elements, the shape's own, then the pen and the brush under the
// shape's element names.
#include "morvex/model/quentobject.h"

class wxPropertyGrid;

class QuentShape : public QuentObject {
public:
    QuentShape() = default;
    QuentShape(const QuentShape &other) = default;

    void Render(const QuentRenderInfo &info) override;
    cairo_path_t *GetHitPath(const QuentRenderInfo &info) override;
    void WriteXml(TiXmlNode *properties) override;
    void ReadXml(PXml &xml, PXmlNode properties) override;
    // The "Object" rows, a category of the kind's name with its own rows, then pen and brush.
    void PopulateProperties(wxPropertyGrid *grid) override;
    void ApplyProperties(wxPropertyGrid *grid) override;

protected:
    // The kind's own rows (named Kind_Field) and their read-back.
    virtual void AddGeometryRows(wxPropertyGrid *grid) const = 0;
    virtual void ReadGeometryRows(wxPropertyGrid *grid) = 0;
    // The label of the kind's own category: its display name unless a kind says otherwise.
    virtual PString GetCategoryLabel() const { return GetDisplayName(); }
    // Adds the outline to the context's current (empty) path; false when there is none.
    virtual bool AddOutline(const QuentRenderInfo &info) = 0;
    virtual void WriteGeometry(TiXmlNode *properties) = 0;
    virtual void ReadGeometry(PXml &xml, PXmlNode properties) = 0;
    virtual const char16_t *GetPenElement() const = 0;
    virtual const char16_t *GetBrushElement() const = 0;
};
