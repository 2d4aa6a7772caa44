#pragma once
// The root of a vector dashboard: its layers are its children, drawn bottom to top, each kept as a
// pre-rendered image so a frame redraws only the layers that changed. It holds the dashboard-wide
// settings (version, passwords, background, aspect ratio), the zoom and its view transform, the
// per-dashboard value callbacks and the table that finds objects by id.
#include <cairo.h>
#include <cstdint>

#include "base/core/parray.h"
#include "base/core/phashtable.h"
#include "morvex/model/quentobject.h"
#include "pgraphics/pgcolor.h"

class wxDC;
class wxSize;

// Per-dashboard callbacks; names and texts are wide C strings, the last argument the context
// registered with the function.
typedef const char16_t *(*QuentValueTextCallback)(const char16_t *name, int32_t valueType,
                                                  int32_t unitSystem, void *context);
typedef double (*QuentValueNumberCallback)(const char16_t *name, int32_t valueType,
                                           int32_t unitSystem, void *context);
typedef void (*QuentSetUserTextCallback)(const char16_t *name, const char16_t *text, void *context);
typedef void (*QuentSetUserNumberCallback)(const char16_t *name, double value, void *context);
typedef const char16_t *(*QuentUserTextCallback)(const char16_t *name, void *context);
typedef double (*QuentUserNumberCallback)(const char16_t *name, void *context);

constexpr int32_t kQuentDashboardCallbackCount = 7;
constexpr int32_t kQuentRenderDirect = 1;
constexpr int32_t kQuentRenderTransparent = 2;

class Quentboard : public QuentObject {
public:
    Quentboard();
    Quentboard(const Quentboard &other);
    Quentboard &operator=(const Quentboard &other);
    ~Quentboard() override;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new Quentboard(*this); }
    bool CanAcceptChild(const QuentObject *candidate) const override;
    void PopulateProperties(wxPropertyGrid *grid) override;
    void ApplyProperties(wxPropertyGrid *grid) override;
    void WriteXml(TiXmlNode *properties) override;
    void ReadXml(PXml &xml, PXmlNode properties) override;
    using QuentObject::Render;
    // Draws the whole dashboard on the context at the pixel size.
    virtual void Render(cairo_t *cr, int32_t width, int32_t height);
    // The native handle is the target's cairo context.
    virtual void RenderToNativeDC(void *nativeHandle, int32_t width, int32_t height);
    // Through the DC's own cairo context when it has one, else through an image drawn onto it.
    virtual void RenderToDC(wxDC &dc);
    // The same at the window's pixel size: a buffered paint's DC may be larger than the window
    // (the toolkit shares one buffer of the largest size asked for).
    void RenderToDC(wxDC &dc, const wxSize &size);

    void SetZoomFactor(double zoom);
    double GetZoomFactor() const { return m_zoom; }
    void UpdateViewTransform(double width, double height);
    void ApplyViewTransform(cairo_t *cr) const;
    void ApplyAspectRatio(cairo_t *cr, double width, double height) const;
    PGPoint PixelToDashboard(int32_t px, int32_t py, int32_t x, int32_t y, int32_t width,
                             int32_t height) const;
    void GetViewTransform(double &scaleX, double &scaleY, double &offsetX, double &offsetY) const;

    bool GetMaintainAspectRatio() const { return m_keepAspectRatio; }
    double GetAspectRatioX() const { return m_aspectX; }
    double GetAspectRatioY() const { return m_aspectY; }
    // Both ratio parts must be finite and positive, else the ratio is 1 : 1.
    void SetAspectRatio(bool keep, double x, double y);
    const PString &GetVersion() const { return m_version; }
    void SetVersion(const PString &version) { m_version = version; }
    const PString &GetOpenPassword() const { return m_openPassword; }
    const PString &GetEditPassword() const { return m_editPassword; }
    void SetOpenPassword(const PString &password) { m_openPassword = password; }
    void SetEditPassword(const PString &password) { m_editPassword = password; }
    // The form files store: a password typed as clear text becomes a salted digest (made once and
    // reused, so the attribute and the property of one file agree); a digest stays as it is.
    PString GetOpenPasswordField() const;
    PString GetEditPasswordField() const;
    PGColor GetBackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(PGColor color);
    int32_t GetRenderFlags() const { return m_renderFlags; }
    void SetRenderFlags(int32_t flags) { m_renderFlags = flags; }
    int64_t GetLastRenderTime() const { return m_lastRenderMs; }

    void SetCallback(int32_t index, void (*function)(), void *context);
    PString GetValueText(const PString &name, int32_t valueType, int32_t unitSystem) const;
    double GetValueNumber(const PString &name, int32_t valueType, int32_t unitSystem) const;
    PString GetUserText(const PString &name) const;
    double GetUserNumber(const PString &name) const;

    QuentObject *FindObjectById(const char16_t *id) const;
    void FindObjectsById(const char16_t *id, PArrayPointer &objects) const;
    void ClearIdTable();
    void RebuildIdTable();

private:
    void CopySettings(const Quentboard &other);
    void InvalidateBottomLayer();
    bool HasVisibleLayer() const;
    bool NeedsRedraw(const QuentRenderInfo &info) const;
    QuentObject *FirstLayerToRedraw(const QuentRenderInfo &info);
    void RedrawLayers(QuentObject *first, const QuentRenderInfo &info);
    void FitToContent(double width, double height);
    void AddToIdTable(QuentObject *object);

    struct PasswordField {
        PString clear;
        PString field;
    };
    static PString FieldOf(const PString &password, PasswordField &cache);

    PString m_version;
    PString m_openPassword;
    PString m_editPassword;
    PGColor m_backgroundColor = PGColor(128, 128, 128, 255);
    bool m_keepAspectRatio = false;
    double m_aspectX = 1.0;
    double m_aspectY = 1.0;
    double m_zoom = 1.0;
    double m_viewScaleX = 1.0;
    double m_viewScaleY = 1.0;
    double m_viewOffsetX = 0.0;
    double m_viewOffsetY = 0.0;
    double m_lastWidth = -1.0;
    double m_lastHeight = -1.0;
    double m_originOffsetX = 0.0;
    double m_originOffsetY = 0.0;
    int32_t m_renderFlags = 0;
    void (*m_callbacks[kQuentDashboardCallbackCount])() = {};
    void *m_callbackContexts[kQuentDashboardCallbackCount] = {};
    PHashTable m_idTable;
    int64_t m_lastRenderMs = 0;
    mutable PasswordField m_openField;
    mutable PasswordField m_editField;
};
