// The shipped vector dashboard shows every parameter it binds in the host vehicle's unit system,
// as the program's other shipped pages do; clock and program variables have none to choose.
#include <gtest/gtest.h>

#include <string>

#include <tinyxml.h>

namespace {

void CountBindings(const TiXmlElement *element, int &parameters, int &following)
{
    const TiXmlElement *pid = element->FirstChildElement("pid");
    const TiXmlElement *units = element->FirstChildElement("unit_system");
    const std::string id = pid && pid->GetText() ? pid->GetText() : "";
    if (units && id.find('.') != std::string::npos && id.rfind("MORVEX.", 0) != 0 &&
        id.rfind("INTERNAL.", 0) != 0) {
        ++parameters;
        following += units->GetText() && std::string(units->GetText()) == "3" ? 1 : 0;
    }
    for (const TiXmlElement *child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        CountBindings(child, parameters, following);
}

} // namespace

TEST(ShippedDashboardUnits, EveryParameterBindingFollowsTheVehiclesUnitSystem)
{
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(MORVEX_SHIPPED_DASHBOARD));
    int parameters = 0;
    int following = 0;
    CountBindings(document.RootElement(), parameters, following);
    EXPECT_GE(parameters, 4);
    EXPECT_EQ(following, parameters);
}
