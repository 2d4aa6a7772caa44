/*
 * Implements the object tree and what all objects share: visibility, invalidation, property rows,
 * XML and access to a bound live value. A parent owns its children and keeps them in a doubly
 * linked list in drawing order. A change calls Invalidate(true), which climbs to the root, while
 * rendering clears the flag. The value setters work on whatever GetObdiiValue returns and answer
 * false when an object has no binding. Copies clone the whole subtree but take over no link to a
 * parent or sibling.
 */
#include "morvex/model/quentobject.h"

#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

#include "base/xml/xmlfunctions.h"
#include "morvex/model/quentcondition.h"
#include "morvex/core/quentmath.h"
#include "morvex/model/quentobdiivalue.h"
#include "morvex/quentproperties/quentgridrows.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/core/quenttypecodes.h"

namespace {

bool IsNumberSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

QuentObject::QuentObject(const QuentObject &other)
{
    // Only the base part exists at this point, so the Invalidate calls that climb from the cloned
    // children reach QuentObject's version and not an override that relies on members built later.
    CopyFrom(other);
}

QuentObject &QuentObject::operator=(const QuentObject &other)
{
    // Without this test, assigning an object to itself would delete the children before they could
    // be cloned.
    if (this == &other)
        return *this;
    DeleteAllChildren();
    CopyFrom(other);
    return *this;
}

QuentObject::~QuentObject()
{
    // The object does not unlink itself from its own parent; whoever deletes a child has to call
    // RemoveChild first, as DeleteAllChildren does.
    DeleteAllChildren();
}

void QuentObject::CopyFrom(const QuentObject &other)
{
    m_visible = other.m_visible;
    m_objectId = other.m_objectId;
    m_description = other.m_description;
    m_pen = other.m_pen;
    m_brush = other.m_brush;
    m_invalid = true;
    CloneChildren(other);
}

PString QuentObject::GetDisplayName() const
{
    return PString(wxGetTranslation("Unknown"));
}

bool QuentObject::CanAcceptChild(const QuentObject *) const
{
    return false;
}

bool QuentObject::IsVisible(bool ownFlagOnly) const
{
    // The object's own flag is enough when the caller asks for nothing more, and a hidden object
    // needs no look at its ancestors.
    if (ownFlagOnly || !m_visible)
        return m_visible;
    if (!m_parent)
        return m_visible;
    // A condition shows one child at a time, so its other children count as hidden even with their
    // own flag set.
    if (m_parent->GetTypeCode() == kQuentTypeCondition &&
        static_cast<const QuentCondition *>(m_parent)->GetActiveChild() != this)
        return false;
    // The climb ends below the dashboard: hiding the dashboard does not make its layers answer
    // false here.
    if (m_parent->GetTypeCode() == kQuentTypeDashboard)
        return m_visible;
    return m_parent->IsVisible(false);
}

void QuentObject::Invalidate(bool invalid)
{
    m_invalid = invalid;
    // Only setting the flag climbs. Clearing it stays local, since an ancestor may have other
    // children that still need drawing.
    if (invalid && m_parent)
        m_parent->Invalidate(true);
}

bool QuentObject::SetPid(const PString &name)
{
    QuentObdiiValue *value = GetObdiiValue();
    if (!value)
        return false;
    // The same name again causes no redraw but still answers true: the result tells whether there
    // is a binding, not whether it changed.
    if (value->GetPid() != name) {
        value->SetPid(name);
        Invalidate(true);
    }
    return true;
}

bool QuentObject::SetPidValue(const PString &text)
{
    QuentObdiiValue *value = GetObdiiValue();
    if (!value)
        return false;
    // A leading quote marks the input as text and the closing one is optional. Such input goes to
    // SetStringValue, so a numeric binding refuses it.
    if (text.StartsWith(u'"')) {
        PString inner = text.Mid(1, text.GetLength() - 1);
        if (inner.EndsWith(u'"'))
            inner.RemoveRight(1);
        return SetStringValue(inner);
    }
    if (value->IsStringValue())
        return SetStringValue(text);
    PString number;
    // Spaces, tabs and line breaks are dropped everywhere, not just at the ends, so "+ 1 0" reads
    // as "+10".
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const char16_t c = *text[i];
        if (!IsNumberSpace(c))
            number.Append(c);
    }
    const char16_t op = number.IsEmpty() ? 0 : *number[0];
    // A leading sign is an operator on the stored number: with 50 stored, "-5" gives 45, "*2"
    // gives 100 and "/4" gives 12.5, whereas "5" simply stores 5. So "-5" subtracts and does not
    // set minus five.
    if (op != u'+' && op != u'-' && op != u'*' && op != u'/')
        return SetNumericValue(number.ToDouble());
    const double operand = number.Mid(1, number.GetLength() - 1).ToDouble();
    const double current = value->GetNumber();
    switch (op) {
    case u'+':
        return SetNumericValue(current + operand);
    case u'-':
        return SetNumericValue(current - operand);
    case u'*':
        return SetNumericValue(current * operand);
    default:
        return SetNumericValue(current / operand);
    }
}

