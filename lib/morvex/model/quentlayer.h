#pragma once
// One layer of a dashboard: a container that keeps its own image cache. Invalidating a layer also
// invalidates the layer above it, whose image holds this one's.
#include <memory>

#include "morvex/model/quentcontainer.h"
#include "morvex/model/quentlayercache.h"

class QuentLayer : public QuentContainer {
public:
    QuentLayer();
    QuentLayer(const QuentLayer &other);

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentLayer(*this); }
    bool CanAcceptChild(const QuentObject *candidate) const override;
    void Invalidate(bool invalid) override;

    QuentLayerCache &GetCache() { return *m_cache; }
    const QuentLayerCache &GetCache() const { return *m_cache; }

protected:
    wxString GetPropertyCategory() const override;

private:
    std::unique_ptr<QuentLayerCache> m_cache;
};
