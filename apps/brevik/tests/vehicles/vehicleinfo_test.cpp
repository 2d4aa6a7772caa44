// The configuration's vehicle block: its element, its setters' change reports and its reading
// of what files hold.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <string>

#include "base/xml/xmlfunctions.h"
#include "brevik/documents/vehicleinfo.h"

namespace {

// Fills a vehicle block through its setters or from parsed XML, then compares the element it
// writes, the values it reads back and the number of change reports. Each fixture test starts with
// a fresh block whose modified handler raises a counter, so the counter shows which calls reported
// a change. Parse returns an owned document, and its root element is what ReadXml gets. Texts are
// narrowed to UTF-8 before comparing, so a failed check prints readable strings.
std::string Narrow(const PString &text)
{
    return PString(text).ToWxString().utf8_string();
}

struct DocumentDeleter {
    void operator()(TiXmlDocument *d) const { XmlDeleteNode(d); }
};

std::unique_ptr<TiXmlDocument, DocumentDeleter> Parse(const char16_t *text)
{
    return std::unique_ptr<TiXmlDocument, DocumentDeleter>(XmlParseDocumentFromString(text));
}

class VehicleInfoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        info.SetModifiedHandler([this] { ++marks; });
    }
    VehicleInfo info;
    int marks = 0;
};

TEST_F(VehicleInfoTest, WritesSixteenKeysInOrderAndReadsThemBackWithoutTheType)
{
    info.SetVin(u"1FTEST00000000001");
    info.SetRegistration(u"AB-123");
    info.SetYear(u"2004");
    info.SetMake(u"Ford");
    info.SetModel(u"F-150");
    // Seventeen values are set but sixteen keys are expected: the type has no key in the element,
    // so the copy below reads it back empty.
    info.SetType(u"XLT 4x4");
    info.SetEngine(u"5.4L V8");
    info.SetTransmission(u"4R75E");
    info.SetWeightPounds(-12);
    info.SetWeightKilograms(0);
    info.SetVehicleNotes(u"notes");
    info.SetOwnerName(u"Ann");
    info.SetOwnerAddress(u"Street 1");
    info.SetOwnerPhone(u"555");
    info.SetOwnerFax(u"556");
    info.SetOwnerEmail(u"ann@example.invalid");
    info.SetOwnerNotes(u"owner notes");

    std::unique_ptr<TiXmlElement> element = info.WriteXml();
    ASSERT_EQ(std::string(element->Value()), "vehicle_info_data");
    std::string order;
    for (TiXmlElement *child = element->FirstChildElement(); child;
         child = child->NextSiblingElement())
        order += std::string(child->Value()) + ",";
    EXPECT_EQ(order, "vin,registration,vehicle_year,vehicle_make,vehicle_model,engine,"
                     "transmission,weight_pounds,weight_kilograms,vehicle_notes,owner_name,"
                     "owner_address,owner_phone,owner_fax,owner_email,owner_notes,");
    // A weight of zero is written out as "0", not left out.
    EXPECT_EQ(std::string(element->FirstChildElement("weight_kilograms")->GetText()), "0");

    VehicleInfo copy;
    copy.ReadXml(element.get());
    EXPECT_TRUE(copy.GetType().IsEmpty());
    EXPECT_EQ(copy.GetWeightPounds(), -12);
    EXPECT_EQ(Narrow(copy.GetVin()), "1FTEST00000000001");
    EXPECT_EQ(Narrow(copy.GetTransmission()), "4R75E");
    EXPECT_EQ(Narrow(copy.GetOwnerEmail()), "ann@example.invalid");
    EXPECT_EQ(Narrow(copy.GetOwnerNotes()), "owner notes");
}

TEST_F(VehicleInfoTest, ReadsWhatAFileHoldsAndNothingFromAnotherElement)
{
    auto document = Parse(u"<vehicle_info_data><vin>V1</vin><vin>V2</vin>"
                          u"<weight_pounds> -12</weight_pounds>"
                          u"<weight_kilograms>heavy</weight_kilograms>"
                          u"<owner_name>Bo</owner_name><unknown>x</unknown>"
                          u"</vehicle_info_data>");
    ASSERT_TRUE(document);
    info.SetOwnerFax(u"old fax");
    // SetOwnerFax has just raised the counter; it starts again at zero so that a report made by
    // ReadXml would show.
    marks = 0;
    info.ReadXml(document->FirstChildElement());
    // Of two vin elements the first one counts.
    EXPECT_EQ(Narrow(info.GetVin()), "V1");
    EXPECT_EQ(info.GetWeightPounds(), -12);
    // A text that is no number reads as 0, while " -12" above is read despite its leading space.
    EXPECT_EQ(info.GetWeightKilograms(), 0);
    EXPECT_EQ(Narrow(info.GetOwnerName()), "Bo");
    // The file has no fax, so the old one is cleared: a read replaces the whole block and does not
    // merge into it.
    EXPECT_TRUE(info.GetOwnerFax().IsEmpty());
    EXPECT_EQ(marks, 0);

    // Element names are compared with case, so this root is a foreign element: V3 is not taken and
    // the V1 read before is cleared.
    auto other = Parse(u"<Vehicle_Info_Data><vin>V3</vin></Vehicle_Info_Data>");
    info.ReadXml(other->FirstChildElement());
    EXPECT_TRUE(info.GetVin().IsEmpty());
    // Gives the null read below something to clear.
    info.SetVin(u"V4");
    info.ReadXml(nullptr);
    EXPECT_TRUE(info.GetVin().IsEmpty());
}

TEST_F(VehicleInfoTest, SettersReportOnlyRealChangesAndClearNever)
{
    info.SetVin(u"abc");
    EXPECT_EQ(marks, 1);
    info.SetVin(u"abc");
    EXPECT_EQ(marks, 1);
    info.SetVin(u"ABC");
    EXPECT_EQ(marks, 2);
    info.SetWeightKilograms(0);
    // The weight starts at 0, so setting 0 changes nothing and is not reported.
    EXPECT_EQ(marks, 2);
    info.SetWeightKilograms(1500);
    EXPECT_EQ(marks, 3);
    info.SetType(u"Base");
    EXPECT_EQ(marks, 4);
    info.Clear();
    // Clear empties the fields without calling the handler, so the count stays at 4.
    EXPECT_EQ(marks, 4);
    EXPECT_TRUE(info.GetVin().IsEmpty());
    EXPECT_EQ(info.GetWeightKilograms(), 0);
}

} // namespace
