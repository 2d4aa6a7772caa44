/*
 * Holds the root of a dashboard: its layers from bottom to top, the view transform, the callbacks
 * for values and an id table over the whole tree. Render brings the view transform up to date,
 * redraws from the lowest stale layer upward and then paints only the image of the topmost visible
 * layer; in direct mode the layers draw straight to the target. Setters that change the whole
 * picture invalidate the bottom layer. The id table holds plain pointers into the tree, so it has
 * to be rebuilt when the tree is copied and emptied before the tree is deleted.
 */
#include "morvex/model/quentboard.h"

#include <chrono>
#include <cmath>
#include <cwctype>
#include <memory>

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "base/codec/passworddigest.h"
#include "base/xml/xmlfunctions.h"
#include "morvex/core/quentenginecallbacks.h"
#include "morvex/model/quentlayer.h"
#include "morvex/core/quentmath.h"
#include "morvex/quentproperties/morvexcolourproperty.h"
#include "morvex/quentproperties/quentfloatproperty.h"
#include "morvex/quentproperties/quentgridrows.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/core/quenttypecodes.h"
#include "morvex/core/quentxml.h"
#include "pgraphics/pgwximage.h"

namespace {

// These two deleters let unique_ptr give back cairo's references, so the early returns below need
// no cleanup of their own.
struct CairoContextDeleter {
    void operator()(cairo_t *cr) const { cairo_destroy(cr); }
};
struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
using ContextHandle = std::unique_ptr<cairo_t, CairoContextDeleter>;
using SurfaceHandle = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;

// Longer ids are cut to this many characters, so two ids that differ only after that share one
// key.
constexpr int32_t kIdKeyLength = 99;

// Makes the key used both to fill and to search the id table, so lookups ignore case. A null id
// gives an empty key.
PString IdKey(const char16_t *id)
{
    PString key = PString(id ? id : u"").Left(kIdKeyLength);
    for (int32_t i = 0; i < key.GetLength(); ++i) {
        // Surrogate halves are left as they are: one half is not a character, and changing it
        // alone could break the pair.
        char16_t &c = *key[i];
        if (c < 0xD800 || c > 0xDFFF)
            c = char16_t(std::towlower(wint_t(c)));
    }
    return key;
}

// Refuses zero, negatives, infinities and NaN, each of which would spoil the divisions in
// ApplyAspectRatio.
bool UsableRatioPart(double part)
{
    return std::isfinite(part) && part > 0.0;
}

QuentLayer *AsLayer(QuentObject *object)
{
    return object && object->GetTypeCode() == kQuentTypeLayer ? static_cast<QuentLayer *>(object) : nullptr;
}

} // namespace

// A new dashboard starts with two layers. The order matters: the first child is the bottom layer,
// so Background lies beneath Foreground.
Quentboard::Quentboard()
{
    auto background = new QuentLayer;
    background->SetDescription(PString(wxGetTranslation("Background")));
    AddChild(background);
    auto foreground = new QuentLayer;
    foreground->SetDescription(PString(wxGetTranslation("Foreground")));
    AddChild(foreground);
}

// The base part has to be copied first, because CopySettings ends by walking this object's own
// children to fill the id table.
Quentboard::Quentboard(const Quentboard &other) : QuentObject(other)
{
    CopySettings(other);
}

// Follows the same order as the copy constructor: the base part, then the settings and the id
// table.
Quentboard &Quentboard::operator=(const Quentboard &other)
{
    if (this == &other)
        return *this;
    QuentObject::operator=(other);
    CopySettings(other);
    return *this;
}

// The table goes first, since its entries point at the children about to be deleted.
Quentboard::~Quentboard()
{
    ClearIdTable();
    DeleteAllChildren();
}

