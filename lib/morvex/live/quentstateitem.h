#pragma once
// One state of a state tracker: a container shown while its state id is exactly the tracker's
// current state. Under any other parent it is never shown.
#include "morvex/model/quentcontainer.h"

class QuentStateItem : public QuentContainer {
public:
    QuentStateItem() = default;
    QuentStateItem(const QuentStateItem &other) = default;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentStateItem(*this); }
    bool IsVisible(bool ownFlagOnly) const override;
    void PopulateProperties(wxPropertyGrid *grid) override;
    void ApplyProperties(wxPropertyGrid *grid) override;
    void WriteXml(TiXmlNode *properties) override;
    void ReadXml(PXml &xml, PXmlNode properties) override;

    const PString &GetStateId() const { return m_stateId; }
    void SetStateId(const PString &stateId) { m_stateId = stateId; }

private:
    PString m_stateId = PString(u"MyState");
};
