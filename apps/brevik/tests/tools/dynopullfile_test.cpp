// The ".dyn" pull file on a real disk: what a save writes and a load gives back, plain XML files
// written by hand, and files that are not pull files at all.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <wx/string.h>

#include "brevik/tools/dynopullfile.h"
#include "support/tempdir.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Builds one road speed sample from a speed in mph and a time stamp. The metric value and both
// texts are derived from the same speed, so 10 mph gives 16.09344 with the texts "10.0" and
// "16.1". m_type is left as the constructor set it.
ObdiiPidValue Sample(double mph, uint32_t stamp)
{
    ObdiiPidValue value;
    value.m_uniqueId = u"SAE.VSS";
    // Set on purpose although the file doesn't carry it: the round trip expects this field to come
    // back empty.
    value.m_dataId = u"not stored";
    value.m_englishValue = mph;
    value.m_metricValue = mph * 1.609344;
    value.m_englishText = PString::Format(u"%.1f", mph);
    value.m_metricText = PString::Format(u"%.1f", mph * 1.609344);
    value.m_timestamp = stamp;
    return value;
}

DynoPullSpecs Specs()
{
    DynoPullSpecs specs;
    specs.dynoTime = 1700000000;
    specs.unitSystem = 1;
    specs.tireWidth = u"245";
    specs.tireRatio = u"45";
    specs.rimDiameter = u"17";
    specs.tireDiameter = u"25.681";
    specs.finalDriveRatio = u"3.55";
    // The unit and the fraction are part of the text, which has to come back unchanged rather than
    // as a parsed number.
    specs.vehicleMassPounds = u"3000.5 lbs";
    return specs;
}

// Turns a UTF-8 path into the program's string type. Callers take c_str() of the temporary inside
// the call itself, where it lives until the call has returned.
PString Wide(const std::string &path)
{
    return PString(wxString::FromUTF8(path));
}

TEST(DynoPullFileTest, ASavedPullLoadsBackWithItsSamplesAndSpecs)
{
    TempDir dir;
    const std::string path = dir.File("pull.dyn");
    DynoFramePidArray samples;
    // Fifty speeds from 1.0 to 68.13 mph, stamped 100 to 2550 in steps of 50, so samples that are
    // swapped or dropped can't compare equal.
    for (uint32_t i = 0; i < 50; ++i)
        samples.Add(Sample(1.0 + i * 1.37, 100 + 50 * i));
    ASSERT_TRUE(DynoPullFile::Save(Wide(path).c_str(), samples, Specs()));
    // Written in the enciphered container, not as readable XML.
    const std::string bytes = ReadFileBytes(path);
    // Has to come first: a search in an empty string finds nothing either, and the next check
    // would pass without a file.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("dyno_data_sample_item"), std::string::npos);

    DynoFramePidArray loaded;
    // A leftover sample that the load must replace. If Load appended, the count below would be 51
    // instead of 50.
    loaded.Add(Sample(99, 1));
    DynoPullSpecs specs;
    ASSERT_EQ(DynoPullFile::Load(Wide(path).c_str(), loaded, specs), DynoPullFile::kLoaded);
    ASSERT_EQ(loaded.GetCount(), samples.GetCount());
    for (size_t i = 0; i < samples.GetCount(); ++i) {
        EXPECT_EQ(loaded[i].m_uniqueId, samples[i].m_uniqueId);
        EXPECT_EQ(loaded[i].m_type, samples[i].m_type);
        // The numbers go through decimal text, so they are compared with a tolerance: 2.37 mph is
        // 3.81414528 km/h, which six decimals hold as 3.814145. The texts and stamps must match
        // exactly.
        EXPECT_NEAR(loaded[i].m_englishValue, samples[i].m_englishValue, 1e-6);
        EXPECT_NEAR(loaded[i].m_metricValue, samples[i].m_metricValue, 1e-6);
        EXPECT_EQ(loaded[i].m_englishText, samples[i].m_englishText);
        EXPECT_EQ(loaded[i].m_metricText, samples[i].m_metricText);
        EXPECT_EQ(loaded[i].m_timestamp, samples[i].m_timestamp);
        EXPECT_TRUE(loaded[i].m_dataId.IsEmpty());
    }
    const DynoPullSpecs want = Specs();
    EXPECT_EQ(specs.dynoTime, want.dynoTime);
    EXPECT_EQ(specs.unitSystem, want.unitSystem);
    EXPECT_EQ(specs.tireWidth, want.tireWidth);
    EXPECT_EQ(specs.tireRatio, want.tireRatio);
    EXPECT_EQ(specs.rimDiameter, want.rimDiameter);
    EXPECT_EQ(specs.tireDiameter, want.tireDiameter);
    EXPECT_EQ(specs.finalDriveRatio, want.finalDriveRatio);
    EXPECT_EQ(specs.vehicleMassPounds, want.vehicleMassPounds);

    // An empty pull keeps its (empty) sample list.
    ASSERT_TRUE(DynoPullFile::Save(Wide(path).c_str(), DynoFramePidArray(), Specs()));
    ASSERT_EQ(DynoPullFile::Load(Wide(path).c_str(), loaded, specs), DynoPullFile::kLoaded);
    // The array still held the fifty samples of the first load, so this also shows that an empty
    // pull clears it.
    EXPECT_TRUE(loaded.IsEmpty());
}

