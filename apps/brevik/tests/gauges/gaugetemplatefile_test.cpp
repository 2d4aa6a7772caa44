// Gauge templates on a real disk: saved enciphered and read back whole, a plain file written by
// hand with its root in capitals, and the files that are no gauge templates.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <fstream>
#include <string>

#include "brevik/gauges/gauge.h"
#include "brevik/gauges/gaugetemplatefile.h"
#include "support/tempdir.h"

namespace {

// Serialises a gauge under a throwaway root so that two gauges can be compared as strings.
// Equality covers just what WriteXml puts out.
std::string Written(Gauge gauge)
{
    TiXmlElement box("box");
    gauge.WriteXml(&box);
    TiXmlPrinter printer;
    box.Accept(&printer);
    return printer.CStr();
}

void WriteText(const std::string &path, const std::string &text)
{
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Serves both as the gauge to save and as the target filled before a load, so that values
// surviving a load show up against the expected ones.
Gauge Edited()
{
    Gauge gauge;
    GaugeInfo &info = gauge.GetInfo();
    info.parameterInfo.uniqueId = "SAE.RPM";
    info.parameterInfo.unitSystem = 1;
    info.gaugeType = GaugeTypeBar;
    info.rangeMaximum = 8000.0;
    info.margin = -1;
    info.analogMeterOffsetX = -10;
    info.needles[GaugeNeedleMin].needleType = 1;
    info.textAreas[GaugeTextTitle].format = "Engine %s";
    return gauge;
}

} // namespace

TEST(GaugeTemplateFile, SavedEncipheredAndReadBackWhole)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("edited.vgt");
    Gauge edited = Edited();
    // Set on the saved gauge but not on the one it is compared with below: both highlights have to
    // come back false, so a template must not carry them.
    edited.GetInfo().highlight = true;
    edited.GetInfo().textAreas[GaugeTextUnits].highlight = true;
    ASSERT_TRUE(SaveGaugeTemplateFile(wxString::FromUTF8(path), edited));
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.find("gauge_info"), std::string::npos) << "the file is enciphered";
    EXPECT_EQ(bytes.find("SAE.RPM"), std::string::npos);

    Gauge loaded;
    loaded.GetInfo().borderOffset = 7; // a template replaces everything
    ASSERT_TRUE(LoadGaugeTemplateFile(wxString::FromUTF8(path), loaded));
    EXPECT_EQ(Written(loaded), Written(Edited()));
    EXPECT_EQ(loaded.GetInfo().parameterInfo.uniqueId, wxString("SAE.RPM"));
    EXPECT_EQ(loaded.GetInfo().parameterInfo.unitSystem, 1);
    EXPECT_FALSE(loaded.GetInfo().highlight);
    EXPECT_FALSE(loaded.GetInfo().textAreas[GaugeTextUnits].highlight);
}

TEST(GaugeTemplateFile, PlainFilesAreReadWithTheRootInAnyCase)
{
    testsupport::TempDir dir;
    // In the first file 4294967295 is 2^32 - 1, the unsigned spelling of -1, and has to arrive in
    // the signed margin as -1.
    const struct
    {
        const char *name;
        const char *text;
        int32_t gaugeType;
        int32_t margin;
    } files[] = {
        {"capitals.vgt",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
         "<VIRTUAL_GAUGE_TEMPLATE><gauge_info><gauge_type>3</gauge_type>"
         "<margin>4294967295</margin><parameter_info><dashboard_parameter>"
         "<unique_id>SAE.VSS</unique_id><unit_system>1</unit_system></dashboard_parameter>"
         "</parameter_info></gauge_info></VIRTUAL_GAUGE_TEMPLATE>\n",
         GaugeTypeAnalogMeter, -1},
        // Only the root: a gauge with every default, its empty parameter included.
        {"rootonly.vgt", "<virtual_gauge_template/>", GaugeTypeDial, 10},
    };
    for (const auto &f : files) {
        const std::string path = dir.File(f.name);
        WriteText(path, f.text);
        // Starts from edited values: the bar type has to give way in both files, and with the bare
        // root the margin has to go from -1 back to 10.
        Gauge gauge = Edited();
        ASSERT_TRUE(LoadGaugeTemplateFile(wxString::FromUTF8(path), gauge)) << f.name;
        EXPECT_EQ(gauge.GetInfo().gaugeType, f.gaugeType) << f.name;
        EXPECT_EQ(gauge.GetInfo().margin, f.margin) << f.name;
    }
    Gauge capitals;
    ASSERT_TRUE(LoadGaugeTemplateFile(wxString::FromUTF8(dir.File("capitals.vgt")), capitals));
    EXPECT_EQ(capitals.GetInfo().parameterInfo.uniqueId, wxString("SAE.VSS"));
    EXPECT_EQ(capitals.GetInfo().gaugeType, GaugeTypeAnalogMeter);
    EXPECT_EQ(capitals.GetInfo().rangeMaximum, 0.0) << "a scalar missing inside gauge_info reads 0";
    Gauge rootOnly = Edited();
    ASSERT_TRUE(LoadGaugeTemplateFile(wxString::FromUTF8(dir.File("rootonly.vgt")), rootOnly));
    // Compares the whole gauge: without a gauge_info element nothing of Edited(), such as its
    // title format, may remain.
    EXPECT_EQ(Written(rootOnly), Written(Gauge()));
}

TEST(GaugeTemplateFile, FilesThatAreNoGaugeTemplatesChangeNothing)
{
    testsupport::TempDir dir;
    // This is 100 characters long, so the half kept for truncated.vgt ends one character into the
    // closing tag of gauge_type and leaves every element open.
    const std::string valid = "<virtual_gauge_template><gauge_info><gauge_type>1</gauge_type>"
                              "</gauge_info></virtual_gauge_template>";
    const struct
    {
        const char *name;
        // A std::string, since the garbage begins with a zero byte: a plain character pointer
        // would end there and make that file empty.
        std::string text;
    } files[] = {
        {"truncated.vgt", valid.substr(0, valid.size() / 2)},
        {"garbage.vgt", std::string("\x00\x01LYXF\xff\xfe garbage", 17)},
        {"map.vgt", "<virtual_map_template><map_info/></virtual_map_template>"},
        {"empty.vgt", ""},
    };
    const std::string before = Written(Edited());
    for (const auto &f : files) {
        const std::string path = dir.File(f.name);
        WriteText(path, f.text);
        Gauge gauge = Edited();
        EXPECT_FALSE(LoadGaugeTemplateFile(wxString::FromUTF8(path), gauge)) << f.name;
        EXPECT_EQ(Written(gauge), before) << f.name;
    }
    // Neither a load from a file that was never written nor a save into a folder that doesn't
    // exist may succeed or alter the gauge.
    Gauge gauge = Edited();
    EXPECT_FALSE(LoadGaugeTemplateFile(wxString::FromUTF8(dir.File("missing.vgt")), gauge));
    EXPECT_FALSE(SaveGaugeTemplateFile(wxString::FromUTF8(dir.File("no/such/folder/a.vgt")), gauge));
    EXPECT_EQ(Written(gauge), before);
}

TEST(GaugeTemplateFile, FilterNamesTheTemplatesThenAllFiles)
{
    // Label and pattern alternate between bars, and the string ends in two of them; the exact
    // comparison fixes the order and the ending.
    EXPECT_EQ(GaugeTemplateFileFilter(),
              wxString("Virtual Gauge Templates (*.vgt)|*.vgt|All Files (*.*)|*.*||"));
}
