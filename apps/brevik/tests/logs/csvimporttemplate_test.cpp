// CSV import templates: a hand-written plain file, saved and reloaded ones, and the refused
// documents, which leave the layout as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/text/pstringconv.h"
#include "brevik/logs/csvimporttemplate.h"
#include "support/tempdir.h"

namespace {

std::string FixturePath(const char *name)
{
    // The compiler sets __FILE__ from the path it was given, so it can be relative, and a test run
    // from another directory would then not find the fixtures.
    std::filesystem::path source(__FILE__);
    // A relative path is taken from two levels above BREVIK_SHARE_DIR: with /r/a/share it is
    // joined to /r. A trailing slash on the macro would use up one of the two steps.
    if (source.is_relative())
        source = std::filesystem::path(BREVIK_SHARE_DIR).parent_path().parent_path() / source;
    return (source.parent_path() / "fixtures" / name).lexically_normal().string();
}

PString P(const std::string &utf8) { return Utf8ToWideString(utf8.c_str()); }

// Every column starts with kind 7 and an id of its own (OLD.A, OLD.B, OLD.C for three), so a check
// can tell a kept column from an overwritten one and from one that took its neighbour's value.
CsvColumnLayout Layout(size_t columns)
{
    CsvColumnLayout layout;
    for (size_t i = 0; i < columns; ++i)
        layout.push_back({7, PString(u"OLD.") + PString(std::u16string(1, char16_t(u'A' + i)).c_str())});
    return layout;
}

// The checks are EXPECTs, so a wrong column does not stop the ones after it from being reported.
void ExpectColumn(const CsvColumnInfo &column, uint32_t kind, const char16_t *pid)
{
    EXPECT_EQ(column.kind, kind);
    EXPECT_EQ(column.pid, PString(pid));
}

} // namespace

TEST(CsvImportTemplate, AppliesHandWrittenFileChildByChild)
{
    CsvColumnLayout layout = Layout(5);
    ASSERT_TRUE(LoadCsvImportTemplate(P(FixturePath("handwritten.csvit")), layout));
    ASSERT_EQ(layout.size(), 5u);
    // A child replaces the id as well as the kind: the empty id here has overwritten OLD.A.
    ExpectColumn(layout[0], 2, u"");
    ExpectColumn(layout[1], 4, u"SAE.RPM");
    ExpectColumn(layout[2], 0, u"SAE.VSS");
    ExpectColumn(layout[3], 5, u"");
    ExpectColumn(layout[4], 7, u"OLD.E"); // no child: kept

    // More children than columns: the first ones apply.
    CsvColumnLayout two = Layout(2);
    ASSERT_TRUE(LoadCsvImportTemplate(P(FixturePath("handwritten.csvit")), two));
    // The surplus children must not lengthen the caller's layout.
    ASSERT_EQ(two.size(), 2u);
    ExpectColumn(two[1], 4, u"SAE.RPM");
}

TEST(CsvImportTemplate, SavedTemplateReadsBackInEveryColumn)
{
    testsupport::TempDir folder;
    const PString path = P(folder.File("layout.csvit"));
    // The ids hold what XML can spoil: markup characters, a letter outside ASCII, and tab, LF and
    // CR, which a parser turns into spaces in an attribute value unless they are written as
    // character references.
    const CsvColumnLayout saved{{1, u""},  {4, u"SAE.RPM"}, {8, u"CALC.Ümlaut <&\">"}, {0, u""},
                                {5, u"SAE.VSS"}, {9, u""}, {10, u""}, {11, u""},
                                {6, u"TAB\tLF\nCR\rEND"}};
    ASSERT_TRUE(SaveCsvImportTemplate(path, saved));
    // The file is the enciphered container, not plain XML.
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File("layout.csvit")).find("column_info"),
              std::string::npos);

    // Three columns against nine saved ones: the load succeeds and fills just these three.
    CsvColumnLayout three = Layout(3);
    ASSERT_TRUE(LoadCsvImportTemplate(path, three));
    ExpectColumn(three[0], 1, u"");
    ExpectColumn(three[1], 4, u"SAE.RPM");
    ExpectColumn(three[2], 8, u"CALC.Ümlaut <&\">");

    // The time kinds and ids with tabs and line ends read back as saved.
    CsvColumnLayout all = Layout(saved.size());
    ASSERT_TRUE(LoadCsvImportTemplate(path, all));
    for (size_t i = 0; i < saved.size(); ++i)
        ExpectColumn(all[i], saved[i].kind, saved[i].pid.GetData());

    // An empty layout saves and loads as a template without columns.
    ASSERT_TRUE(SaveCsvImportTemplate(path, {}));
    // The file now has no columns, so the load must succeed and still leave both columns alone.
    CsvColumnLayout untouched = Layout(2);
    ASSERT_TRUE(LoadCsvImportTemplate(path, untouched));
    ExpectColumn(untouched[0], 7, u"OLD.A");

    // A save into a folder that does not exist fails.
    EXPECT_FALSE(SaveCsvImportTemplate(P(folder.File("missing/layout.csvit")), saved));
}