// Copies the settings, but not what belongs to one instance: the digest caches are left out
// because FieldOf checks them against the password, and the id table is built anew because the
// other table points into the other tree.
void Quentboard::CopySettings(const Quentboard &other)
{
    m_version = other.m_version;
    m_openPassword = other.m_openPassword;
    m_editPassword = other.m_editPassword;
    m_backgroundColor = other.m_backgroundColor;
    m_keepAspectRatio = other.m_keepAspectRatio;
    m_aspectX = other.m_aspectX;
    m_aspectY = other.m_aspectY;
    m_zoom = other.m_zoom;
    m_viewScaleX = other.m_viewScaleX;
    m_viewScaleY = other.m_viewScaleY;
    m_viewOffsetX = other.m_viewOffsetX;
    m_viewOffsetY = other.m_viewOffsetY;
    m_originOffsetX = other.m_originOffsetX;
    m_originOffsetY = other.m_originOffsetY;
    m_renderFlags = other.m_renderFlags;
    for (int32_t i = 0; i < kQuentDashboardCallbackCount; ++i) {
        m_callbacks[i] = other.m_callbacks[i];
        m_callbackContexts[i] = other.m_callbackContexts[i];
    }
    // No real drawing size equals -1, so the next Render works out the view transform again.
    m_lastWidth = -1.0;
    m_lastHeight = -1.0;
    m_lastRenderMs = 0;
    RebuildIdTable();
}

int32_t Quentboard::GetTypeCode() const
{
    return kQuentTypeDashboard;
}

PString Quentboard::GetDisplayName() const
{
    return PString(wxGetTranslation("Dashboard"));
}

bool Quentboard::CanAcceptChild(const QuentObject *candidate) const
{
    return candidate && candidate->GetTypeCode() == kQuentTypeLayer;
}

// Passwords are written through their field getters, so one held as plain text reaches the file in
// digest form.
void Quentboard::WriteXml(TiXmlNode *properties)
{
    QuentObject::WriteXml(properties);
    XmlReplaceChildText(properties, u"version", m_version);
    XmlReplaceChildText(properties, u"open_password", GetOpenPasswordField());
    XmlReplaceChildText(properties, u"edit_password", GetEditPasswordField());
    // Colour elements from an earlier write are removed first, so none of them remains beside the
    // new one.
    XmlRemoveChildren(properties, u"background_color");
    QuentWriteColor(properties, u"background_color", m_backgroundColor);
    XmlReplaceChildBool(properties, u"maintain_aspect_ratio", m_keepAspectRatio);
    XmlReplaceChildDouble(properties, u"aspect_ratio_x", m_aspectX);
    XmlReplaceChildDouble(properties, u"aspect_ratio_y", m_aspectY);
}

// Passwords are kept as they stand in the file, digest or plain; the getters convert them when
// they are asked for.
void Quentboard::ReadXml(PXml &xml, PXmlNode properties)
{
    QuentObject::ReadXml(xml, properties);
    m_version = xml.GetChildText(properties, u"version");
    m_openPassword = xml.GetChildText(properties, u"open_password");
    m_editPassword = xml.GetChildText(properties, u"edit_password");
    m_backgroundColor = QuentReadColor(xml, properties, u"background_color");
    // Goes through the setter, so an unusable ratio in the file becomes 1 to 1.
    SetAspectRatio(PString(xml.GetChildText(properties, u"maintain_aspect_ratio")) == u"yes",
                   xml.GetChildDouble(properties, u"aspect_ratio_x"),
                   xml.GetChildDouble(properties, u"aspect_ratio_y"));
}

// Returns an empty password or one already in digest form unchanged, and otherwise its digest. The
// digest is kept with the text it was made from, so it is made again only after the password
// changes.
PString Quentboard::FieldOf(const PString &password, PasswordField &cache)
{
    if (password.IsEmpty() || IsPasswordDigestField(password))
        return password;
    if (cache.field.IsEmpty() || cache.clear != password) {
        cache.clear = password;
        cache.field = MakePasswordDigestField(password);
    }
    return cache.field;
}

PString Quentboard::GetOpenPasswordField() const
{
    return FieldOf(m_openPassword, m_openField);
}

PString Quentboard::GetEditPasswordField() const
{
    return FieldOf(m_editPassword, m_editField);
}

// One unusable part replaces both: 16 to 0 becomes 1 to 1, not 16 to 1.
void Quentboard::SetAspectRatio(bool keep, double x, double y)
{
    if (!UsableRatioPart(x) || !UsableRatioPart(y)) {
        x = 1.0;
        y = 1.0;
    }
    // The ratio shows only while it is kept: the layers redraw when the picture changes.
    const bool shows = keep != m_keepAspectRatio || (keep && (x != m_aspectX || y != m_aspectY));
    m_keepAspectRatio = keep;
    m_aspectX = x;
    m_aspectY = y;
    if (shows)
        InvalidateBottomLayer();
}

