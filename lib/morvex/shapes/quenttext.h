#pragma once
// One piece of text on a dashboard: a fixed label, or a format into which the bound live value is
// put. Laid out by its font at an anchor with horizontal and vertical justification, rotated about
// the anchor, filled by the brush and outlined by the pen.
#include "morvex/model/quentobdiivalue.h"
#include "morvex/model/quentobject.h"
#include "pgraphics/pgfont.h"

class QuentText : public QuentObject {
public:
    static constexpr int32_t kJustifyLeft = 1;
    static constexpr int32_t kJustifyRight = 2;
    static constexpr int32_t kJustifyTop = 3;
    static constexpr int32_t kJustifyBottom = 4;
    static constexpr int32_t kJustifyCenter = 5;

    QuentText();
    QuentText(const QuentText &other);

    int32_t GetTypeCode() const override;
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentText(*this); }
    void UpdateLiveValue(Quentboard &dashboard) override;
    void SetLiveNumber(double number) override;
    void SetLiveString(const PString &text) override;
    void SetValueSmoothing(bool on, int32_t first, int32_t second, int32_t third) override;
    PArrayString GetRequiredPids() const override;
    void SetTestValue(Quentboard &dashboard, double value) override;
    QuentObdiiValue *GetObdiiValue() override { return &m_value; }
    void Render(const QuentRenderInfo &info) override;
    cairo_path_t *GetHitPath(const QuentRenderInfo &info) override;
    void ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy) override;
    void DrawStringValue(const QuentRenderInfo &info, PGPoint position, const PString &value) override;
    void DrawNumericValue(const QuentRenderInfo &info, PGPoint position, double value,
                          double rotation) override;
    void DrawFixedText(const QuentRenderInfo &info, PGPoint position) override;
    cairo_path_t *GetStringValuePath(const QuentRenderInfo &info, PGPoint position,
                                     const PString &value) override;
    cairo_path_t *GetNumericValuePath(const QuentRenderInfo &info, PGPoint position, double value,
                                      double rotation) override;
    cairo_path_t *GetFixedTextPath(const QuentRenderInfo &info, PGPoint position) override;
    void PopulateProperties(wxPropertyGrid *grid) override;
    void ApplyProperties(wxPropertyGrid *grid) override;
    void WriteXml(TiXmlNode *properties) override;
    void ReadXml(PXml &xml, PXmlNode properties) override;
    virtual void DrawText(const QuentRenderInfo &info, PGPoint position, const PString &text,
                          double rotation);

    void SetText(const PString &text);
    const PString &GetText() const { return m_text; }
    PGPoint GetPosition() const { return m_position; }
    void SetPosition(PGPoint position) { m_position = position; }
    void SetJustification(int32_t horizontal, int32_t vertical);
    int32_t GetHorzJustification() const { return m_horzJustification; }
    int32_t GetVertJustification() const { return m_vertJustification; }
    double GetRotation() const { return m_rotation; }
    void SetRotation(double degrees) { m_rotation = degrees; }
    bool GetUseLiveValue() const { return m_useLiveValue; }
    void SetUseLiveValue(bool use) { m_useLiveValue = use; }
    double GetTestValue() const { return m_testValue; }
    PGFont &GetFont() { return m_font; }
    const PGFont &GetFont() const { return m_font; }
    // The text drawn for the current value: the fixed text, or the format filled with the value
    // (a format that is not one conversion of the value's kind is drawn as it stands).
    PString GetShownText() const;

private:
    cairo_path_t *BuildTextPath(const QuentRenderInfo &info, PGPoint position, const PString &text,
                                double rotation);
    PString FormatNumber(double value) const;
    PString FormatString(const PString &value) const;

    PGPoint m_position{30.0, 30.0};
    int32_t m_horzJustification = kJustifyCenter;
    int32_t m_vertJustification = kJustifyCenter;
    PString m_text = PString(u"Text String");
    double m_rotation = 0.0;
    bool m_useLiveValue = false;
    QuentObdiiValue m_value;
    double m_testValue = -1.0;
    PGFont m_font;
};
