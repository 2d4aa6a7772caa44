#pragma once
// The stored form of a gauge's settings record, the element "gauge_info", inside a layout's box
// element, a configuration's dashboard page or a gauge template.
class GaugeInfo;
class TiXmlElement;

// Reads the parent's first "gauge_info" child; without one the record stays as it is. A missing
// scalar reads as 0, 0.0 or false and a missing colour as black, while a missing band, needle,
// tick size, text area, parameter or bar rectangle keeps the record's own. The highlight flag
// ends cleared.
void ReadGaugeInfoXml(TiXmlElement *parent, GaugeInfo &info);

// Adds a new "gauge_info" as the parent's last child; one the parent already holds stays.
void WriteGaugeInfoXml(TiXmlElement *parent, const GaugeInfo &info);