// The colour is compared channel by channel, so setting the same one again does not make the
// layers redraw.
void Quentboard::SetBackgroundColor(PGColor color)
{
    const bool changed = color.m_red != m_backgroundColor.m_red || color.m_green != m_backgroundColor.m_green ||
                         color.m_blue != m_backgroundColor.m_blue || color.m_alpha != m_backgroundColor.m_alpha;
    m_backgroundColor = color;
    if (changed)
        InvalidateBottomLayer();
}

// A change of the whole view or background shows in every layer image: invalidating the bottom
// layer invalidates every layer above it and the dashboard.
void Quentboard::InvalidateBottomLayer()
{
    // Without any layer there is nothing to pass the mark on, so the dashboard marks itself.
    if (GetFirstChild())
        GetFirstChild()->Invalidate(true);
    else
        Invalidate(true);
}

// A factor of 0 means fit to content and 1 means no zoom; other values scale about the centre. An
// infinite or NaN factor is ignored.
void Quentboard::SetZoomFactor(double zoom)
{
    if (QuentDoublesEqual(zoom, m_zoom) || !std::isfinite(zoom))
        return;
    m_zoom = zoom;
    // Gives GetViewTransform a usable result before the next drawing, for a square area. It also
    // records 1 by 1 as the last size, so the reset below must come after it; Render then repeats
    // the work with the real size.
    UpdateViewTransform(1.0, 1.0);
    m_lastWidth = -1.0;
    m_lastHeight = -1.0;
    InvalidateBottomLayer();
}

void Quentboard::GetViewTransform(double &scaleX, double &scaleY, double &offsetX, double &offsetY) const
{
    scaleX = m_viewScaleX;
    scaleY = m_viewScaleY;
    offsetX = m_viewOffsetX;
    offsetY = m_viewOffsetY;
}

// Starts from the identity, which is what remains for a zoom of 1 or when there is nothing to fit.
void Quentboard::UpdateViewTransform(double width, double height)
{
    m_viewScaleX = m_viewScaleY = 1.0;
    m_viewOffsetX = m_viewOffsetY = 0.0;
    if (QuentDoublesEqual(m_zoom, 0.0))
        FitToContent(width, height);
    else if (!QuentDoublesEqual(m_zoom, 1.0)) {
        m_viewScaleX = m_viewScaleY = m_zoom;
        // Keeps the centre in place: at zoom 2 the offset is -50, and the point 50 maps to 50 * 2
        // - 50 = 50.
        m_viewOffsetX = m_viewOffsetY = (100.0 - 100.0 * m_zoom) * 0.5;
    }
    m_lastWidth = width;
    m_lastHeight = height;
}

// Measures every layer's outline on a small one-bit image and fits its bounding box into the
// 0-100 space. Without any outline the view stays the identity.
void Quentboard::FitToContent(double width, double height)
{
    SurfaceHandle surface(cairo_image_surface_create(CAIRO_FORMAT_A1, 100, 100));
    ContextHandle cr(cairo_create(surface.get()));
    // The aspect transform is read out as a matrix and the context restored, so the layers build
    // their outlines in plain dashboard units and the matrix is applied to the points afterwards.
    cairo_save(cr.get());
    cairo_identity_matrix(cr.get());
    ApplyAspectRatio(cr.get(), width, height);
    cairo_matrix_t m;
    cairo_get_matrix(cr.get(), &m);
    cairo_restore(cr.get());
    QuentRenderInfo info(cr.get(), 100, 100);
    // A second context collects the outlines, because the first has its current path cleared for
    // every layer.
    SurfaceHandle gatherSurface(cairo_image_surface_create(CAIRO_FORMAT_A1, 1, 1));
    ContextHandle gather(cairo_create(gatherSurface.get()));
    bool any = false;
    for (QuentObject *layer = GetFirstChild(); layer; layer = layer->GetNextSibling()) {
        cairo_new_path(cr.get());
        cairo_path_t *path = layer->GetHitPath(info);
        if (!path)
            continue;
        // Copies only the header struct; the point data is shared, so the loop changes the points
        // of path itself. That is harmless, as path is destroyed right after it is appended.
        cairo_path_t copy = *path;
        // Cairo stores each path element as a header followed by its points, and header.length
        // counts both. The inner loop therefore starts at 1, and an element without points, such
        // as a close, is passed over.
        for (int i = 0; i < copy.num_data; i += copy.data[i].header.length)
            for (int j = 1; j < copy.data[i].header.length; ++j)
                cairo_matrix_transform_point(&m, &copy.data[i + j].point.x, &copy.data[i + j].point.y);
        cairo_append_path(gather.get(), &copy);
        cairo_path_destroy(path);
        any = any || copy.num_data > 0;
    }
    if (!any)
        return;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_fill_extents(gather.get(), &x1, &y1, &x2, &y2);
    const double w = x2 - x1;
    const double h = y2 - y1;
    // A box with neither width nor height has no size to fit. The negated comparisons also catch
    // NaN.
    if (!(w > 0.0) && !(h > 0.0))
        return;
    // The longer side fills the 100 units and the other is centred. For a box from (20, 30) to
    // (60, 50) the scale is 2.5 and both offsets are -50, so x runs from 0 to 100 and y from 25 to
    // 75.
    const double m100 = w > h ? 100.0 / w : 100.0 / h;
    // A side close to zero can push the quotient to infinity, and the view then stays the
    // identity.
    if (!std::isfinite(m100))
        return;
    m_viewScaleX = m_viewScaleY = m100;
    m_viewOffsetX = (100.0 - m100 * w) * 0.5 - x1 * m100;
    m_viewOffsetY = (100.0 - m100 * h) * 0.5 - y1 * m100;
}

