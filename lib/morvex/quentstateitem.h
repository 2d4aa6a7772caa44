#pragma once
// One state of a state tracker: a container whose object id is the state's id.
#include "morvex/quentcontainer.h"

class QuentStateItem : public QuentContainer {
public:
    QuentStateItem() = default;
    QuentStateItem(const QuentStateItem &other) = default;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentStateItem(*this); }
};
