// Every example script of the script API reference runs through the real script engine and gives
// the result the reference states: script-parameter examples as the script editor's test shows
// them, reference-parameter examples as the value they leave on a parameter with the stated reply.
#include "scripttestsupport.h"

#include "obdii/pids/obdiipid.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>

#ifndef BREVIK_SCRIPTAPI_BOOK_DIR
#error BREVIK_SCRIPTAPI_BOOK_DIR must name the folder of the script API reference pages
#endif

namespace {

using namespace scripttest;

struct Example
{
    std::string page;
    std::string kind; // "script" or "conversion"
    std::string source;
    std::string result;
    std::vector<uint8_t> reply; // conversion examples
};

std::string Unescape(std::string text)
{
    const std::pair<const char *, const char *> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#x27;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto &entity : entities) {
        const std::string from = entity.first;
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, from.size(), entity.second);
    }
    return text;
}

// The text between open and the next close at or after from; from moves past close.
bool Between(const std::string &text, const std::string &open, const std::string &close,
             size_t &from, std::string &out)
{
    const size_t start = text.find(open, from);
    if (start == std::string::npos)
        return false;
    const size_t end = text.find(close, start + open.size());
    if (end == std::string::npos)
        return false;
    out = text.substr(start + open.size(), end - start - open.size());
    from = end + close.size();
    return true;
}

std::vector<uint8_t> ParseBytes(const std::string &text)
{
    std::vector<uint8_t> bytes;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte)
        bytes.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
    return bytes;
}

std::vector<Example> ReadExamples()
{
    std::vector<Example> examples;
    DIR *dir = opendir(BREVIK_SCRIPTAPI_BOOK_DIR);
    if (!dir)
        return examples;
    std::vector<std::string> pages;
    while (dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0)
            pages.push_back(name);
    }
    closedir(dir);
    std::sort(pages.begin(), pages.end());
    for (const std::string &page : pages) {
        std::ifstream file(std::string(BREVIK_SCRIPTAPI_BOOK_DIR) + "/" + page);
        std::stringstream text;
        text << file.rdbuf();
        const std::string html = text.str();
        for (const char *kind : {"script", "conversion"}) {
            size_t at = 0;
            const std::string open = std::string("<pre class=\"") + kind + "\">";
            for (;;) {
                Example example{page, kind, "", "", {}};
                const size_t before = at;
                if (!Between(html, open, "</pre>", at, example.source))
                    break;
                if (example.kind == "conversion") {
                    // The reply bytes are stated just before the script.
                    const size_t bytes = html.rfind("<code class=\"bytes\">", at);
                    size_t from = bytes == std::string::npos || bytes < before ? at : bytes;
                    std::string stated;
                    if (from != at && Between(html, "<code class=\"bytes\">", "</code>", from, stated))
                        example.reply = ParseBytes(stated);
                }
                size_t resultAt = at;
                Between(html, "<pre class=\"result\">", "</pre>", resultAt, example.result);
                example.source = Unescape(example.source);
                example.result = Unescape(example.result);
                examples.push_back(example);
            }
        }
    }
    return examples;
}

std::string Text(const ObdiiPidValue &value, bool english)
{
    if (!value.IsNumber())
        return Narrow(english ? value.m_englishText : value.m_metricText);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", english ? value.m_englishValue : value.m_metricValue);
    return buffer;
}

class ScriptApiExamplesTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The values the reference's examples are stated for.
        Answer(2, "SAE.RPM", 3000);
        Answer(3, "SAE.RPM", 3000);
        Answer(2, "SAE.VSS", 62.1371);
        Answer(3, "SAE.VSS", 100);
        Answer(2, "SAE.ECT", 194);
        Answer(3, "SAE.ECT", 90);
    }

    // What the script editor's Test Script shows for the script.
    std::string TestScript(const std::string &source)
    {
        auto pid = MakeScript(source, "USER.EXAMPLE");
        PString text;
        const ObdiiStatus status = pid->TestPidScript(text);
        EXPECT_EQ(kStatusSuccess, status) << Narrow(text);
        return Narrow(text);
    }

    // The value a reference parameter answered by the engine module holds after its conversion
    // script ran on the reply.
    std::string Convert(const std::string &source, const std::vector<uint8_t> &reply)
    {
        instance.GetPidList()->Clear();
        auto owned = std::make_unique<ObdiiPid>(&instance);
        ObdiiPid *pid = owned.get();
        pid->SetUniqueId(u"SAE.EXAMPLE");
        pid->SetDataType(kObdiiDataTypeUnm);
        pid->SetBitLength(static_cast<uint32_t>(reply.size() * 8));
        pid->SetConversionScript(Wide(source));
        ObdiiRawValue raw;
        raw.Set(static_cast<uint8_t>(reply.size()), reply.data(),
                static_cast<uint32_t>(reply.size() * 8), ObdiiRawValue::kByteOrderBigEndian);
        pid->SetRawValue(raw);
        pid->AddValidEcuWithRawValue(0x7E8, raw);
        instance.GetPidList()->Add(owned.release());
        ObdiiStatus status = pid->CompileScripts();
        if (status == kStatusSuccess)
            status = pid->ScaleValue();
        return "English = " + Text(pid->GetValue(), true) + "\nMetric = " +
               Text(pid->GetValue(), false) + "\nStatus = " + std::to_string(status);
    }
};

TEST_F(ScriptApiExamplesTest, EveryExampleGivesItsStatedResult)
{
    const std::vector<Example> examples = ReadExamples();
    // Both worlds have examples on several pages.
    ASSERT_GE(examples.size(), 10u);
    size_t conversions = 0;
    for (const Example &example : examples) {
        SCOPED_TRACE(example.page + ":\n" + example.source);
        ASSERT_FALSE(example.result.empty()) << "an example without its stated result";
        if (example.kind == "script") {
            EXPECT_EQ(example.result, TestScript(example.source));
            continue;
        }
        ++conversions;
        ASSERT_FALSE(example.reply.empty()) << "a conversion example without its reply bytes";
        EXPECT_EQ(example.result, Convert(example.source, example.reply));
    }
    EXPECT_GE(conversions, 4u);
}

} // namespace
