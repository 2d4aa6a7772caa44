#include "morvextest.h"

#include <tinyxml.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "base/text/pstringconv.h"
#include "morvex/model/quentboard.h"
#include "morvex/quentengine.h"
#include "morvex/model/quentobject.h"
#include "support/displaywait.h"
#include "support/loopwatchdog.h"

namespace morvextest {

bool StartToolkit()
{
    if (!testsupport::WaitForDisplay(30000))
        return false;
    static char name[] = "morvex_tests";
    static char *argv[] = {name, nullptr};
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        wxApp::SetInstance(new wxApp);
        int argc = 1;
        // A failed try would leave its error for a box at the next successful start.
        wxLogNull quiet;
        if (wxEntryStart(argc, argv)) {
            // From here on every test runs under the loop watchdog.
            testsupport::StartLoopWatchdog();
            return true;
        }
    }
    return false;
}

std::string ToText(TiXmlElement *element)
{
    TiXmlPrinter printer;
    element->Accept(&printer);
    return printer.CStr();
}

std::unique_ptr<PXmlPugiXml> Reparse(TiXmlElement *element)
{
    auto xml = std::make_unique<PXmlPugiXml>();
    PStringA text(ToText(element).c_str());
    if (!xml->LoadFromBuffer(text))
        return nullptr;
    return xml;
}

std::string Narrow(const PString &text)
{
    PStringA utf8 = WideToUtf8String(text);
    return std::string(utf8.GetData(), size_t(utf8.GetLength()));
}

QuentObject *FirstObject(Quentboard &board)
{
    QuentObject *layer = board.GetFirstChild();
    return layer ? layer->GetFirstChild() : nullptr;
}

std::unique_ptr<Quentboard> RoundTrip(const QuentObject &object, const std::string &path)
{
    Quentboard board;
    board.GetFirstChild()->AddChild(object.Clone());
    const PString wide(Utf8ToWideString(path.c_str()));
    // A safe save waits for the disk twice or more (the file, its folder, the note); the table
    // tests make many in one turn of the window thread, and a disk busy with other programs
    // makes those waits the machine's time, not window work held up.
    const testsupport::LoopWatchdogPause pause("saves and reads back a dashboard file");
    if (!QuentSaveDashboardFile(&board, wide))
        return nullptr;
    return std::unique_ptr<Quentboard>(QuentLoadDashboardFile(wide));
}

std::unique_ptr<Quentboard> ReadFixture(int typeCode, const std::string &properties,
                                        const std::string &path, const std::string &children)
{
    std::ofstream(path) << "<?xml version=\"1.0\"?><lyx_quent_tree><lyx_quentboard major_version=\"1\" "
                           "minor_version=\"0\"><quentboard_object><quent_object><quent_object_type>1"
                           "</quent_object_type><quent_object_properties><visible>yes</visible>"
                           "</quent_object_properties><quent_object_children>"
                           "<quent_object><quent_object_type>2</quent_object_type><quent_object_properties>"
                           "<visible>yes</visible></quent_object_properties>"
                           "<quent_object_children><quent_object><quent_object_type>"
                        << typeCode << "</quent_object_type><quent_object_properties>" << properties
                        << "</quent_object_properties><quent_object_children>" << children
                        << "</quent_object_children></quent_object></quent_object_children></quent_object>"
                           "</quent_object_children></quent_object></quentboard_object></lyx_quentboard>"
                           "</lyx_quent_tree>";
    return std::unique_ptr<Quentboard>(QuentLoadDashboardFile(PString(Utf8ToWideString(path.c_str()))));
}

} // namespace morvextest