// The translation comes first, so the offsets are not scaled: a point p ends up at p * scale +
// offset, as FitToContent and UpdateViewTransform assume.
void Quentboard::ApplyViewTransform(cairo_t *cr) const
{
    cairo_translate(cr, m_viewOffsetX, m_viewOffsetY);
    cairo_scale(cr, m_viewScaleX, m_viewScaleY);
}

// Shrinks and centres the 0-100 space so that it shows the wanted ratio inside width by height.
// The caller must already have scaled the context to that space.
void Quentboard::ApplyAspectRatio(cairo_t *cr, double width, double height) const
{
    if (!m_keepAspectRatio || m_aspectX == 0.0 || m_aspectY == 0.0 || !(width > 0.0) || !(height > 0.0))
        return;
    // Above 1 the area is too tall for the ratio, so the height shrinks; below 1 it is too wide,
    // so the width does. A ratio of 1 to 1 in 200 by 100 gives 0.5: the drawing starts at 25 and
    // takes up half the width.
    const double c = (m_aspectX / m_aspectY) / (width / height);
    if (!std::isfinite(c) || !(c > 0.0))
        return;
    if (c > 1.0) {
        cairo_translate(cr, 0.0, (1.0 - 1.0 / c) * 100.0 * 0.5);
        cairo_scale(cr, 1.0, 1.0 / c);
    } else {
        cairo_translate(cr, (1.0 - c) * 100.0 * 0.5, 0.0);
        cairo_scale(cr, c, 1.0);
    }
}

// Turns a pixel into dashboard units from 0 to 100 across the drawn area. Pixels outside that area
// give values below 0 or above 100.
PGPoint Quentboard::PixelToDashboard(int32_t px, int32_t py, int32_t x, int32_t y, int32_t width,
                                     int32_t height) const
{
    if (m_keepAspectRatio && m_aspectX != 0.0 && m_aspectY != 0.0) {
        // The context only does arithmetic: mapping the corners (0, 0) and (100, 100) through the
        // same transforms as the drawing gives the pixel rectangle. For 1 to 1 in 200 by 100 it
        // runs from x 50 to 150, so pixel 100 becomes 50.
        SurfaceHandle surface(cairo_image_surface_create(CAIRO_FORMAT_A1, 1, 1));
        ContextHandle cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), width * 0.01, height * 0.01);
        ApplyAspectRatio(cr.get(), width, height);
        double x0 = 0.0, y0 = 0.0, x1 = 100.0, y1 = 100.0;
        cairo_user_to_device(cr.get(), &x0, &y0);
        cairo_user_to_device(cr.get(), &x1, &y1);
        x = int32_t(x0);
        y = int32_t(y0);
        width = int32_t(x1) - x;
        height = int32_t(y1) - y;
    }
    // The rectangle can shrink to nothing, also through the truncation above, and must not be
    // divided by.
    if (width == 0 || height == 0)
        return PGPoint{};
    return PGPoint{double(px - x) / width * 100.0, double(py - y) / height * 100.0};
}

