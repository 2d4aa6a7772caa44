#pragma once
// Shows one of its state items at a time, chosen by state id (ignoring case), by stepping on in
// child order, or by the needle tester's percent. The default state is stored and shown after
// loading; the current state is run-time only. Children that are not state items are skipped.
#include "morvex/model/quentobject.h"

class QuentStateItem;
class wxPGProperty;
class wxString;

class QuentStateTracker : public QuentObject {
public:
    QuentStateTracker() = default;
    QuentStateTracker(const QuentStateTracker &other) = default;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentStateTracker(*this); }
    bool CanAcceptChild(const QuentObject *candidate) const override;
    void SetTestValue(Quentboard &dashboard, double percent) override;
    void Render(const QuentRenderInfo &info) override;
    // The shown state's outline, so a tracker can be pressed like a button.
    cairo_path_t *GetHitPath(const QuentRenderInfo &info) override;
    void PopulateProperties(wxPropertyGrid *grid) override;
    void ApplyProperties(wxPropertyGrid *grid) override;
    void WriteXml(TiXmlNode *properties) override;
    void ReadXml(PXml &xml, PXmlNode properties) override;

    // The state ids of the items, in child order, duplicates kept.
    PArrayString GetStateIds() const;
    // The first item whose id equals the current state ignoring case, or null.
    QuentStateItem *FindCurrentStateItem() const;
    // 1 when an item carries the id (ignoring case); else 0 and the previous state comes back.
    int32_t SetCurrentState(const PString &stateId);
    // Steps to the next item's id (round to the first); 0 when there are no items.
    int32_t CycleToNextState();
    const PString &GetCurrentState() const { return m_currentState; }
    const PString &GetDefaultState() const { return m_defaultState; }
    void SetDefaultState(const PString &stateId) { m_defaultState = stateId; }

private:
    PString m_defaultState;
    PString m_currentState;
};

// A state row: free text with the skin screens' two button states offered.
wxPGProperty *QuentAppendStateRow(wxPropertyGrid *grid, const wxString &label, const wxString &name,
                                  const PString &value);
