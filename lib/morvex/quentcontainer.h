#pragma once
// An object that groups others: it draws its visible children in order and its hit path is theirs
// together. It accepts any object except dashboards, layers and state items.
#include "morvex/quentobject.h"

class QuentContainer : public QuentObject {
public:
    QuentContainer() = default;
    QuentContainer(const QuentContainer &other) = default;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentContainer(*this); }
    bool CanAcceptChild(const QuentObject *candidate) const override;
    void Render(const QuentRenderInfo &info) override;
    cairo_path_t *GetHitPath(const QuentRenderInfo &info) override;
};

// The child rule that containers, layers, state items, conditions and needles share.
bool QuentAcceptsContainedChild(const QuentObject *candidate);
