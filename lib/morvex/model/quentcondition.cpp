/*
 * Picks which child a condition shows from live values that are compared with texts fixed in the
 * editor. UpdateLiveValue and the SetLive methods feed the bound values and invalidate on change;
 * Render and GetHitPath then both go through GetActiveChild to Evaluate, so drawing and hit
 * testing agree on the child. No result is cached. A percent from SetTestValue overrides the live
 * comparison until it is set back to -1. Operator and logic codes count from 1 and serve unchanged
 * in the file, while the grid uses them as label positions plus one.
 */
#include "morvex/model/quentcondition.h"

#include <wx/intl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

#include "base/xml/xmlfunctions.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/core/quentmath.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/core/quenttypecodes.h"
#include "morvex/quentproperties/quentgridrows.h"

namespace {

// Whether an operator holds for a comparison whose sign is `order` (live against condition).
bool Holds(int32_t op, int order)
{
    // Compare functions promise only a sign, not a size, so each case tests against 0. A live text
    // sorting before the condition text gives a negative order: "Less Than", "Less Than Or Equal"
    // and "Not Equal" hold. A code outside 1 to 6, which ReadXml takes over unchecked, never
    // holds.
    switch (op) {
    case QuentCondition::kEqual:
        return order == 0;
    case QuentCondition::kNotEqual:
        return order != 0;
    case QuentCondition::kGreaterThan:
        return order > 0;
    case QuentCondition::kGreaterThanOrEqual:
        return order >= 0;
    case QuentCondition::kLessThan:
        return order < 0;
    case QuentCondition::kLessThanOrEqual:
        return order <= 0;
    default:
        return false;
    }
}

// Separate from Holds because equality of doubles goes through QuentDoublesEqual instead of ==,
// while the four ordered operators compare the raw numbers. A NaN on either side makes those four
// false.
bool HoldsForNumbers(int32_t op, double live, double value)
{
    switch (op) {
    case QuentCondition::kEqual:
        return QuentDoublesEqual(live, value);
    case QuentCondition::kNotEqual:
        return !QuentDoublesEqual(live, value);
    case QuentCondition::kGreaterThan:
        return live > value;
    case QuentCondition::kGreaterThanOrEqual:
        return live >= value;
    case QuentCondition::kLessThan:
        return live < value;
    case QuentCondition::kLessThanOrEqual:
        return live <= value;
    default:
        return false;
    }
}

} // namespace

// Copies both comparisons but starts with m_percent at -1, so a clone made during a needle test
// follows its live values at once instead of staying on the tested child.
QuentCondition::QuentCondition(const QuentCondition &other)
    : QuentObject(other), m_operator1(other.m_operator1), m_conditionValue1(other.m_conditionValue1),
      m_caseSensitive1(other.m_caseSensitive1), m_logic(other.m_logic),
      m_operator2(other.m_operator2), m_conditionValue2(other.m_conditionValue2),
      m_caseSensitive2(other.m_caseSensitive2), m_percent(-1.0), m_value1(other.m_value1),
      m_value2(other.m_value2)
{
}

int32_t QuentCondition::GetTypeCode() const
{
    return kQuentTypeCondition;
}

PString QuentCondition::GetDisplayName() const
{
    return PString(wxGetTranslation("Condition"));
}

// Same rule as for a container, so an object can move between the two kinds of parent without a
// different check.
bool QuentCondition::CanAcceptChild(const QuentObject *candidate) const
{
    return QuentAcceptsContainedChild(candidate);
}

// The second value is updated only while a logic operator joins it in, because Evaluate ignores it
// otherwise. GetRequiredPids has the same test; change both together, or a value is read whose
// PIDs were never asked for.
void QuentCondition::UpdateLiveValue(Quentboard &dashboard)
{
    if (m_value1.Update(dashboard))
        Invalidate(true);
    if (m_logic != kLogicNone && m_value2.Update(dashboard))
        Invalidate(true);
}

// Feeds the first value only. A second comparison keeps what UpdateLiveValue last gave it.
void QuentCondition::SetLiveNumber(double number)
{
    if (m_value1.SetNumber(number, true))
        Invalidate(true);
}

void QuentCondition::SetLiveString(const PString &text)
{
    if (m_value1.SetString(text))
        Invalidate(true);
}

// Reaches both values whatever the logic operator is, so a second comparison switched on later is
// already smoothed like the first.
void QuentCondition::SetValueSmoothing(bool on, int32_t first, int32_t second, int32_t third)
{
    m_value1.SetSmoothing(on, first, second, third);
    m_value2.SetSmoothing(on, first, second, third);
}

// Lists the second value's PIDs only when it takes part, so an unused second binding causes no
// requests through this list.
PArrayString QuentCondition::GetRequiredPids() const
{
    PArrayString pids;
    m_value1.AddRequiredPids(pids);
    if (m_logic != kLogicNone)
        m_value2.AddRequiredPids(pids);
    return pids;
}

