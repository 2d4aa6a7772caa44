#pragma once
// An object that groups others and gives the group one placement: children are scaled about the
// container's origin, moved by the offset and turned about the rotation point, and may be clipped
// to the outline of the first child (which is then not drawn). Its pen and brush draw nothing.
// It accepts any object except dashboards, layers and state items.
#include <wx/string.h>

#include "morvex/model/quentobject.h"

class QuentContainer : public QuentObject {
public:
    QuentContainer() = default;
    QuentContainer(const QuentContainer &other) = default;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentContainer(*this); }
    bool CanAcceptChild(const QuentObject *candidate) const override;
    void Render(const QuentRenderInfo &info) override;
    // The children's outlines one after another, placed in the parent's space; an empty path (not
    // null) when no child is visible.
    cairo_path_t *GetHitPath(const QuentRenderInfo &info) override;
    cairo_matrix_t *GetTransform(cairo_matrix_t *out, bool withParents) const override;
    void ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy) override;
    void PopulateProperties(wxPropertyGrid *grid) override;
    void ApplyProperties(wxPropertyGrid *grid) override;
    void WriteXml(TiXmlNode *properties) override;
    void ReadXml(PXml &xml, PXmlNode properties) override;
    virtual bool IsClippingEnabled() const { return m_enableClipping; }
    // Folds the placement into the children and resets it; the clip setting stays.
    virtual void NormalizeChildren();

    double GetOffsetX() const { return m_offsetX; }
    double GetOffsetY() const { return m_offsetY; }
    void SetOffset(double x, double y);
    double GetRotationAngle() const { return m_rotationAngle; }
    void SetRotationAngle(double degrees);
    PGPoint GetRotationPoint() const { return m_rotationPoint; }
    void SetRotationPoint(PGPoint point);
    double GetScaleX() const { return m_scaleX; }
    double GetScaleY() const { return m_scaleY; }
    void SetScale(double x, double y);
    void SetClippingEnabled(bool enabled);

protected:
    // The category label of the grid section ("Container", "Layer").
    virtual wxString GetPropertyCategory() const;

private:
    bool HasIdentityPlacement() const;
    void AppendPlacement(cairo_matrix_t *matrix) const;

    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
    double m_rotationAngle = 0.0;
    PGPoint m_rotationPoint{50.0, 50.0};
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    bool m_enableClipping = false;
};

// The child rule that containers, layers, state items, conditions and needles share.
bool QuentAcceptsContainedChild(const QuentObject *candidate);
