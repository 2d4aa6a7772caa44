#pragma once
// The scale of a gauge: evenly spaced ticks round an elliptic arc or along a straight line, each
// stamped with the first line child as its template, and optional number labels stamped with the
// first text child, whose text is the label's format. Nothing else of the children is drawn.
#include <vector>

#include "base/core/parray.h"
#include "morvex/model/quentobject.h"

class QuentTickMarks : public QuentObject {
public:
    static constexpr int32_t kCircular = 1;
    static constexpr int32_t kStraight = 2;
    static constexpr int32_t kInside = 3;
    static constexpr int32_t kOutside = 4;
    static constexpr int32_t kFirstSide = 1;
    static constexpr int32_t kSecondSide = 2;
    // A scale of more ticks than this draws nothing (no screen shows them apart).
    static constexpr int32_t kMaxTickCount = 10000;

    QuentTickMarks() = default;
    QuentTickMarks(const QuentTickMarks &other) = default;

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentTickMarks(*this); }
    void Render(const QuentRenderInfo &info) override;
    cairo_path_t *GetHitPath(const QuentRenderInfo &info) override;
    void ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy) override;
    void WriteXml(TiXmlNode *properties) override;
    void ReadXml(PXml &xml, PXmlNode properties) override;
    void PopulateProperties(wxPropertyGrid *grid) override;
    void ApplyProperties(wxPropertyGrid *grid) override;

    // One tick position: where the tick runs, where its label sits, its value and rotation.
    struct Tick {
        PGPoint from;
        PGPoint to;
        PGPoint label;
        double value = 0.0;
        double rotation = 0.0;
    };
    // The ticks drawn, skipped ones left out; none for a count outside 1 to kMaxTickCount.
    std::vector<Tick> GetTicks() const;

    int32_t GetTickMarksType() const { return m_type; }
    void SetTickMarksType(int32_t type) { m_type = type; }
    int32_t GetTickCount() const { return m_count; }
    void SetTickCount(int32_t count) { m_count = count; }
    const PArrayUint32 &GetSkipTickList() const { return m_skip; }
    void SetSkipTickList(const PArrayUint32 &skip) { m_skip = skip; }
    bool GetShowTickLabels() const { return m_showLabels; }
    void SetShowTickLabels(bool show) { m_showLabels = show; }
    void SetLabelRange(double start, double end);
    double GetLabelStartRange() const { return m_labelStart; }
    double GetLabelEndRange() const { return m_labelEnd; }
    void SetLabelRotation(double start, double end);
    double GetLabelStartRotation() const { return m_rotationStart; }
    double GetLabelEndRotation() const { return m_rotationEnd; }
    int32_t GetCircularDirection() const { return m_circularDirection; }
    void SetCircularDirection(int32_t direction) { m_circularDirection = direction; }
    PGPoint GetCenterPoint() const { return m_center; }
    void SetCenterPoint(PGPoint center) { m_center = center; }
    double GetHorzRadius() const { return m_rx; }
    double GetVertRadius() const { return m_ry; }
    void SetRadii(double rx, double ry);
    double GetCircularAngle() const { return m_angle; }
    double GetCircularSweep() const { return m_sweep; }
    void SetCircularAngles(double angle, double sweep);
    double GetCircularLength() const { return m_circularLength; }
    double GetCircularLabelPosition() const { return m_circularLabel; }
    void SetCircularLengths(double length, double labelPosition);
    int32_t GetStraightDirection() const { return m_straightDirection; }
    void SetStraightDirection(int32_t direction) { m_straightDirection = direction; }
    PGPoint GetStraightStartPoint() const { return m_start; }
    PGPoint GetStraightEndPoint() const { return m_end; }
    void SetStraightPoints(PGPoint start, PGPoint end);
    double GetStraightLength() const { return m_straightLength; }
    double GetStraightLabelPosition() const { return m_straightLabel; }
    void SetStraightLengths(double length, double labelPosition);

private:
    // The first child of the kind when it is shown, else null.
    QuentObject *FindTemplate(int32_t typeCode) const;
    Tick CircularTick(double f) const;
    Tick StraightTick(double f) const;

    int32_t m_type = kCircular;
    int32_t m_count = 21;
    PArrayUint32 m_skip;
    bool m_showLabels = true;
    double m_labelStart = 0.0;
    double m_labelEnd = 100.0;
    double m_rotationStart = 0.0;
    double m_rotationEnd = 0.0;
    int32_t m_circularDirection = kInside;
    PGPoint m_center{40.0, 40.0};
    double m_rx = 20.0;
    double m_ry = 20.0;
    double m_angle = 135.0;
    double m_sweep = 270.0;
    double m_circularLength = 20.0;
    double m_circularLabel = 30.0;
    int32_t m_straightDirection = kFirstSide;
    PGPoint m_start{20.0, 40.0};
    PGPoint m_end{80.0, 40.0};
    double m_straightLength = 5.0;
    double m_straightLabel = 7.0;
};