bool QuentObject::SetNumericValue(double number)
{
    QuentObdiiValue *value = GetObdiiValue();
    if (!value || !value->IsNumberValue())
        return false;
    if (!QuentDoublesEqual(value->GetNumber(), number)) {
        // Passed without smoothing, so the given number stands at once and does not enter the
        // smoother's samples.
        value->SetNumber(number, false);
        Invalidate(true);
    }
    return true;
}

bool QuentObject::SetStringValue(const PString &text)
{
    QuentObdiiValue *value = GetObdiiValue();
    if (!value || !value->IsStringValue())
        return false;
    if (value->GetString() != text) {
        value->SetString(text);
        Invalidate(true);
    }
    return true;
}

bool QuentObject::SetUnitSystem(int32_t system)
{
    QuentObdiiValue *value = GetObdiiValue();
    if (!value)
        return false;
    // The stored number is not converted; it keeps its old unit until the next UpdateLiveValue
    // fetches it in the new system.
    value->SetUnitSystem(system);
    Invalidate(true);
    return true;
}

bool QuentObject::SetValueType(int32_t type)
{
    QuentObdiiValue *value = GetObdiiValue();
    if (!value)
        return false;
    // Whatever text or number is stored stays until the next fetch, even if the new type is of the
    // other kind.
    value->SetValueType(type);
    Invalidate(true);
    return true;
}

void QuentObject::Render(const QuentRenderInfo &)
{
    Invalidate(false);
}

cairo_matrix_t *QuentObject::GetTransform(cairo_matrix_t *out, bool withParents) const
{
    // An object without a placement of its own passes its parent's matrix through; at the root, or
    // when parents are not wanted, the result is the identity.
    if (withParents && m_parent)
        return m_parent->GetTransform(out, true);
    cairo_matrix_init_identity(out);
    return out;
}

void QuentObject::ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy)
{
    m_pen.Scale(matrix, sx, sy);
    m_brush.ApplyTransform(matrix, sx, sy);
    Invalidate(true);
    for (QuentObject *child = m_firstChild; child; child = child->m_nextSibling) {
        child->ApplyTransform(matrix, sx, sy);
        // Marks the child even if its override of ApplyTransform does not invalidate.
        child->Invalidate(true);
    }
}

void QuentObject::WriteXml(TiXmlNode *properties)
{
    XmlReplaceChildBool(properties, u"visible", m_visible);
    if (!m_objectId.IsEmpty())
        XmlReplaceChildText(properties, u"object_id", m_objectId);
    if (!m_description.IsEmpty())
        XmlReplaceChildText(properties, u"description", m_description);
}

void QuentObject::ReadXml(PXml &xml, PXmlNode properties)
{
    // Any text other than exactly "yes" hides the object.
    m_visible = PString(xml.GetChildText(properties, u"visible")) == u"yes";
    m_objectId = xml.GetChildText(properties, u"object_id");
    m_description = xml.GetChildText(properties, u"description");
    Invalidate(true);
}

QuentObject *QuentObject::GetLastChild() const
{
    QuentObject *child = m_firstChild;
    while (child && child->m_nextSibling)
        child = child->m_nextSibling;
    return child;
}

QuentObject *QuentObject::GetChildAt(uint32_t index) const
{
    QuentObject *child = m_firstChild;
    // An index past the end runs off the list and gives null.
    for (; child && index > 0; --index)
        child = child->m_nextSibling;
    return child;
}

uint32_t QuentObject::GetChildCount() const
{
    uint32_t count = 0;
    for (QuentObject *child = m_firstChild; child; child = child->m_nextSibling)
        ++count;
    return count;
}

void QuentObject::SetParent(QuentObject *parent)
{
    // Only the new parent hears of the change through Invalidate; a former parent has to be told
    // separately, as RemoveChild does.
    m_parent = parent;
    Invalidate(true);
}

bool QuentObject::HasChild(const QuentObject *child) const
{
    for (QuentObject *c = m_firstChild; c; c = c->m_nextSibling)
        if (c == child)
            return true;
    return false;
}