// Stores functions of different types under one general pointer type. The index decides which type
// a getter casts back to, so a function must be registered under the index that fits its
// signature.
void Quentboard::SetCallback(int32_t index, void (*function)(), void *context)
{
    if (index < 0 || index >= kQuentDashboardCallbackCount)
        return;
    m_callbacks[index] = function;
    m_callbackContexts[index] = context;
}

// Prefers the host's callback in slot 1 and falls back to the engine when none is set.
PString Quentboard::GetValueText(const PString &name, int32_t valueType, int32_t unitSystem) const
{
    if (auto function = reinterpret_cast<QuentValueTextCallback>(m_callbacks[1]))
        return PString(function(name, valueType, unitSystem, m_callbackContexts[1]));
    return QuentEngineValueText(name, valueType, unitSystem);
}

// The counterpart of GetValueText for numbers, with slot 2.
double Quentboard::GetValueNumber(const PString &name, int32_t valueType, int32_t unitSystem) const
{
    if (auto function = reinterpret_cast<QuentValueNumberCallback>(m_callbacks[2]))
        return function(name, valueType, unitSystem, m_callbackContexts[2]);
    return QuentEngineValueNumber(name, valueType, unitSystem);
}

// Slot 5 has no engine behind it: without a callback the text is empty.
PString Quentboard::GetUserText(const PString &name) const
{
    if (auto function = reinterpret_cast<QuentUserTextCallback>(m_callbacks[5]))
        return PString(function(name, m_callbackContexts[5]));
    return PString();
}

// Uses slot 6, and gives 0 without a callback.
double Quentboard::GetUserNumber(const PString &name) const
{
    if (auto function = reinterpret_cast<QuentUserNumberCallback>(m_callbacks[6]))
        return function(name, m_callbackContexts[6]);
    return 0.0;
}

// An empty id finds nothing, since objects without an id are never entered in the table. The cast
// is valid because AddToIdTable stores QuentObject pointers.
QuentObject *Quentboard::FindObjectById(const char16_t *id) const
{
    if (!id || !*id)
        return nullptr;
    return static_cast<QuentObject *>(m_idTable.Lookup(IdKey(id)));
}

// Adds the matches after whatever the caller's array already holds, so results of several calls
// can be collected.
void Quentboard::FindObjectsById(const char16_t *id, PArrayPointer &objects) const
{
    if (!id || !*id)
        return;
    PArrayPointer found;
    m_idTable.LookupAll(IdKey(id), found);
    objects.Append(found);
}

void Quentboard::ClearIdTable()
{
    m_idTable.RemoveAll();
}

// The table records ids and addresses as they are now; an id changed afterwards is still found
// under its old key until this runs again.
void Quentboard::RebuildIdTable()
{
    ClearIdTable();
    AddToIdTable(this);
}

// Walks the tree depth first, a parent before its children, and enters the dashboard itself too
// when it has an id.
void Quentboard::AddToIdTable(QuentObject *object)
{
    if (!object->GetObjectId().IsEmpty())
        m_idTable.Insert(IdKey(object->GetObjectId()), object);
    for (QuentObject *child = object->GetFirstChild(); child; child = child->GetNextSibling())
        AddToIdTable(child);
}

bool Quentboard::HasVisibleLayer() const
{
    for (QuentObject *layer = GetFirstChild(); layer; layer = layer->GetNextSibling())
        if (layer->IsVisible(false))
            return true;
    return false;
}

// In direct mode there is no image to reuse, so the answer is always yes. Otherwise a stale image
// counts only when its layer is visible.
bool Quentboard::NeedsRedraw(const QuentRenderInfo &info) const
{
    if (IsInvalid() || (m_renderFlags & kQuentRenderDirect))
        return true;
    for (QuentObject *object = GetFirstChild(); object; object = object->GetNextSibling()) {
        QuentLayer *layer = AsLayer(object);
        if (layer && layer->IsVisible(false) && layer->GetCache().IsStale(*layer, info))
            return true;
    }
    return false;
}

