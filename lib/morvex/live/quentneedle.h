#pragma once
// A needle moves its children with a live value: a circular needle turns them about a centre
// through a sweep; a linear one slides them from a start point towards an end point ("Offset") or
// leaves them in place and shows them only between a clip point and the current position ("Clip").
// A percent set by the needle tester overrides the live value until it is set back to -1.
#include "morvex/model/quentobdiivalue.h"
#include "morvex/model/quentobject.h"

class QuentNeedle : public QuentObject {
public:
    static constexpr int32_t kCircular = 0;
    static constexpr int32_t kLinear = 1;
    static constexpr int32_t kLinearOffset = 1;
    static constexpr int32_t kLinearClip = 2;

    QuentNeedle() = default;
    QuentNeedle(const QuentNeedle &other);

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentNeedle(*this); }
    bool CanAcceptChild(const QuentObject *candidate) const override;
    void UpdateLiveValue(Quentboard &dashboard) override;
    void SetLiveNumber(double number) override;
    void SetLiveString(const PString &text) override;
    void SetValueSmoothing(bool on, int32_t first, int32_t second, int32_t third) override;
    PArrayString GetRequiredPids() const override;
    void SetTestValue(Quentboard &dashboard, double percent) override;
    QuentObdiiValue *GetObdiiValue() override { return &m_value; }
    void Render(const QuentRenderInfo &info) override;
    cairo_path_t *GetHitPath(const QuentRenderInfo &info) override;
    cairo_matrix_t *GetTransform(cairo_matrix_t *out, bool withParents) const override;
    void ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy) override;
    void PopulateProperties(wxPropertyGrid *grid) override;
    void ApplyProperties(wxPropertyGrid *grid) override;
    void WriteXml(TiXmlNode *properties) override;
    void ReadXml(PXml &xml, PXmlNode properties) override;

    // 0 at the range start, 1 at the range end; a tester percent is not clamped.
    double GetDeflection() const;
    // The turn of a circular needle at the current value, in degrees.
    double GetAngle() const { return GetDeflection() * m_sweep; }

    int32_t GetNeedleType() const { return m_needleType; }
    void SetNeedleType(int32_t type) { m_needleType = type; }
    double GetRangeStart() const { return m_rangeStart; }
    double GetRangeEnd() const { return m_rangeEnd; }
    void SetRange(double start, double end);
    PGPoint GetCenterPoint() const { return m_center; }
    void SetCenterPoint(PGPoint center) { m_center = center; }
    double GetSweep() const { return m_sweep; }
    void SetSweep(double degrees) { m_sweep = degrees; }
    int32_t GetLinearType() const { return m_linearType; }
    void SetLinearType(int32_t type) { m_linearType = type; }
    PGPoint GetLinearStartPoint() const { return m_linearStart; }
    PGPoint GetLinearEndPoint() const { return m_linearEnd; }
    void SetLinearPoints(PGPoint start, PGPoint end);
    PGPoint GetLinearClipPoint() const { return m_clipPoint; }
    void SetLinearClipPoint(PGPoint clip) { m_clipPoint = clip; }
    double GetTestValue() const { return m_percent; }

private:
    bool IsLinear() const { return m_needleType == kLinear; }
    bool IsClip() const { return m_linearType == kLinearClip; }
    PGPoint GetOffset() const;
    // Adds the needle's own move (turn or slide; nothing for Clip) to the matrix.
    void AddOwnTransform(cairo_matrix_t *matrix) const;
    void ClipToBand(cairo_t *cr) const;

    int32_t m_needleType = kCircular;
    double m_rangeStart = 0.0;
    double m_rangeEnd = 100.0;
    PGPoint m_center{50.0, 50.0};
    double m_sweep = 270.0;
    int32_t m_linearType = kLinearOffset;
    PGPoint m_linearStart{20.0, 40.0};
    PGPoint m_linearEnd{80.0, 40.0};
    PGPoint m_clipPoint{50.0, 40.0};
    double m_percent = -1.0;
    QuentObdiiValue m_value;
};