// Appends the child, which is then drawn last, and takes ownership. It must not be in another
// list, because its links are overwritten without unlinking it there, and CanAcceptChild is not
// asked here.
void QuentObject::AddChild(QuentObject *child)
{
    if (!child)
        return;
    QuentObject *last = GetLastChild();
    if (last)
        last->m_nextSibling = child;
    else
        m_firstChild = child;
    child->m_previousSibling = last;
    // Has to precede SetParent, whose Invalidate follows the next sibling when the child is a
    // layer.
    child->m_nextSibling = nullptr;
    child->SetParent(this);
}

// Hands ownership back to the caller without deleting; a null or an object that is not a direct
// child is ignored.
void QuentObject::RemoveChild(QuentObject *child)
{
    if (!child || !HasChild(child))
        return;
    if (child->m_previousSibling)
        child->m_previousSibling->m_nextSibling = child->m_nextSibling;
    if (child->m_nextSibling)
        child->m_nextSibling->m_previousSibling = child->m_previousSibling;
    if (m_firstChild == child)
        m_firstChild = child->m_nextSibling;
    // The child's own sibling links are still in place here, so a removed layer's Invalidate
    // reaches the layers above it, whose images contained it.
    child->SetParent(nullptr);
    Invalidate(true);
}

void QuentObject::MoveChildUp(QuentObject *child)
{
    if (!child || !HasChild(child) || !child->m_previousSibling)
        return;
    // Swaps the child with the one before it by relinking up to four nodes: in A B C D, moving C
    // up makes A the outer, B the before and D the after, and gives A C B D.
    QuentObject *before = child->m_previousSibling;
    QuentObject *outer = before->m_previousSibling;
    QuentObject *after = child->m_nextSibling;
    if (outer)
        outer->m_nextSibling = child;
    else
        m_firstChild = child;
    child->m_previousSibling = outer;
    child->m_nextSibling = before;
    before->m_previousSibling = child;
    before->m_nextSibling = after;
    if (after)
        after->m_previousSibling = before;
}

void QuentObject::MoveChildDown(QuentObject *child)
{
    if (!child || !HasChild(child) || !child->m_nextSibling)
        return;
    // Moving a child down is the same swap as moving its successor up.
    MoveChildUp(child->m_nextSibling);
}

void QuentObject::DeleteAllChildren()
{
    while (QuentObject *child = m_firstChild) {
        // Unlinking advances m_firstChild, which ends the loop; the child's destructor then
        // deletes its own children in the same way.
        RemoveChild(child);
        delete child;
    }
}

void QuentObject::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    Invalidate(true);
}

void QuentObject::RenderChildren(const QuentRenderInfo &info, bool skipFirst)
{
    QuentObject *child = m_firstChild;
    // Lets a caller that uses the first child as a clip outline leave it undrawn.
    if (skipFirst && child)
        child = child->m_nextSibling;
    for (; child; child = child->m_nextSibling) {
        if (!child->IsVisible(false))
            continue;
        // Saving and restoring around each child keeps its changes to the cairo state, such as
        // transform or clip, from reaching the next one.
        if (info.GetIsolateChildren())
            cairo_save(info.GetContext());
        child->Render(info);
        if (info.GetIsolateChildren())
            cairo_restore(info.GetContext());
    }
}

void QuentObject::CloneChildren(const QuentObject &source)
{
    // Clone is virtual, so each copy keeps its concrete type, and appending in list order
    // preserves the drawing order.
    for (QuentObject *child = source.m_firstChild; child; child = child->m_nextSibling)
        AddChild(child->Clone());
}

void QuentObject::PopulateProperties(wxPropertyGrid *grid)
{
    grid->Append(new wxPropertyCategory(wxGetTranslation("Object")));
    grid->Append(new wxBoolProperty(wxGetTranslation("Visible"), "Object_Visible", m_visible));
    grid->Append(new wxStringProperty(wxGetTranslation("Object ID"), "Object_Id", m_objectId.ToWxString()));
    grid->Append(new wxStringProperty(wxGetTranslation("Description"), "Object_Description",
                                      m_description.ToWxString()));
}

void QuentObject::ApplyProperties(wxPropertyGrid *grid)
{
    const bool visible = QuentGridBool(grid, "Object_Visible");
    // A dashboard's visibility shows in every layer image, so the bottom layer redraws them all.
    if (GetTypeCode() == kQuentTypeDashboard && visible != m_visible && GetFirstChild())
        GetFirstChild()->Invalidate(true);
    // Set directly and not through SetVisible, as the Invalidate at the end covers all three
    // fields.
    m_visible = visible;
    m_objectId = QuentGridText(grid, "Object_Id");
    m_description = QuentGridText(grid, "Object_Description");
    Invalidate(true);
}
