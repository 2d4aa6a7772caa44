#pragma once
// The drawn kinds whose geometry is not modelled yet (lines, ellipses, rectangles, arcs, polygons,
// curves, wedges, paths, pictures and tick marks): each keeps its type code, the common fields and
// its pen and brush under its own element names, so dashboards holding them load, save and
// draw their other objects. They draw nothing of their own.
#include "morvex/quentobject.h"

class QuentShape : public QuentObject {
public:
    // typeCode is one of the drawn kinds' codes.
    explicit QuentShape(int32_t typeCode);
    QuentShape(const QuentShape &other) = default;

    static bool IsShapeCode(int32_t typeCode);

    int32_t GetTypeCode() const override { return m_typeCode; }
    PString GetDisplayName() const override;
    QuentObject *Clone() const override { return new QuentShape(*this); }
    void WriteXml(TiXmlNode *properties) override;
    void ReadXml(PXml &xml, PXmlNode properties) override;

private:
    int32_t m_typeCode;
};
