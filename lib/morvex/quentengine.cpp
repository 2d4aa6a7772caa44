/*
 * Gives callers flat functions over vector dashboards; the only state kept here is a pointer to
 * the one editor frame. The load functions return a heap dashboard that the caller owns until it
 * goes to QuentDestroyDashboard. Functions that act on an object by id look it up through
 * QuentFindObject, mostly by way of WithObject, and answer 0 when there is none. The hit tests
 * build a HitSpace for the shown size, take the object's outline from GetHitPath, move it by the
 * view and the parent's transform, and let cairo decide whether the point lies on it.
 */
#include "morvex/quentengine.h"

#include <cmath>
#include <memory>

#include <wx/app.h>
#include <wx/intl.h>

#include "morvex/editor/dasheditframe.h"
#include "morvex/model/quentboard.h"
#include "morvex/core/quentmath.h"
#include "morvex/live/quentneedle.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/live/quentstatetracker.h"
#include "morvex/shapes/quenttext.h"
#include "morvex/core/quenttypecodes.h"
#include "morvex/files/quentxmlfile.h"

namespace {

DashEditFrame *g_editor = nullptr;

// Shared end of the three load functions. It takes ownership, so a failed read destroys the
// half-read dashboard and the caller gets null.
Quentboard *Loaded(std::unique_ptr<Quentboard> dashboard, int32_t result)
{
    if (result != kQuentFileOk)
        return nullptr;
    dashboard->RebuildIdTable();
    return dashboard.release();
}

// The scratch surface of the hit tests: a one-bit image of the shown size, scaled to the 0-100
// space, with the aspect ratio and zoom matrix M read beside it.
class HitSpace {
public:
    // A width or height of zero or less becomes 1, which keeps the scale below invertible and the
    // divisions by the size defined.
    HitSpace(Quentboard &dashboard, int32_t width, int32_t height, int32_t x, int32_t y)
        : m_width(width > 0 ? width : 1), m_height(height > 0 ? height : 1),
          m_surface(cairo_image_surface_create(CAIRO_FORMAT_A1, m_width, m_height)),
          m_cr(cairo_create(m_surface))
    {
        // The view matrix is only read here: the restore takes it off the context again, which
        // then carries just the 0-100 scale. Place applies the matrix to single points instead.
        cairo_save(m_cr);
        dashboard.ApplyAspectRatio(m_cr, m_width, m_height);
        dashboard.ApplyViewTransform(m_cr);
        cairo_get_matrix(m_cr, &m_view);
        cairo_restore(m_cr);
        cairo_scale(m_cr, m_width * 0.01, m_height * 0.01);
        // The tested point goes to the same 0-100 space: x = 100 on a width of 400 gives 25.
        m_x = double(x) / m_width * 100.0;
        m_y = double(y) / m_height * 100.0;
    }
    ~HitSpace()
    {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    HitSpace(const HitSpace &) = delete;
    HitSpace &operator=(const HitSpace &) = delete;

    cairo_t *cr() const { return m_cr; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    double x() const { return m_x; }
    double y() const { return m_y; }
    // A point through M, then through the parent's combined transform.
    PGPoint Place(PGPoint point, const QuentObject &object) const
    {
        // Each call writes its result back into x and y, so the parent's matrix acts on a point
        // already moved by M; swapping the steps would in general give another place. The object's
        // own transform is not applied here.
        cairo_matrix_transform_point(&m_view, &point.x, &point.y);
        if (object.GetParent()) {
            cairo_matrix_t parent;
            object.GetParent()->GetTransform(&parent, true);
            cairo_matrix_transform_point(&parent, &point.x, &point.y);
        }
        return point;
    }
    void PlacePath(cairo_path_t *path, const QuentObject &object) const
    {
        // A cairo path is a run of elements, each a header followed by its points, and the
        // header's length counts itself. A curve has length 4 and yields three points, a close has
        // length 1 and yields none.
        for (int i = 0; i < path->num_data; i += path->data[i].header.length)
            for (int j = 1; j < path->data[i].header.length; ++j) {
                PGPoint p{path->data[i + j].point.x, path->data[i + j].point.y};
                p = Place(p, object);
                path->data[i + j].point.x = p.x;
                path->data[i + j].point.y = p.y;
            }
    }

private:
    // Members are initialised in this order: the surface needs the two sizes and the context needs
    // the surface, so the declarations must not be reordered.
    int32_t m_width;
    int32_t m_height;
    cairo_surface_t *m_surface;
    cairo_t *m_cr;
    cairo_matrix_t m_view;
    double m_x = 0.0;
    double m_y = 0.0;
};

// Answers whether the space's point lies on the object's area or line. Visibility is not looked
// at, so a caller that cares must check it first. The context is left without a path, ready for
// the next object on the same HitSpace.
bool HitsOn(const HitSpace &space, QuentObject &object)
{
    cairo_t *cr = space.cr();
    QuentRenderInfo info(cr, space.width(), space.height());
    cairo_path_t *path = object.GetHitPath(info);
    // Drops what GetHitPath may have left on the context; otherwise the outline would be tested
    // unplaced as well as placed.
    cairo_new_path(cr);
    if (!path)
        return false;
    space.PlacePath(path, object);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    const bool hasChildren = object.GetFirstChild() != nullptr;
    const bool penOff = object.GetPen().GetStyle() == QuentPen::kStyleTransparent;
    const bool brushOff = object.GetBrush().GetStyle() == QuentBrush::kStyleTransparent;
    // An object with a drawn pen and a transparent brush is hit only on its line, so a point
    // inside a hollow shape misses. With both transparent the area still counts. An object with
    // children is tested both ways, whatever its own pen and brush.
    const bool fillTest = hasChildren || penOff || !brushOff;
    const bool strokeTest = hasChildren || !penOff;
    bool hit = fillTest && cairo_in_fill(cr, space.x(), space.y());
    if (!hit && strokeTest) {
        // Widths are in the 0-100 space, so a group's outline catches points up to 1 unit to
        // either side. A pen width that is NaN, infinite or negative counts as 0.
        const double width = hasChildren ? 2.0 : object.GetPen().GetWidth();
        cairo_set_line_width(cr, std::isfinite(width) && width >= 0.0 ? width : 0.0);
        hit = cairo_in_stroke(cr, space.x(), space.y());
    }
    cairo_new_path(cr);
    return hit;
}

// Runs the action on the object with this id and hands back its answer. A 0 can mean that the
// dashboard is null, that no object was found or that the action itself refused.
template <typename Action>
int32_t WithObject(Quentboard *dashboard, const PString &id, Action action)
{
    QuentObject *object = QuentFindObject(dashboard, id);
    return object ? action(*object) : 0;
}

} // namespace

void QuentSetDashboardCallback(Quentboard *dashboard, int32_t index, void (*function)(), void *context)
{
    if (dashboard)
        dashboard->SetCallback(index, function, context);
}

void QuentOpenEditor()
{
    if (g_editor) {
        g_editor->SetFocus();
        return;
    }
    // The frame shows itself as it is built. It is owned by the program's main window and floats
    // above it, so that a click on the main window does not hide the editor behind it.
    wxWindow *owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (owner && owner->IsBeingDeleted())
        owner = nullptr;
    const long own = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER;
    // wxFRAME_FLOAT_ON_PARENT needs a parent, so the flag is left out when there is no owner.
    const long style = owner ? own | wxFRAME_FLOAT_ON_PARENT : own;
    g_editor = new DashEditFrame(owner, DashEditFrame::kWindowId, wxGetTranslation("Morvex Editor"),
                                 wxDefaultPosition, wxDefaultSize, style);
}

void QuentCloseEditor()
{
    if (!g_editor)
        return;
    // The pointer is cleared before Close, so QuentGetEditor already answers null while the frame
    // closes, and a QuentForgetEditor call from it finds nothing to do. Close(true) does not let
    // the frame refuse.
    DashEditFrame *frame = g_editor;
    g_editor = nullptr;
    frame->Close(true);
}

bool QuentQueryCloseEditor()
{
    return g_editor ? g_editor->QueryClose() : true;
}

DashEditFrame *QuentGetEditor()
{
    return g_editor;
}

// The comparison keeps a late call for an older frame from clearing the pointer to a newer one.
void QuentForgetEditor(DashEditFrame *frame)
{
    if (g_editor == frame)
        g_editor = nullptr;
}

Quentboard *QuentLoadDashboardFile(const char16_t *path)
{
    auto dashboard = std::make_unique<Quentboard>();
    QuentXmlFile file;
    const int32_t result = file.ReadFile(PString(path), dashboard.get(), true, false);
    return Loaded(std::move(dashboard), result);
}

Quentboard *QuentLoadDashboardFromStream(PFile *stream)
{
    auto dashboard = std::make_unique<Quentboard>();
    QuentXmlFile file;
    const int32_t result = file.ReadStream(stream, dashboard.get(), true, false);
    return Loaded(std::move(dashboard), result);
}

Quentboard *QuentLoadDashboardFromNode(PXml &xml, PXmlElement element)
{
    auto dashboard = std::make_unique<Quentboard>();
    QuentXmlFile file;
    const int32_t result = file.ReadTree(xml, element, dashboard.get(), false, false);
    return Loaded(std::move(dashboard), result);
}

bool QuentSaveDashboardFile(Quentboard *dashboard, const char16_t *path)
{
    QuentXmlFile file;
    return file.WriteFile(PString(path), dashboard) == kQuentFileOk;
}

bool QuentSaveDashboardToStream(Quentboard *dashboard, PFile *stream)
{
    QuentXmlFile file;
    return file.WriteStream(stream, dashboard) == kQuentFileOk;
}

bool QuentWriteDashboardToNode(Quentboard *dashboard, TiXmlNode *node)
{
    QuentXmlFile file;
    return file.WriteTree(node, dashboard) == kQuentFileOk;
}

void QuentDestroyDashboard(Quentboard *dashboard)
{
    delete dashboard;
}

void QuentRenderDashboard(Quentboard *dashboard, void *nativeHandle, int32_t width, int32_t height)
{
    if (dashboard)
        dashboard->RenderToNativeDC(nativeHandle, width, height);
}

void QuentRenderObject(Quentboard *dashboard, cairo_t *cr, int32_t width, int32_t height)
{
    if (dashboard)
        dashboard->Render(cr, width, height);
}

void QuentSetDashboardZoom(Quentboard *dashboard, double zoom)
{
    if (dashboard)
        dashboard->SetZoomFactor(zoom);
}

void QuentSetDashboardFlag(Quentboard *dashboard, int32_t flags)
{
    if (dashboard)
        dashboard->SetRenderFlags(flags);
}

namespace {

// Updates a parent before its children. The next sibling is read after the child's subtree is
// done, so UpdateLiveValue must not remove the object it runs on.
void UpdateTree(QuentObject &object, Quentboard &source)
{
    object.UpdateLiveValue(source);
    for (QuentObject *child = object.GetFirstChild(); child; child = child->GetNextSibling())
        UpdateTree(*child, source);
}

void SmoothTree(QuentObject &object, bool enable, int32_t first, int32_t second, int32_t third)
{
    object.SetValueSmoothing(enable, first, second, third);
    for (QuentObject *child = object.GetFirstChild(); child; child = child->GetNextSibling())
        SmoothTree(*child, enable, first, second, third);
}

} // namespace

// Does nothing unless root is the dashboard itself. The type code check makes the cast below
// valid, and the dashboard then serves both as the top of the tree and as the source of the
// values.
void QuentUpdateLiveValues(QuentObject *root)
{
    if (!root || root->GetTypeCode() != kQuentTypeDashboard)
        return;
    UpdateTree(*root, *static_cast<Quentboard *>(root));
}

void QuentSetValueSmoothing(QuentObject *object, bool enable, int32_t first, int32_t second, int32_t third)
{
    if (object)
        SmoothTree(*object, enable, first, second, third);
}

QuentObject *QuentFindObject(Quentboard *dashboard, const PString &id)
{
    return dashboard ? dashboard->FindObjectById(id) : nullptr;
}

int32_t QuentFindObjects(Quentboard *dashboard, const PString &id, PArrayPointer &objects, bool visibleOnly)
{
    if (!dashboard)
        return 0;
    dashboard->FindObjectsById(id, objects);
    // Walks from the end, so RemoveAt shifts only entries already checked and none is skipped.
    if (visibleOnly)
        for (uint32_t i = objects.GetCount(); i > 0; --i)
            if (!static_cast<QuentObject *>(objects[i - 1])->IsVisible(false))
                objects.RemoveAt(i - 1);
    return objects.IsEmpty() ? 0 : 1;
}

int32_t QuentObjectExists(Quentboard *dashboard, const PString &id)
{
    return QuentFindObject(dashboard, id) ? 1 : 0;
}

int32_t QuentHideObject(Quentboard *dashboard, const PString &id)
{
    return WithObject(dashboard, id, [](QuentObject &o) { o.SetVisible(false); return 1; });
}

int32_t QuentShowObject(Quentboard *dashboard, const PString &id)
{
    return WithObject(dashboard, id, [](QuentObject &o) { o.SetVisible(true); return 1; });
}

int32_t QuentToggleObjectVisibility(Quentboard *dashboard, const PString &id)
{
    return WithObject(dashboard, id, [](QuentObject &o) { o.SetVisible(!o.IsVisible(true)); return 1; });
}

int32_t QuentSetObjectPid(Quentboard *dashboard, const PString &id, const PString &pid)
{
    return WithObject(dashboard, id, [&](QuentObject &o) { return o.SetPid(pid) ? 1 : 0; });
}

int32_t QuentSetObjectPidValue(Quentboard *dashboard, const PString &id, const PString &text)
{
    return WithObject(dashboard, id, [&](QuentObject &o) { return o.SetPidValue(text) ? 1 : 0; });
}

int32_t QuentSetObjectPidUnits(Quentboard *dashboard, const PString &id, int32_t unitSystem)
{
    return WithObject(dashboard, id, [&](QuentObject &o) { return o.SetUnitSystem(unitSystem) ? 1 : 0; });
}

int32_t QuentSetObjectPidValueType(Quentboard *dashboard, const PString &id, int32_t valueType)
{
    return WithObject(dashboard, id, [&](QuentObject &o) { return o.SetValueType(valueType) ? 1 : 0; });
}

int32_t QuentSetTextObjectString(Quentboard *dashboard, const PString &id, const PString &text)
{
    return WithObject(dashboard, id, [&](QuentObject &o) {
        // The type code guards the cast: an object of another type is left alone and answers 0.
        if (o.GetTypeCode() != kQuentTypeText)
            return 0;
        static_cast<QuentText &>(o).SetText(text);
        return 1;
    });
}

int32_t QuentIsStateTracker(Quentboard *dashboard, const PString &id)
{
    return WithObject(dashboard, id, [](QuentObject &o) { return o.GetTypeCode() == kQuentTypeStateTracker ? 1 : 0; });
}

int32_t QuentSetObjectState(Quentboard *dashboard, const PString &id, const PString &stateId)
{
    return WithObject(dashboard, id, [&](QuentObject &o) {
        return o.GetTypeCode() == kQuentTypeStateTracker ? static_cast<QuentStateTracker &>(o).SetCurrentState(stateId) : 0;
    });
}

int32_t QuentCycleObjectState(Quentboard *dashboard, const PString &id)
{
    return WithObject(dashboard, id, [](QuentObject &o) {
        return o.GetTypeCode() == kQuentTypeStateTracker ? static_cast<QuentStateTracker &>(o).CycleToNextState() : 0;
    });
}

int32_t QuentHitTestObject(Quentboard *dashboard, int32_t width, int32_t height, int32_t x, int32_t y,
                           QuentObject *object)
{
    if (!dashboard || !object)
        return 0;
    HitSpace space(*dashboard, width, height, x, y);
    return HitsOn(space, *object) ? 1 : 0;
}

// Tells whether something later in the drawing order covers the point. Siblings after an object
// are drawn over it, and so are siblings after each of its ancestors, which is why the walk climbs
// to the root.
int32_t QuentHitTestSiblings(Quentboard *dashboard, int32_t width, int32_t height, int32_t x, int32_t y,
                             QuentObject *object)
{
    if (!dashboard || !object)
        return 0;
    HitSpace space(*dashboard, width, height, x, y);
    for (QuentObject *level = object; level; level = level->GetParent())
        for (QuentObject *sibling = level->GetNextSibling(); sibling; sibling = sibling->GetNextSibling())
            if (sibling->IsVisible(false) && HitsOn(space, *sibling))
                return 1;
    return 0;
}

// Several objects can share an id; one visible object that is hit and not covered is enough.
int32_t QuentHitTestObjects(Quentboard *dashboard, int32_t width, int32_t height, int32_t x, int32_t y,
                            const PString &id)
{
    PArrayPointer objects;
    if (!QuentFindObjects(dashboard, id, objects, true))
        return 0;
    for (uint32_t i = 0; i < objects.GetCount(); ++i) {
        auto object = static_cast<QuentObject *>(objects[i]);
        if (QuentHitTestObject(dashboard, width, height, x, y, object) &&
            !QuentHitTestSiblings(dashboard, width, height, x, y, object))
            return 1;
    }
    return 0;
}

// The result 0.0 also stands for a null dashboard or no usable needle, so a caller cannot tell
// these from a real value of 0.
double QuentGetNeedleValueAtPoint(Quentboard *dashboard, int32_t width, int32_t height, int32_t x,
                                  int32_t y, const PString &id, bool clamp)
{
    PArrayPointer objects;
    if (!QuentFindObjects(dashboard, id, objects, true))
        return 0.0;
    HitSpace space(*dashboard, width, height, x, y);
    for (uint32_t i = 0; i < objects.GetCount(); ++i) {
        auto object = static_cast<QuentObject *>(objects[i]);
        if (object->GetTypeCode() != kQuentTypeNeedle)
            continue;
        auto &needle = static_cast<QuentNeedle &>(*object);
        // The first needle found decides: when it is not linear the search ends, and later matches
        // are not tried.
        if (needle.GetNeedleType() != QuentNeedle::kLinear)
            return 0.0;
        const PGPoint start = space.Place(needle.GetLinearStartPoint(), needle);
        const PGPoint end = space.Place(needle.GetLinearEndPoint(), needle);
        double u = QuentSegmentPosition(start, end, PGPoint{space.x(), space.y()});
        if (clamp) {
            // Written as a negated test so that NaN also becomes 0.
            if (!(u >= 0.0))
                u = 0.0;
            else if (u > 1.0)
                u = 1.0;
        }
        // With a range of 0 to 8000, ends placed at (10, 50) and (90, 50) and the point at (30,
        // 70), u is 20 * 80 / 6400 = 0.25 and the value 2000. Without clamp, a point beyond the
        // ends gives a value outside the range.
        return needle.GetRangeStart() + (needle.GetRangeEnd() - needle.GetRangeStart()) * u;
    }
    return 0.0;
}