// The percent replaces the result of both comparisons: 49 shows the second child, 50 the first,
// and -1 hands control back to the live values. An unchanged percent returns early to spare a
// redraw. The dashboard argument is not used.
void QuentCondition::SetTestValue(Quentboard &, double percent)
{
    if (QuentDoublesEqual(percent, m_percent))
        return;
    m_percent = percent;
    Invalidate(true);
}

// Index 2 addresses the second comparison, every other index the first. The text is kept as typed
// and turned into a number only in Compare.
void QuentCondition::SetConditionValue(int index, const PString &value)
{
    (index == 2 ? m_conditionValue2 : m_conditionValue1) = value;
}

// The kind of the live value, not the look of the condition text, decides how to compare. With a
// string value, "on" equals "ON" when case is ignored; with a number, the condition text is parsed
// on each call and caseSensitive has no effect.
bool QuentCondition::Compare(const QuentObdiiValue &value, int32_t op, const PString &conditionValue,
                             bool caseSensitive)
{
    if (value.IsStringKind()) {
        const PString &live = value.GetStringValue();
        const int order = caseSensitive ? live.Compare(conditionValue.c_str())
                                        : live.CompareNoCase(conditionValue.c_str());
        return Holds(op, order);
    }
    return HoldsForNumbers(op, value.GetNumber(), conditionValue.ToDouble());
}

bool QuentCondition::Evaluate() const
{
    // Must come before the comparisons, since -1 is the mark for "no test running" and any other
    // percent settles the result alone.
    if (!QuentDoublesEqual(m_percent, -1.0))
        return m_percent >= 50.0;
    const bool first = Compare(m_value1, m_operator1, m_conditionValue1, m_caseSensitive1);
    if (m_logic == kLogicNone)
        return first;
    const bool second = Compare(m_value2, m_operator2, m_conditionValue2, m_caseSensitive2);
    if (m_logic == kLogicAnd)
        return first && second;
    if (m_logic == kLogicOr)
        return first || second;
    // Reached for a logic code other than the three known ones, as a file may hold; the first
    // comparison then decides alone.
    return first;
}

// The sibling after the first child, or null when there are fewer than two children; a false
// condition then shows nothing.
QuentObject *QuentCondition::GetFalseChild() const
{
    QuentObject *first = GetFirstChild();
    return first ? first->GetNextSibling() : nullptr;
}

QuentObject *QuentCondition::GetActiveChild() const
{
    return Evaluate() ? GetTrueChild() : GetFalseChild();
}

// With no active child, or a hidden one, the base class's Render is skipped too. Otherwise it runs
// after the child, so whatever it draws lies on top.
void QuentCondition::Render(const QuentRenderInfo &info)
{
    QuentObject *active = GetActiveChild();
    if (!active || !active->IsVisible(false))
        return;
    active->Render(info);
    QuentObject::Render(info);
}

// Returns null where Render would draw no child, so callers must check before use. A path that is
// returned passes to the caller, who frees it with cairo_path_destroy.
cairo_path_t *QuentCondition::GetHitPath(const QuentRenderInfo &info)
{
    QuentObject *active = GetActiveChild();
    return active && active->IsVisible(false) ? active->GetHitPath(info) : nullptr;
}

void QuentCondition::WriteXml(TiXmlNode *properties)
{
    QuentObject::WriteXml(properties);
    XmlReplaceChildUInt(properties, u"condition_operator1", uint32_t(m_operator1));
    XmlReplaceChildText(properties, u"condition_value1", m_conditionValue1);
    XmlReplaceChildBool(properties, u"condition_case_sensitive1", m_caseSensitive1);
    m_value1.WriteXml(properties, u"condition_obdii_value1");
    XmlReplaceChildUInt(properties, u"condition_logic_operator2", uint32_t(m_logic));
    // Without a logic operator the second comparison is not stored, so its operator, text and
    // binding do not survive a save and reload. The logic code itself is written before this
    // return because ReadXml needs it to know whether to go on.
    if (m_logic == kLogicNone)
        return;
    XmlReplaceChildUInt(properties, u"condition_operator2", uint32_t(m_operator2));
    XmlReplaceChildText(properties, u"condition_value2", m_conditionValue2);
    XmlReplaceChildBool(properties, u"condition_case_sensitive2", m_caseSensitive2);
    m_value2.WriteXml(properties, u"condition_obdii_value2");
}

void QuentCondition::ReadXml(PXml &xml, PXmlNode properties)
{
    QuentObject::ReadXml(xml, properties);
    m_operator1 = int32_t(xml.GetChildUInt32(properties, u"condition_operator1"));
    m_conditionValue1 = xml.GetChildText(properties, u"condition_value1");
    // Exactly "yes" counts as true; any other text reads as false.
    m_caseSensitive1 = PString(xml.GetChildText(properties, u"condition_case_sensitive1")) == u"yes";
    m_value1.ReadXml(xml, properties, u"condition_obdii_value1");
    m_logic = int32_t(xml.GetChildUInt32(properties, u"condition_logic_operator2"));
    // Leaves the second comparison's fields as they are, which in a newly built object means their
    // defaults.
    if (m_logic == kLogicNone)
        return;
    m_operator2 = int32_t(xml.GetChildUInt32(properties, u"condition_operator2"));
    m_conditionValue2 = xml.GetChildText(properties, u"condition_value2");
    m_caseSensitive2 = PString(xml.GetChildText(properties, u"condition_case_sensitive2")) == u"yes";
    m_value2.ReadXml(xml, properties, u"condition_obdii_value2");
}