// Returns the lowest visible layer whose image is stale. When none is stale but the dashboard
// itself was invalid, the topmost visible layer is returned; with no visible layer the result is
// null and RedrawLayers does nothing.
QuentObject *Quentboard::FirstLayerToRedraw(const QuentRenderInfo &info)
{
    if (m_renderFlags & kQuentRenderDirect) {
        // Every layer is drawn again in direct mode, so all are marked from the bottom up.
        if (GetFirstChild())
            GetFirstChild()->Invalidate(true);
        return GetFirstChild();
    }
    QuentObject *topmost = nullptr;
    for (QuentObject *object = GetFirstChild(); object; object = object->GetNextSibling()) {
        QuentLayer *layer = AsLayer(object);
        if (!layer || !layer->IsVisible(false))
            continue;
        if (layer->GetCache().IsStale(*layer, info))
            return layer;
        topmost = layer;
    }
    return topmost;
}

// Goes on from the first layer to the top, not just through the stale ones, because only the
// topmost image is painted in the end and has to contain what lies below it.
void Quentboard::RedrawLayers(QuentObject *first, const QuentRenderInfo &info)
{
    for (QuentObject *object = first; object; object = object->GetNextSibling()) {
        if (!object->IsVisible(false)) {
            // A hidden layer is not drawn, but its mark is cleared along with the others.
            object->Invalidate(false);
            continue;
        }
        if (m_renderFlags & kQuentRenderDirect) {
            cairo_save(info.GetContext());
            object->Render(info);
            cairo_restore(info.GetContext());
            continue;
        }
        if (QuentLayer *layer = AsLayer(object))
            layer->GetCache().Update(*layer, *this, info);
    }
}

// Changes the transform of cr without restoring it, so callers that go on using the context must
// save it first, as RenderToNativeDC does.
void Quentboard::Render(cairo_t *cr, int32_t width, int32_t height)
{
    if (!cr)
        return;
    cairo_translate(cr, m_originOffsetX, m_originOffsetY);
    QuentRenderInfo info(cr, width, height);
    const bool visibleLayer = HasVisibleLayer();
    const bool direct = (m_renderFlags & kQuentRenderDirect) != 0;
    const bool transparent = (m_renderFlags & kQuentRenderTransparent) != 0;
    // Cached layers get no background here. It is painted only when no layer would cover the area,
    // or in direct mode unless the target is to stay transparent.
    if (!visibleLayer || (direct && !transparent)) {
        // The stored colour keeps its own opacity; the background is painted opaque.
        PGColor opaque = m_backgroundColor;
        opaque.m_alpha = 255;
        opaque.SetSource(cr);
        cairo_paint(cr);
    }
    // Must come before any layer is drawn, because a fitted view depends on the size. Resetting
    // the last size to -1 elsewhere forces this step.
    if (width != m_lastWidth || height != m_lastHeight)
        UpdateViewTransform(width, height);
    if (direct) {
        // Order matters: first pixels to the 0-100 space, then the ratio within that space, then
        // the zoom within the ratio.
        cairo_scale(cr, width * 0.01, height * 0.01);
        ApplyAspectRatio(cr, width, height);
        ApplyViewTransform(cr);
    }
    if (NeedsRedraw(info)) {
        // Only a real redraw is timed, so m_lastRenderMs keeps its value when cached images are
        // reused.
        const auto start = std::chrono::steady_clock::now();
        RedrawLayers(FirstLayerToRedraw(info), info);
        Invalidate(false);
        m_lastRenderMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    } else {
        Invalidate(false);
    }
    // In direct mode the layers are already on the target, and without a visible layer the
    // background is the whole picture.
    if (direct || !visibleLayer)
        return;
    // The children run from bottom to top, so the last visible layer found is the topmost.
    QuentLayer *top = nullptr;
    for (QuentObject *object = GetFirstChild(); object; object = object->GetNextSibling())
        if (QuentLayer *layer = AsLayer(object); layer && layer->IsVisible(false))
            top = layer;
    if (top)
        top->GetCache().Draw(cr);
}

// The handle must be a cairo_t. Its state is saved and restored around the drawing, so the
// caller's transform is unchanged afterwards.
void Quentboard::RenderToNativeDC(void *nativeHandle, int32_t width, int32_t height)
{
    cairo_t *target = static_cast<cairo_t *>(nativeHandle);
    if (!target || width <= 0 || height <= 0)
        return;
    cairo_save(target);
    Render(target, width, height);
    cairo_restore(target);
}

void Quentboard::RenderToDC(wxDC &dc)
{
    RenderToDC(dc, dc.GetSize());
}

