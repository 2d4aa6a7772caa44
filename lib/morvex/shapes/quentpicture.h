#pragma once
// A raster image carried inside the dashboard, stretched into a rectangle about its centre with
// an overall opacity and a resampling filter; without an image it draws a dashed red frame so
// that it can still be found.
#include "morvex/model/quentobject.h"
#include "pgraphics/pgimage.h"

class QuentPicture : public QuentObject {
public:
    static constexpr int32_t kFilterGood = 1;

    QuentPicture() = default;
    QuentPicture(const QuentPicture &other) = default;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentPicture(*this); }
    void Render(const QuentRenderInfo &info) override;
    cairo_path_t *GetHitPath(const QuentRenderInfo &info) override;
    void ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy) override;
    void WriteXml(TiXmlNode *properties) override;
    void ReadXml(PXml &xml, PXmlNode properties) override;
    void PopulateProperties(wxPropertyGrid *grid) override;
    void ApplyProperties(wxPropertyGrid *grid) override;

    PGPoint GetCenterPoint() const { return m_center; }
    void SetCenterPoint(PGPoint center) { m_center = center; }
    PGSize GetSize() const { return m_size; }
    void SetSize(PGSize size) { m_size = size; }
    PGImage &GetImage() { return m_image; }
    int32_t GetOpacity() const { return m_opacity; }
    void SetOpacity(int32_t opacity) { m_opacity = opacity; }
    int32_t GetFilter() const { return m_filter; }
    void SetFilter(int32_t filter) { m_filter = filter; }

private:
    void AddRectangle(cairo_t *cr) const;
    void PaintImage(cairo_t *cr);
    void DrawPlaceholder(const QuentRenderInfo &info);

    PGPoint m_center{30.0, 30.0};
    PGSize m_size{20.0, 20.0};
    PGImage m_image;
    int32_t m_opacity = 255;
    int32_t m_filter = kFilterGood;
};
