#pragma once
// The parameter a chart curve shows, told apart by the parameter's unique id; data sources answer
// values by it.
#include "base/text/pstring.h"

class PChartDataPid {
public:
    PChartDataPid() = default;
    virtual ~PChartDataPid() = default;

    const PString &GetUniqueId() const { return m_uniqueId; }
    PString &GetUniqueId() { return m_uniqueId; }
    void SetUniqueId(const PString &id) { m_uniqueId = id; }

private:
    PString m_uniqueId;
};
