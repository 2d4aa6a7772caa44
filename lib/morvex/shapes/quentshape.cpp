/*
 * Runs the steps common to the outlined shapes and leaves the geometry to virtual hooks. Drawing
 * and hit-testing build the path with the same AddOutline, so what is clicked matches what is
 * drawn. Reading and writing XML, and filling and reading the grid, go through the base object,
 * the geometry, the pen and the brush in that order.
 */
#include "morvex/shapes/quentshape.h"

#include <wx/propgrid/propgrid.h>

#include "morvex/core/quentrenderinfo.h"

void QuentShape::Render(const QuentRenderInfo &info)
{
    cairo_t *cr = info.GetContext();
    // AddOutline appends to the current path, so a leftover path would be filled and stroked with
    // the shape.
    cairo_new_path(cr);
    if (AddOutline(info)) {
        GetBrush().Fill(info);
        GetPen().Stroke(info);
    }
    // Cleared even without an outline, so the children start from an empty path.
    cairo_new_path(cr);
    RenderChildren(info, false);
    QuentObject::Render(info);
}

cairo_path_t *QuentShape::GetHitPath(const QuentRenderInfo &info)
{
    cairo_t *cr = info.GetContext();
    cairo_new_path(cr);
    if (!AddOutline(info)) {
        cairo_new_path(cr);
        return nullptr;
    }
    // The copy belongs to the caller, who frees it with cairo_path_destroy; null above means there
    // is no outline to hit.
    cairo_path_t *path = cairo_copy_path(cr);
    cairo_new_path(cr);
    return path;
}

void QuentShape::WriteXml(TiXmlNode *properties)
{
    QuentObject::WriteXml(properties);
    WriteGeometry(properties);
    GetPen().WriteXml(properties, GetPenElement());
    GetBrush().WriteXml(properties, GetBrushElement());
}

void QuentShape::ReadXml(PXml &xml, PXmlNode properties)
{
    QuentObject::ReadXml(xml, properties);
    ReadGeometry(xml, properties);
    GetPen().ReadXml(xml, properties, GetPenElement());
    GetBrush().ReadXml(xml, properties, GetBrushElement());
}

void QuentShape::PopulateProperties(wxPropertyGrid *grid)
{
    QuentObject::PopulateProperties(grid);
    grid->Append(new wxPropertyCategory(GetCategoryLabel().ToWxString()));
    AddGeometryRows(grid);
    GetPen().PopulateProperties(grid);
    GetBrush().PopulateProperties(grid);
}

void QuentShape::ApplyProperties(wxPropertyGrid *grid)
{
    QuentObject::ApplyProperties(grid);
    ReadGeometryRows(grid);
    GetPen().ApplyProperties(grid);
    GetBrush().ApplyProperties(grid);
}
