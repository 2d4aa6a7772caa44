#pragma once
// The base of every object of a vector dashboard: its place in the tree (children in drawing
// order, owned), identity (type code, object id, description), visibility, the invalid flag that
// climbs to the root, a pen and a brush, the value operations of a bound object, drawing and
// hit-path hooks, transforms and its share of the dashboard file.
#include <cairo.h>
#include <cstdint>

#include "base/core/parraystring.h"
#include "base/text/pstring.h"
#include "base/xml/pxml.h"
#include "morvex/model/quentbrush.h"
#include "morvex/model/quentpen.h"
#include "pgraphics/pggeometry.h"

class QuentObdiiValue;
class QuentRenderInfo;
class Quentboard;
class TiXmlNode;
class wxPropertyGrid;

class QuentObject {
public:
    QuentObject() = default;
    QuentObject(const QuentObject &other);
    QuentObject &operator=(const QuentObject &other);
    virtual ~QuentObject();

    virtual int32_t GetTypeCode() const { return 0; }
    virtual PString GetDisplayName() const;
    virtual QuentObject *Clone() const { return nullptr; }
    virtual bool CanAcceptChild(const QuentObject *candidate) const;
    virtual bool IsVisible(bool ownFlagOnly) const;
    virtual void Invalidate(bool invalid);
    virtual void UpdateLiveValue(Quentboard &) {}
    virtual void SetLiveNumber(double) {}
    virtual void SetLiveString(const PString &) {}
    virtual void SetValueSmoothing(bool, int32_t, int32_t, int32_t) {}
    virtual PArrayString GetRequiredPids() const { return PArrayString(); }
    virtual void SetTestValue(Quentboard &, double) {}
    virtual bool SetPid(const PString &name);
    virtual bool SetPidValue(const PString &text);
    virtual bool SetNumericValue(double value);
    virtual bool SetStringValue(const PString &text);
    virtual bool SetUnitSystem(int32_t system);
    virtual bool SetValueType(int32_t type);
    virtual QuentObdiiValue *GetObdiiValue() { return nullptr; }
    virtual void Render(const QuentRenderInfo &info);
    // A path the caller destroys, or null.
    virtual cairo_path_t *GetHitPath(const QuentRenderInfo &) { return nullptr; }
    virtual cairo_matrix_t *GetTransform(cairo_matrix_t *out, bool withParents) const;
    virtual void ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy);
    virtual void DrawLine(const QuentRenderInfo &, PGPoint, PGPoint) {}
    virtual void DrawStringValue(const QuentRenderInfo &, PGPoint, const PString &) {}
    virtual void DrawNumericValue(const QuentRenderInfo &, PGPoint, double, double) {}
    virtual void DrawFixedText(const QuentRenderInfo &, PGPoint) {}
    virtual cairo_path_t *GetLinePath(const QuentRenderInfo &, PGPoint, PGPoint) { return nullptr; }
    virtual cairo_path_t *GetStringValuePath(const QuentRenderInfo &, PGPoint, const PString &)
    {
        return nullptr;
    }
    virtual cairo_path_t *GetNumericValuePath(const QuentRenderInfo &, PGPoint, double, double)
    {
        return nullptr;
    }
    virtual cairo_path_t *GetFixedTextPath(const QuentRenderInfo &, PGPoint) { return nullptr; }
    // The editor's property grid: a kind calls the base first (the "Object" section) and adds its
    // own categories after it; apply reads every row of the kind back, whichever one changed.
    virtual void PopulateProperties(wxPropertyGrid *grid);
    virtual void ApplyProperties(wxPropertyGrid *grid);
    virtual void WriteXml(TiXmlNode *properties);
    virtual void ReadXml(PXml &xml, PXmlNode properties);

    QuentObject *GetParent() const { return m_parent; }
    QuentObject *GetPreviousSibling() const { return m_previousSibling; }
    QuentObject *GetNextSibling() const { return m_nextSibling; }
    QuentObject *GetFirstChild() const { return m_firstChild; }
    QuentObject *GetLastChild() const;
    QuentObject *GetChildAt(uint32_t index) const;
    uint32_t GetChildCount() const;
    void SetParent(QuentObject *parent);
    void SetPreviousSibling(QuentObject *sibling) { m_previousSibling = sibling; }
    void SetNextSibling(QuentObject *sibling) { m_nextSibling = sibling; }
    bool HasChild(const QuentObject *child) const;
    // Takes ownership of the child and puts it last in the drawing order.
    void AddChild(QuentObject *child);
    // Unlinks a direct child; the caller owns it afterwards.
    void RemoveChild(QuentObject *child);
    void MoveChildUp(QuentObject *child);
    void MoveChildDown(QuentObject *child);
    void DeleteAllChildren();
    void SetVisible(bool visible);
    PString GetObjectId() const { return m_objectId; }
    void SetObjectId(const PString &id) { m_objectId = id; }
    PString GetDescription() const { return m_description; }
    void SetDescription(const PString &description) { m_description = description; }
    QuentPen &GetPen() { return m_pen; }
    const QuentPen &GetPen() const { return m_pen; }
    QuentBrush &GetBrush() { return m_brush; }
    const QuentBrush &GetBrush() const { return m_brush; }
    bool IsInvalid() const { return m_invalid; }
    void RenderChildren(const QuentRenderInfo &info, bool skipFirst);
    void CloneChildren(const QuentObject &source);

private:
    void CopyFrom(const QuentObject &other);

    QuentObject *m_parent = nullptr;
    QuentObject *m_previousSibling = nullptr;
    QuentObject *m_nextSibling = nullptr;
    QuentObject *m_firstChild = nullptr;
    bool m_visible = true;
    PString m_objectId;
    PString m_description;
    QuentPen m_pen;
    QuentBrush m_brush;
    bool m_invalid = true;
};