void Quentboard::RenderToDC(wxDC &dc, const wxSize &size)
{
    if (size.GetWidth() <= 0 || size.GetHeight() <= 0)
        return;
    // Drawing straight into the DC's own cairo context avoids an image and a copy; the context
    // belongs to the DC and is not destroyed here.
    if (wxGraphicsContext *gc = dc.GetGraphicsContext()) {
        if (auto cr = static_cast<cairo_t *>(gc->GetNativeContext())) {
            RenderToNativeDC(cr, size.GetWidth(), size.GetHeight());
            return;
        }
    }
    // A DC without a cairo context of its own: draw into an image and blit it.
    SurfaceHandle surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.GetWidth(), size.GetHeight()));
    ContextHandle cr(cairo_create(surface.get()));
    Render(cr.get(), size.GetWidth(), size.GetHeight());
    const wxImage image = PGImageFromSurface(surface.get(), size.GetWidth(), size.GetHeight());
    if (!image.IsOk())
        return;
    dc.DrawBitmap(wxBitmap(image), 0, 0);
}

namespace {

// Masked once it is in the grid (the attribute rebuilds the row's editor, which needs the grid).
void AppendPasswordRow(wxPropertyGrid *grid, const char *label, const char *name, const PString &field)
{
    wxPGProperty *row = grid->Append(new wxStringProperty(wxGetTranslation(label), name, field.ToWxString()));
    row->SetAttribute(wxPG_STRING_PASSWORD, true);
}

// A row read back in digest form keeps the stored field; other text becomes a new digest and
// empty text clears the password, so no password is ever held as typed.
PString PasswordFromRow(wxPropertyGrid *grid, const char *name)
{
    // The row was filled with the digest field, so an untouched row comes back in that form and is
    // not digested a second time.
    const PString text = QuentGridText(grid, name);
    if (text.IsEmpty() || IsPasswordDigestField(text))
        return text;
    return MakePasswordDigestField(text);
}

} // namespace

void Quentboard::PopulateProperties(wxPropertyGrid *grid)
{
    QuentObject::PopulateProperties(grid);
    grid->Append(new wxPropertyCategory(wxGetTranslation("Dashboard")));
    grid->Append(new wxStringProperty(wxGetTranslation("Version"), "Dashboard_Version", m_version.ToWxString()));
    AppendPasswordRow(grid, "Open Password", "Dashboard_OpenPassword", GetOpenPasswordField());
    AppendPasswordRow(grid, "Edit Password", "Dashboard_EditPassword", GetEditPasswordField());
    // The row shows only red, green and blue; ApplyProperties puts the stored opacity back.
    grid->Append(new MorvexColourProperty(
        wxGetTranslation("Background Color"), "Dashboard_BackgroundColor",
        wxColour(m_backgroundColor.m_red, m_backgroundColor.m_green, m_backgroundColor.m_blue)));
    grid->Append(new wxBoolProperty(wxGetTranslation("Maintain Aspect Ratio"), "Dashboard_MaintainAspectRatio",
                                    m_keepAspectRatio));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Aspect Ratio X"), "Dashboard_AspectRatioX", m_aspectX));
    grid->Append(new QuentFloatProperty(wxGetTranslation("Aspect Ratio Y"), "Dashboard_AspectRatioY", m_aspectY));
}

// The row names must match those in PopulateProperties.
void Quentboard::ApplyProperties(wxPropertyGrid *grid)
{
    QuentObject::ApplyProperties(grid);
    m_version = QuentGridText(grid, "Dashboard_Version");
    m_openPassword = PasswordFromRow(grid, "Dashboard_OpenPassword");
    m_editPassword = PasswordFromRow(grid, "Dashboard_EditPassword");
    // Through the setters: their rules hold for the grid too, and the cached layers redraw.
    const wxColour colour = MorvexColourProperty::Get(grid, "Dashboard_BackgroundColor");
    SetBackgroundColor(PGColor(colour.Red(), colour.Green(), colour.Blue(), m_backgroundColor.m_alpha));
    SetAspectRatio(QuentGridBool(grid, "Dashboard_MaintainAspectRatio"), QuentGridDouble(grid, "Dashboard_AspectRatioX"),
                   QuentGridDouble(grid, "Dashboard_AspectRatioY"));
}
