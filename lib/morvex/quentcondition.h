#pragma once
// An object that shows one of its children: the first while its condition holds, else the second.
// Until conditions are evaluated the condition holds, so the first child shows.
#include "morvex/quentobject.h"

class QuentCondition : public QuentObject {
public:
    QuentCondition() = default;
    QuentCondition(const QuentCondition &other) = default;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentCondition(*this); }
    bool CanAcceptChild(const QuentObject *candidate) const override;
    void Render(const QuentRenderInfo &info) override;
    cairo_path_t *GetHitPath(const QuentRenderInfo &info) override;

    bool ConditionHolds() const { return true; }
    const QuentObject *GetShownChild() const;
};
