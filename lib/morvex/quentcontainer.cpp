/*
 * Groups children without a shape of its own: it draws through them, and its hit path is the union
 * of theirs.
 */
#include "morvex/quentcontainer.h"

#include <wx/intl.h>

#include "morvex/quentrenderinfo.h"
#include "morvex/quenttypecodes.h"

// QuentCondition uses this rule too, so a change here affects both kinds. Null is refused, as are
// dashboards, layers and state items.
bool QuentAcceptsContainedChild(const QuentObject *candidate)
{
    if (!candidate)
        return false;
    const int32_t code = candidate->GetTypeCode();
    return code != kQuentTypeDashboard && code != kQuentTypeLayer && code != kQuentTypeStateItem;
}

int32_t QuentContainer::GetTypeCode() const
{
    return kQuentTypeContainer;
}

PString QuentContainer::GetDisplayName() const
{
    return PString(wxGetTranslation("Container"));
}

bool QuentContainer::CanAcceptChild(const QuentObject *candidate) const
{
    return QuentAcceptsContainedChild(candidate);
}

void QuentContainer::Render(const QuentRenderInfo &info)
{
    RenderChildren(info, false);
    Invalidate(false);
}

cairo_path_t *QuentContainer::GetHitPath(const QuentRenderInfo &info)
{
    // Each child builds its path on the render context (and may clear it), so the paths are
    // gathered on a scratch context with the same matrix, whose copy keeps their coordinates.
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A1, 1, 1);
    cairo_t *gather = cairo_create(surface);
    cairo_matrix_t matrix;
    cairo_get_matrix(info.GetContext(), &matrix);
    // Copied paths hold user-space coordinates, so the matrix must be set before the first append
    // for them to land in the same place.
    cairo_set_matrix(gather, &matrix);
    bool any = false;
    for (QuentObject *child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (!child->IsVisible(false))
            continue;
        if (cairo_path_t *path = child->GetHitPath(info)) {
            cairo_append_path(gather, path);
            cairo_path_destroy(path);
            any = true;
        }
    }
    // Null, not an empty path, when no visible child gave one. The copy is independent of the
    // scratch context, which can then be destroyed; the caller frees the result.
    cairo_path_t *combined = any ? cairo_copy_path(gather) : nullptr;
    cairo_destroy(gather);
    cairo_surface_destroy(surface);
    return combined;
}
