// The classic dashboard layout reader, the graph settings reader and the checked one-value
// formatter, headless: the bytes are a layout document; every box element's rectangle and
// settings are read, a graph's settings are read, used the way drawing uses them (samples,
// axis values, description) and written back, and the document's texts go through the
// formatter as formats.
#include <cstddef>
#include <cstdint>
#include <string>

#include <tinyxml.h>

#include "base/text/onevalueformat.h"
#include "base/text/pstring.h"
#include "base/xml/xmlfunctions.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/graph.h"
#include "brevik/dashboards/pixelmath.h"
#include "brevik/gauges/gaugeitemkind.h"

namespace {

void ExerciseGraph(TiXmlElement *box)
{
    Graph graph;
    graph.ReadXml(box);
    graph.SetArea(wxRect(0, 0, 400, 300));
    graph.GetDescription();
    graph.GetRequiredPids();
    const unsigned n = graph.GetSampleCount();
    graph.GetCursorIndex(n);
    graph.GetSampleXPercent(0, n);
    GraphInfo &info = graph.GetInfo();
    graph.GetAxisValueAtPercent(50, info.x_axis_info);
    for (GraphLine &line : info.line2d_parameter_info) {
        graph.GetAxisValueAtPercent(100, line.y_axis_info);
        graph.LineParameter(line);
        graph.TextAreaAt(line.y_axis_info.text_area_index);
    }
    for (const DashboardTextArea &area : info.text_areas) {
        PString out;
        FormatOneReal(out, PString(area.format).GetData(), 1e300);
        FormatOneText(out, PString(area.format).GetData(), u"SAE.RPM");
        SaturatingTrunc(area.area.x * 400 * 0.01);
    }
    TiXmlElement written("graph");
    graph.WriteXml(&written);
    Graph again;
    again.ReadXml(&written);
}

void ReadBox(TiXmlElement *box)
{
    const int kind = DashboardBox::KindOfElementName(PString(FromXmlText(box->Value())).ToWxString());
    if (TiXmlElement *rect = XmlFindChildElement(box, u"rect_double")) {
        for (const char16_t *name : {u"x", u"y", u"width", u"height"})
            SaturatingTrunc(1000 * (XmlGetChildDouble(rect, name) * 0.01));
    }
    if (kind == DashboardItem::kGraph) {
        ExerciseGraph(box);
        return;
    }
    std::unique_ptr<DashboardItem> item = DashboardBox::CreateItem(kind);
    if (!item)
        return;
    item->ReadXml(box);
    TiXmlElement written("box");
    item->WriteXml(&written);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A gauge box is made by the kind the program's start registers.
    RegisterGaugeItemKind();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    {
        PString out;
        const PString format(wxString::FromUTF8(text.c_str()));
        FormatOneReal(out, format.GetData(), 123.5);
        FormatOneInteger(out, format.GetData(), -7);
        FormatOneText(out, format.GetData(), u"text");
    }
    TiXmlDocument document;
    document.Parse(text.c_str());
    if (document.Error())
        return 0;
    TiXmlElement *root = document.RootElement();
    if (!root || std::string(root->Value()) != "virtual_dashboard_layout_file")
        return 0;
    TiXmlElement *layout = root->FirstChildElement("virtual_dashboard_layout");
    for (TiXmlElement *box = layout ? layout->FirstChildElement() : nullptr; box;
         box = box->NextSiblingElement())
        ReadBox(box);
    return 0;
}