TEST(CsvImportTemplate, RefusedDocumentsLeaveTheLayoutAsItWas)
{
    struct Case {
        const char *name;
        const char *xml;
        bool accepted;
    };
    const Case cases[] = {
        {"revision 2", "<log_file_csv_import_template revision=\"2\"><column_info><item type=\"1\"/></column_info></log_file_csv_import_template>", false},
        {"no revision", "<log_file_csv_import_template><column_info><item type=\"1\"/></column_info></log_file_csv_import_template>", false},
        {"other root", "<log_file_csv_export_template revision=\"1\"><column_info><item type=\"1\"/></column_info></log_file_csv_export_template>", false},
        {"type 99", "<log_file_csv_import_template revision=\"1\"><column_info><item type=\"1\"/><item type=\"99\"/></column_info></log_file_csv_import_template>", false},
        {"negative type", "<log_file_csv_import_template revision=\"1\"><column_info><item type=\"-1\"/></column_info></log_file_csv_import_template>", false},
        {"malformed", "<log_file_csv_import_template revision=\"1\"><column_info><item type=\"1\"", false},
        {"not xml", "\x01\x02garbage", false},
        {"empty", "", false},
        // No column_info, or one without children, is a template that changes nothing.
        {"no column info", "<log_file_csv_import_template revision=\"1\"/>", true},
        {"empty column info", "<log_file_csv_import_template revision=\"1\"><column_info/></log_file_csv_import_template>", true},
        // Text without digits reads kind 0.
        {"type text", "<log_file_csv_import_template revision=\"1\"><column_info><item type=\"abc\" pid=\"X\"/></column_info></log_file_csv_import_template>", true},
    };
    for (const Case &c : cases) {
        CsvColumnLayout layout = Layout(2);
        EXPECT_EQ(LoadCsvImportTemplateFromBuffer(PStringA(c.xml), layout), c.accepted) << c.name;
        // The one accepted document that changes a column is picked out by its label, so renaming
        // it in the table sends it to the unchanged checks below, where it fails. It has one item
        // for two columns, hence the second keeps OLD.B.
        if (std::string(c.name) == "type text") {
            ExpectColumn(layout[0], 0, u"X");
            ExpectColumn(layout[1], 7, u"OLD.B");
            continue;
        }
        // For "type 99" this shows that a refusal is all or nothing: its first item is valid, yet
        // column 0 must still be OLD.A, so no column may be written before all items have passed.
        ExpectColumn(layout[0], 7, u"OLD.A");
        ExpectColumn(layout[1], 7, u"OLD.B");
    }
    testsupport::TempDir folder;
    CsvColumnLayout layout = Layout(1);
    EXPECT_FALSE(LoadCsvImportTemplate(P(folder.File("missing.csvit")), layout));
    // A path that names a folder is refused like a missing file. Both calls share one layout, so
    // the check after them covers both.
    EXPECT_FALSE(LoadCsvImportTemplate(P(folder.Path()), layout));
    ExpectColumn(layout[0], 7, u"OLD.A");
}
