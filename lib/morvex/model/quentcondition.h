/*
 * Holds the settings of two comparisons in paired members, and works out the shown child from them
 * on demand rather than storing it. Accessors with an index take 2 for the second comparison and
 * treat any other number as the first. The inline setters only store, unlike the live and test
 * value methods, which also invalidate.
 */
#pragma once
// Shows one of its two first children: the first while its condition holds, else the second.
// The condition compares one bound value with a condition value, optionally joined ("And", "Or")
// with a second comparison; a percent set by the needle tester holds at 50 and above. Further
// children are kept and stored but never shown.
#include "morvex/model/quentobdiivalue.h"
#include "morvex/model/quentobject.h"

class QuentCondition : public QuentObject {
public:
    // These numbers are written to files and fix the order of the grid labels, so renumbering
    // would change the meaning of stored conditions.
    enum Operator : int32_t {
        kEqual = 1,
        kNotEqual = 2,
        kGreaterThan = 3,
        kGreaterThanOrEqual = 4,
        kLessThan = 5,
        kLessThanOrEqual = 6,
    };
    // "None" is 1, not 0. A code of 0 therefore passes the checks against kLogicNone: the second
    // comparison is read and updated, yet Evaluate returns the first result.
    enum Logic : int32_t { kLogicNone = 1, kLogicAnd = 2, kLogicOr = 3 };

    QuentCondition() = default;
    QuentCondition(const QuentCondition &other);

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    // The caller owns the new object.
    QuentObject *Clone() const override { return new QuentCondition(*this); }
    bool CanAcceptChild(const QuentObject *candidate) const override;
    void UpdateLiveValue(Quentboard &dashboard) override;
    void SetLiveNumber(double number) override;
    void SetLiveString(const PString &text) override;
    void SetValueSmoothing(bool on, int32_t first, int32_t second, int32_t third) override;
    PArrayString GetRequiredPids() const override;
    void SetTestValue(Quentboard &dashboard, double percent) override;
    // Hands out the first binding only; the second is reached through GetValue(2).
    QuentObdiiValue *GetObdiiValue() override { return &m_value1; }
    void Render(const QuentRenderInfo &info) override;
    cairo_path_t *GetHitPath(const QuentRenderInfo &info) override;
    void PopulateProperties(wxPropertyGrid *grid) override;
    void ApplyProperties(wxPropertyGrid *grid) override;
    void WriteXml(TiXmlNode *properties) override;
    void ReadXml(PXml &xml, PXmlNode properties) override;

    bool Evaluate() const;
    QuentObject *GetTrueChild() const { return GetFirstChild(); }
    QuentObject *GetFalseChild() const;
    QuentObject *GetActiveChild() const;

    int32_t GetOperator(int index) const { return index == 2 ? m_operator2 : m_operator1; }
    void SetOperator(int index, int32_t op) { (index == 2 ? m_operator2 : m_operator1) = op; }
    const PString &GetConditionValue(int index) const { return index == 2 ? m_conditionValue2 : m_conditionValue1; }
    void SetConditionValue(int index, const PString &value);
    bool GetCaseSensitive(int index) const { return index == 2 ? m_caseSensitive2 : m_caseSensitive1; }
    void SetCaseSensitive(int index, bool on) { (index == 2 ? m_caseSensitive2 : m_caseSensitive1) = on; }
    int32_t GetLogicOperator() const { return m_logic; }
    void SetLogicOperator(int32_t logic) { m_logic = logic; }
    QuentObdiiValue &GetValue(int index) { return index == 2 ? m_value2 : m_value1; }
    // Gives -1 while no test is running.
    double GetTestValue() const { return m_percent; }

private:
    // Static, so that the same code serves both comparisons with their own operator, text and case
    // setting.
    static bool Compare(const QuentObdiiValue &value, int32_t op, const PString &conditionValue,
                        bool caseSensitive);

    // By default a new condition holds while its first value equals 0.
    int32_t m_operator1 = kEqual;
    PString m_conditionValue1 = PString(u"0");
    bool m_caseSensitive1 = false;
    int32_t m_logic = kLogicNone;
    int32_t m_operator2 = kEqual;
    PString m_conditionValue2 = PString(u"0");
    bool m_caseSensitive2 = false;
    // Passing state of the needle tester: neither copied by the copy constructor nor written to
    // the file.
    double m_percent = -1.0;
    QuentObdiiValue m_value1;
    // Ignored while m_logic is kLogicNone, though its smoothing and grid rows are kept up.
    QuentObdiiValue m_value2;
};
