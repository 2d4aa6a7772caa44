#pragma once
// The flat functions through which the application, the viewer page and the skin screens use
// vector dashboards: callbacks, the editor, loading and saving, rendering, live values, object
// actions by id and hit tests. GUI thread only.
#include <cairo.h>
#include <cstdint>

#include "base/core/parray.h"
#include "base/text/pstring.h"
#include "base/xml/pxml.h"
#include "morvex/core/quentenginecallbacks.h"

class DashEditFrame;
class PFile;
class QuentObject;
class Quentboard;
class TiXmlNode;

void QuentSetDashboardCallback(Quentboard *dashboard, int32_t index, void (*function)(), void *context);
void QuentOpenEditor();
void QuentCloseEditor();
// Asks the open editor's save prompt before a close that can still be refused: false when the
// user cancelled; true when there is no editor, nothing to save, or the question was settled.
bool QuentQueryCloseEditor();
DashEditFrame *QuentGetEditor();
// Called by the editor frame when it closes or goes.
void QuentForgetEditor(DashEditFrame *frame);

Quentboard *QuentLoadDashboardFile(const char16_t *path);
Quentboard *QuentLoadDashboardFromStream(PFile *file);
Quentboard *QuentLoadDashboardFromNode(PXml &xml, PXmlElement element);
bool QuentSaveDashboardFile(Quentboard *dashboard, const char16_t *path);
bool QuentSaveDashboardToStream(Quentboard *dashboard, PFile *file);
bool QuentWriteDashboardToNode(Quentboard *dashboard, TiXmlNode *node);
void QuentDestroyDashboard(Quentboard *dashboard);

// The native handle is a cairo_t *.
void QuentRenderDashboard(Quentboard *dashboard, void *nativeHandle, int32_t width, int32_t height);
void QuentRenderObject(Quentboard *dashboard, cairo_t *cr, int32_t width, int32_t height);
void QuentSetDashboardZoom(Quentboard *dashboard, double zoom);
void QuentSetDashboardFlag(Quentboard *dashboard, int32_t flags);
void QuentUpdateLiveValues(QuentObject *root);
void QuentSetValueSmoothing(QuentObject *object, bool enable, int32_t first, int32_t second, int32_t third);

QuentObject *QuentFindObject(Quentboard *dashboard, const PString &id);
int32_t QuentFindObjects(Quentboard *dashboard, const PString &id, PArrayPointer &objects, bool visibleOnly);
int32_t QuentObjectExists(Quentboard *dashboard, const PString &id);
int32_t QuentHideObject(Quentboard *dashboard, const PString &id);
int32_t QuentShowObject(Quentboard *dashboard, const PString &id);
int32_t QuentToggleObjectVisibility(Quentboard *dashboard, const PString &id);
int32_t QuentSetObjectPid(Quentboard *dashboard, const PString &id, const PString &pid);
int32_t QuentSetObjectPidValue(Quentboard *dashboard, const PString &id, const PString &text);
int32_t QuentSetObjectPidUnits(Quentboard *dashboard, const PString &id, int32_t unitSystem);
int32_t QuentSetObjectPidValueType(Quentboard *dashboard, const PString &id, int32_t valueType);
int32_t QuentSetTextObjectString(Quentboard *dashboard, const PString &id, const PString &text);
int32_t QuentIsStateTracker(Quentboard *dashboard, const PString &id);
int32_t QuentSetObjectState(Quentboard *dashboard, const PString &id, const PString &stateId);
int32_t QuentCycleObjectState(Quentboard *dashboard, const PString &id);

int32_t QuentHitTestObject(Quentboard *dashboard, int32_t width, int32_t height, int32_t x, int32_t y,
                           QuentObject *object);
int32_t QuentHitTestSiblings(Quentboard *dashboard, int32_t width, int32_t height, int32_t x, int32_t y,
                             QuentObject *object);
int32_t QuentHitTestObjects(Quentboard *dashboard, int32_t width, int32_t height, int32_t x, int32_t y,
                            const PString &id);
double QuentGetNeedleValueAtPoint(Quentboard *dashboard, int32_t width, int32_t height, int32_t x,
                                  int32_t y, const PString &id, bool clamp);
