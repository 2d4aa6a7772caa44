#pragma once
// A needle that points at a value within its range; a linear needle (type 1) runs between its
// start and end points. The sliders of the skin screens look values up along it.
#include "morvex/quentobject.h"

class QuentNeedle : public QuentObject {
public:
    static constexpr int32_t kLinear = 1;

    QuentNeedle() = default;
    QuentNeedle(const QuentNeedle &other) = default;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentNeedle(*this); }
    bool CanAcceptChild(const QuentObject *candidate) const override;
    void Render(const QuentRenderInfo &info) override;

    int32_t GetNeedleType() const { return m_needleType; }
    void SetNeedleType(int32_t type) { m_needleType = type; }
    double GetRangeStart() const { return m_rangeStart; }
    double GetRangeEnd() const { return m_rangeEnd; }
    void SetRange(double start, double end);
    PGPoint GetLinearStart() const { return m_linearStart; }
    PGPoint GetLinearEnd() const { return m_linearEnd; }
    void SetLinearPoints(PGPoint start, PGPoint end);

private:
    int32_t m_needleType = 0;
    double m_rangeStart = 0.0;
    double m_rangeEnd = 100.0;
    PGPoint m_linearStart{10.0, 50.0};
    PGPoint m_linearEnd{90.0, 50.0};
};
