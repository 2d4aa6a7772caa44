#pragma once
// How the inside of an object is painted: not at all, one colour, a linear or radial gradient, one
// of 61 hatch patterns laid in device pixels, or a tiled image. Stored under the element name its
// owner chooses; an image pattern's pixels and opacity go beside that element.
#include <cairo.h>
#include <cstdint>

#include "base/xml/pxml.h"
#include "morvex/core/quentcolorstop.h"
#include "pgraphics/pgcolor.h"
#include "pgraphics/pggeometry.h"
#include "pgraphics/pgimage.h"

class QuentRenderInfo;
class TiXmlNode;
class wxPropertyGrid;

class QuentBrush {
public:
    static constexpr int32_t kStyleTransparent = 1;
    static constexpr int32_t kStyleSolid = 2;
    static constexpr int32_t kStyleGradient = 3;
    static constexpr int32_t kStyleHatch = 4;
    static constexpr int32_t kStyleImagePattern = 5;
    static constexpr int32_t kGradientRadial = 1;
    static constexpr int32_t kGradientLinear = 2;

    QuentBrush();
    QuentBrush(const QuentBrush &other) { *this = other; }
    QuentBrush &operator=(const QuentBrush &other);
    virtual ~QuentBrush() = default;

    // Fills the context's current path by style and leaves the path for the pen.
    virtual void Fill(const QuentRenderInfo &info);
    virtual void FillSolid(const QuentRenderInfo &info);
    virtual void FillGradient(const QuentRenderInfo &info);
    virtual void FillHatch(const QuentRenderInfo &info);
    virtual void FillImagePattern(const QuentRenderInfo &info);
    // Follows a move or resize of the owner: points through the matrix, sizes by the mean factor.
    virtual void ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy);

    int32_t GetStyle() const { return m_style; }
    void SetStyle(int32_t style) { m_style = style; }
    PGColor GetColor() const { return m_color; }
    void SetColor(PGColor color) { m_color = color; }
    int32_t GetGradientStyle() const { return m_gradientStyle; }
    void SetGradientStyle(int32_t style) { m_gradientStyle = style; }
    PGPoint GetGradientPoint1() const { return m_gradientPoint1; }
    PGPoint GetGradientPoint2() const { return m_gradientPoint2; }
    void SetGradientPoints(PGPoint first, PGPoint second);
    double GetGradientRadius1() const { return m_gradientRadius1; }
    double GetGradientRadius2() const { return m_gradientRadius2; }
    void SetGradientRadii(double first, double second);
    QuentColorStopArray &GetColorStops() { return m_colorStops; }
    const QuentColorStopArray &GetColorStops() const { return m_colorStops; }
    PGColor GetHatchColor() const { return m_hatchColor; }
    void SetHatchColor(PGColor color) { m_hatchColor = color; }
    double GetHatchScale() const { return m_hatchScale; }
    void SetHatchScale(double scale) { m_hatchScale = scale; }
    int32_t GetHatchStyle() const { return m_hatchStyle; }
    void SetHatchStyle(int32_t style) { m_hatchStyle = style; }
    PGImage &GetImagePattern() { return m_imagePattern; }
    const PGImage &GetImagePattern() const { return m_imagePattern; }
    int32_t GetImageOpacity() const { return m_imageOpacity; }
    void SetImageOpacity(int32_t opacity) { m_imageOpacity = opacity; }
    double GetImageScale() const { return m_imageScale; }
    void SetImageScale(double scale) { m_imageScale = scale; }
    double GetImageRotation() const { return m_imageRotation; }
    void SetImageRotation(double degrees) { m_imageRotation = degrees; }

    // The section the owner adds to the editor's property grid after its own rows, and its read-back;
    // the owner invalidates itself afterwards.
    void PopulateProperties(wxPropertyGrid *grid) const;
    void ApplyProperties(wxPropertyGrid *grid);
    void WriteXml(TiXmlNode *parent, const char16_t *name);
    void ReadXml(PXml &xml, PXmlNode parent, const char16_t *name);

private:
    double LinearAngle() const;

    PGColor m_color = PGColor(255, 255, 255, 255);
    int32_t m_style = kStyleSolid;
    int32_t m_gradientStyle = kGradientRadial;
    PGPoint m_gradientPoint1{40.0, 40.0};
    PGPoint m_gradientPoint2{40.0, 40.0};
    double m_gradientRadius1 = 1.0;
    double m_gradientRadius2 = 40.0;
    QuentColorStopArray m_colorStops;
    PGColor m_hatchColor = PGColor(255, 0, 0, 255);
    double m_hatchScale = 1.0;
    int32_t m_hatchStyle = 5;
    PGImage m_imagePattern;
    int32_t m_imageOpacity = 255;
    double m_imageScale = 1.0;
    double m_imageRotation = 0.0;
};