TEST(DynoPullFileTest, AHandWrittenPlainFileLoadsEverySampleElementAndMissingSpecsReadEmpty)
{
    TempDir dir;
    const std::string path = dir.File("hand.dyn");
    ASSERT_TRUE(WriteFileBytes(path,
                               "<?xml version=\"1.0\"?>\n"
                               "<BrevikPro_Dyno_Pull>\n"
                               " <dyno_data_samples>\n"
                               "  <!-- a comment first -->\n"
                               "  <dyno_data_sample_item><unique_id>SAE.VSS</unique_id>"
                               "<pid_value_type>1</pid_value_type><english_value>10.5</english_value>"
                               "<metric_value>16.9</metric_value><time_stamp>150</time_stamp>"
                               "</dyno_data_sample_item>\n"
                               "  <!-- another between -->\n"
                               "  <sample><unique_id>SAE.VSS</unique_id><english_value>12abc</english_value>"
                               "<metric_value>x</metric_value><time_stamp>lots</time_stamp></sample>\n"
                               "  text between\n"
                               "  <other/>\n"
                               " </dyno_data_samples>\n"
                               "</BrevikPro_Dyno_Pull>\n"));
    DynoFramePidArray samples;
    // Filled beforehand, so that the checks at the end prove Load resets specs the file doesn't
    // have.
    DynoPullSpecs specs = Specs();
    ASSERT_EQ(DynoPullFile::Load(Wide(path).c_str(), samples, specs), DynoPullFile::kLoaded);
    // Each element under dyno_data_samples counts as a sample whatever its name:
    // dyno_data_sample_item, sample and other. The comments and the loose text are skipped.
    ASSERT_EQ(samples.GetCount(), 3u);
    EXPECT_DOUBLE_EQ(samples[0].m_englishValue, 10.5);
    EXPECT_EQ(samples[0].m_timestamp, 150u);
    // A number is read as far as its digits go, so "12abc" gives 12, while "x" and "lots" give 0.
    // The missing pid_value_type reads as 0 too.
    EXPECT_DOUBLE_EQ(samples[1].m_englishValue, 12);
    EXPECT_DOUBLE_EQ(samples[1].m_metricValue, 0);
    EXPECT_EQ(samples[1].m_timestamp, 0u);
    EXPECT_EQ(samples[1].m_type, 0u);
    // The childless element still yields a sample, with empty fields.
    EXPECT_TRUE(samples[2].m_uniqueId.IsEmpty());
    // No specs block: English, time 0, empty texts.
    EXPECT_EQ(specs.unitSystem, 0u);
    EXPECT_EQ(specs.dynoTime, 0u);
    EXPECT_TRUE(specs.tireWidth.IsEmpty());
    EXPECT_TRUE(specs.vehicleMassPounds.IsEmpty());
}

// A load that fails must leave the caller's samples and specs as they were, so a bad file can't
// wipe a pull already in memory.
TEST(DynoPullFileTest, FilesThatAreNotPullFilesChangeNothing)
{
    TempDir dir;
    const struct {
        const char *name;
        // A std::string rather than a plain pointer, because the garbage case contains a zero byte
        // and needs its explicit length.
        std::string bytes;
        DynoPullFile::LoadResult result;
    } cases[] = {
        {"text.dyn", "this is not XML at all", DynoPullFile::kUnreadable},
        {"empty.dyn", "", DynoPullFile::kUnreadable},
        {"garbage.dyn", std::string("\x01\x02\x03\x04\xff\xfe\x00\x10garbage container", 26),
         DynoPullFile::kUnreadable},
        {"truncated.dyn", "<?xml version=\"1.0\"?><brevikpro_dyno_pull><dyno_data_samples>",
         DynoPullFile::kUnreadable},
        {"root.dyn", "<?xml version=\"1.0\"?><brevikpro_configuration_file/>", DynoPullFile::kNotAPullFile},
        {"noroot.dyn", "<?xml version=\"1.0\"?><!-- nothing -->", DynoPullFile::kUnreadable},
    };
    for (const auto &c : cases) {
        const std::string path = dir.File(c.name);
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        DynoFramePidArray samples;
        // Recognisable contents for the checks after the load: one sample stamped 7, and specs
        // with tire width 245.
        samples.Add(Sample(42, 7));
        DynoPullSpecs specs = Specs();
        const DynoPullFile::LoadResult result = DynoPullFile::Load(Wide(path).c_str(), samples, specs);
        EXPECT_NE(result, DynoPullFile::kLoaded) << c.name;
        // Only the well-formed file with a foreign root is held to its exact result. For the
        // others any result but kLoaded passes.
        if (c.result == DynoPullFile::kNotAPullFile) {
            EXPECT_EQ(result, c.result) << c.name;
        }
        // Stops here if the count is wrong, since the next check indexes the first sample.
        ASSERT_EQ(samples.GetCount(), 1u) << c.name;
        EXPECT_EQ(samples[0].m_timestamp, 7u);
        EXPECT_EQ(specs.tireWidth, u"245");
    }
    DynoFramePidArray samples;
    DynoPullSpecs specs;
    EXPECT_EQ(DynoPullFile::Load(Wide(dir.File("missing.dyn")).c_str(), samples, specs), DynoPullFile::kUnreadable);
    // Save reports a missing parent folder by returning false.
    EXPECT_FALSE(DynoPullFile::Save(Wide(dir.File("no/such/folder/x.dyn")).c_str(), samples, specs));
}

} // namespace