namespace {

// The order must follow the Operator enum, since a label's position plus one is its code: "Greater
// Than" at position 2 is kGreaterThan, 3. The count passed must match the array. Translation
// happens once, on the first call, so a later change of language does not reach these labels.
const wxArrayString &OperatorLabels()
{
    static const char *const labels[] = {"Equal",     "Not Equal", "Greater Than", "Greater Than Or Equal",
                                         "Less Than", "Less Than Or Equal"};
    static const wxArrayString translated = QuentTranslatedLabels(labels, 6);
    return translated;
}

// Tied to the Logic enum in the same way: "And" at position 1 is kLogicAnd, 2.
const wxArrayString &LogicLabels()
{
    static const char *const labels[] = {"None", "And", "Or"};
    static const wxArrayString translated = QuentTranslatedLabels(labels, 3);
    return translated;
}

void AppendChoice(wxPropertyGrid *grid, const wxString &label, const wxString &name,
                  const wxArrayString &labels, int32_t code)
{
    wxPGProperty *row = grid->Append(new wxEnumProperty(label, name, labels));
    // Codes count from 1 and labels from 0, so 6 selects the sixth label at index 5. A code out of
    // range, say 9 with six labels, falls to index 0 and keeps the array access within bounds;
    // applying the grid then stores it as 1.
    const int32_t index = code >= 1 && code <= int32_t(labels.size()) ? code - 1 : 0;
    row->SetValueFromString(labels[size_t(index)]);
}

// Undoes the shift made by AppendChoice: "Less Than" at index 4 comes back as code 5.
int32_t ReadChoice(wxPropertyGrid *grid, const wxString &name, const wxArrayString &labels)
{
    return QuentGridLabelIndex(grid, name, labels, 0) + 1;
}

} // namespace

// Rows of the second comparison appear even while the logic operator is "None", so they can be
// filled in before it is switched on. The row names are the keys ApplyProperties looks up and must
// stay the same in both.
void QuentCondition::PopulateProperties(wxPropertyGrid *grid)
{
    QuentObject::PopulateProperties(grid);
    grid->Append(new wxPropertyCategory(wxGetTranslation("Condition 1")));
    AppendChoice(grid, wxGetTranslation("Operator"), "Condition_Operator1", OperatorLabels(), m_operator1);
    grid->Append(new wxStringProperty(wxGetTranslation("Condition Value"), "Condition_ConditionValue1",
                                      m_conditionValue1.ToWxString()));
    grid->Append(new wxBoolProperty(wxGetTranslation("Case Sensitive"), "Condition_CaseSensitive1", m_caseSensitive1));
    grid->Append(new wxPropertyCategory(wxGetTranslation("Condition 2")));
    AppendChoice(grid, wxGetTranslation("Logic Operator"), "Condition_LogicOperator2", LogicLabels(), m_logic);
    AppendChoice(grid, wxGetTranslation("Operator"), "Condition_Operator2", OperatorLabels(), m_operator2);
    grid->Append(new wxStringProperty(wxGetTranslation("Condition Value"), "Condition_ConditionValue2",
                                      m_conditionValue2.ToWxString()));
    grid->Append(new wxBoolProperty(wxGetTranslation("Case Sensitive"), "Condition_CaseSensitive2", m_caseSensitive2));
    m_value1.PopulateProperties(grid, 1);
    m_value2.PopulateProperties(grid, 2);
}

void QuentCondition::ApplyProperties(wxPropertyGrid *grid)
{
    QuentObject::ApplyProperties(grid);
    m_operator1 = ReadChoice(grid, "Condition_Operator1", OperatorLabels());
    m_conditionValue1 = QuentGridText(grid, "Condition_ConditionValue1");
    m_caseSensitive1 = QuentGridBool(grid, "Condition_CaseSensitive1");
    m_logic = ReadChoice(grid, "Condition_LogicOperator2", LogicLabels());
    m_operator2 = ReadChoice(grid, "Condition_Operator2", OperatorLabels());
    m_conditionValue2 = QuentGridText(grid, "Condition_ConditionValue2");
    m_caseSensitive2 = QuentGridBool(grid, "Condition_CaseSensitive2");
    // The numbers 1 and 2 tell the rows of the two bound values apart and must match those passed
    // in PopulateProperties.
    m_value1.ReadProperties(grid, 1);
    m_value2.ReadProperties(grid, 2);
}
