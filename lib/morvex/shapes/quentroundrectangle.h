#pragma once
// A rectangle with rounded corners; a uniform radius keeps the corners circular on the device
// whatever the scale.
#include "morvex/shapes/quentrectangle.h"

class QuentRoundRectangle : public QuentRectangle {
public:
    QuentRoundRectangle() = default;
    QuentRoundRectangle(const QuentRoundRectangle &other) = default;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentRoundRectangle(*this); }
    void ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy) override;
    void WriteXml(TiXmlNode *properties) override;
    void ReadXml(PXml &xml, PXmlNode properties) override;
    // The rectangle's rows, then a "Rounded Rectangle" section placed before the pen's rows.
    void PopulateProperties(wxPropertyGrid *grid) override;
    void ApplyProperties(wxPropertyGrid *grid) override;

    double GetRadius() const { return m_radius; }
    void SetRadius(double radius) { m_radius = radius; }
    bool GetUniformRadius() const { return m_uniformRadius; }
    void SetUniformRadius(bool uniform) { m_uniformRadius = uniform; }

protected:
    bool AddOutline(const QuentRenderInfo &info) override;

private:
    double m_radius = 5.0;
    bool m_uniformRadius = false;
};
