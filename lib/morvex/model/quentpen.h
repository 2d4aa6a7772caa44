#pragma once
// How an object's outline is stroked: width (kept equal in every direction when uniform), a dash
// pattern from separate dash and gap lists, colour with opacity, cap, join and a style whose 2
// switches stroking off. Stored under the element name its owner chooses.
#include <cstdint>
#include <vector>

#include "base/core/parray.h"
#include "base/xml/pxml.h"
#include "pgraphics/pgcolor.h"

#include <cairo.h>

class QuentRenderInfo;
class TiXmlNode;
class wxPropertyGrid;

class QuentPen {
public:
    static constexpr int32_t kStyleSolid = 1;
    static constexpr int32_t kStyleTransparent = 2;

    QuentPen() = default;
    QuentPen(const QuentPen &other) { *this = other; }
    QuentPen &operator=(const QuentPen &other);
    virtual ~QuentPen() = default;

    // Strokes and clears the context's current path; the context's state is left as it was.
    virtual void Stroke(const QuentRenderInfo &info);
    // The (dash, gap) pairs cairo gets under the context's current matrix: pairs with a zero,
    // negative or non-finite side, or a period far below a pixel, are left out.
    std::vector<double> DashArray(cairo_t *cr) const;
    // Width and dashes times the mean of the two factors; the matrix is not used.
    virtual void Scale(const cairo_matrix_t *matrix, double sx, double sy);

    void SetWidth(double width) { m_width = width; }
    double GetWidth() const { return m_width; }
    void SetUniformWidth(bool uniform) { m_uniformWidth = uniform; }
    bool GetUniformWidth() const { return m_uniformWidth; }
    void SetColor(PGColor color) { m_color = color; }
    PGColor GetColor() const { return m_color; }
    void SetDashAndGapSizes(const PArrayFloat64 &dashes, const PArrayFloat64 &gaps);
    const PArrayFloat64 &GetDashSizes() const { return m_dashSizes; }
    const PArrayFloat64 &GetGapSizes() const { return m_gapSizes; }
    void SetCap(int32_t cap) { m_cap = cap; }
    int32_t GetCap() const { return m_cap; }
    void SetJoin(int32_t join) { m_join = join; }
    int32_t GetJoin() const { return m_join; }
    void SetStyle(int32_t style) { m_style = style; }
    int32_t GetStyle() const { return m_style; }

    // The section the owner adds to the editor's property grid after its own rows, and its read-back;
    // the owner invalidates itself afterwards.
    void PopulateProperties(wxPropertyGrid *grid) const;
    void ApplyProperties(wxPropertyGrid *grid);
    void WriteXml(TiXmlNode *parent, const char16_t *name) const;
    void ReadXml(PXml &xml, PXmlNode parent, const char16_t *name);

private:
    double m_width = 0.5;
    bool m_uniformWidth = true;
    PArrayFloat64 m_dashSizes;
    PArrayFloat64 m_gapSizes;
    PGColor m_color = PGColor(0, 0, 0, 255);
    int32_t m_cap = 0;
    int32_t m_join = 0;
    int32_t m_style = kStyleSolid;
};
