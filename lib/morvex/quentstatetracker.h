#pragma once
// An object that shows one of its state items at a time, chosen by state id or by stepping on.
#include "morvex/quentobject.h"

class QuentStateTracker : public QuentObject {
public:
    QuentStateTracker() = default;
    QuentStateTracker(const QuentStateTracker &other) = default;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentStateTracker(*this); }
    bool CanAcceptChild(const QuentObject *candidate) const override;
    void Render(const QuentRenderInfo &info) override;
    // The shown state's outline, so a tracker can be pressed like a button.
    cairo_path_t *GetHitPath(const QuentRenderInfo &info) override;

    // 1 when a state item has the id (the tracker is then invalidated), else 0 and the previous
    // state stays.
    int32_t SetState(const PString &stateId);
    // 1 when there was a next state (wrapping round to the first), else 0.
    int32_t NextState();
    const PString &GetState() const { return m_stateId; }

private:
    QuentObject *FindState(const PString &stateId) const;

    PString m_stateId;
};
