/*
 * Keeps a drawn path as a list of items, each a type code with its points, and supplies the hooks
 * through which QuentShape outlines, saves and edits that list.
 */
#pragma once
// A free path of move, line, curve, close and elliptical-arc items, starting from (0, 0).
#include <vector>

#include "morvex/shapes/quentshape.h"

class QuentPath : public QuentShape {
public:
    QuentPath();
    QuentPath(const QuentPath &other) = default;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentPath(*this); }
    void ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy) override;

    static constexpr int32_t kMoveTo = 1;
    static constexpr int32_t kLineTo = 2;
    static constexpr int32_t kCurveTo = 3;
    static constexpr int32_t kClose = 4;
    static constexpr int32_t kArcTo = 5;

    // A default item has type 0, which is none of the five codes above, so the type must be set
    // along with the points.
    struct Item {
        int32_t type = 0;
        std::vector<PGPoint> points;
    };

    // The reference follows later changes: after SetItems it shows the new list, and it must not
    // outlive the path.
    const std::vector<Item> &GetItems() const { return m_items; }
    void SetItems(const std::vector<Item> &items) { m_items = items; }

protected:
    bool AddOutline(const QuentRenderInfo &info) override;
    void WriteGeometry(TiXmlNode *properties) override;
    void ReadGeometry(PXml &xml, PXmlNode properties) override;
    void AddGeometryRows(wxPropertyGrid *grid) const override;
    void ReadGeometryRows(wxPropertyGrid *grid) override;
    const char16_t *GetPenElement() const override { return u"path_pen"; }
    const char16_t *GetBrushElement() const override { return u"path_brush"; }

private:
    std::vector<Item> m_items;
};
