// The J2534 driver's discovery and loading: the pass-through device list (real passthru.xml
// files), the device choice, the library load and its failures, the factory row.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "j2534support.h"
#include "obdii/interfaces/obdiiinterfacefactory.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiicallbacks.h"

using namespace j2534test;

namespace {

// Script and record of the selection callback: a test sets the answer before the driver runs and
// reads the other fields afterwards.
struct Prompt {
    int calls = 0;
    // Index handed back to the driver: 0 takes the first choice, 1 the second, and -1 stands for a
    // cancelled prompt.
    int answer = 0;
    std::vector<std::string> choices;
    std::string caption;
};

// The callback is a plain function with no context argument, so it reaches its state through this
// function-local static. The object lives for the whole process and would carry one test's answer
// into the next if SetUp did not overwrite it.
Prompt &ThePrompt()
{
    static Prompt prompt;
    return prompt;
}

int AnswerPrompt(const PString &message, const PString &caption, const PArrayString &choices)
{
    Prompt &p = ThePrompt();
    ++p.calls;
    // The recorded caption is the message argument, the sentence put to the user; the callback's
    // own caption argument is ignored.
    p.caption = WideToUtf8String(message.GetData()).c_str();
    (void)caption;
    // Only the latest list is kept, while calls goes on counting across prompts.
    p.choices.clear();
    for (uint32_t i = 0; i < choices.GetCount(); ++i)
        p.choices.push_back(WideToUtf8String(choices.GetAt(i)->GetData()).c_str());
    return p.answer;
}

class J2534DiscoveryTest : public J2534Fixture
{
protected:
    void SetUp() override
    {
        J2534Fixture::SetUp();
        ThePrompt() = Prompt();
        // The cast removes the signature from the compiler's view. If the parameters of
        // AnswerPrompt change, this line still compiles, so they must be kept in step with the way
        // the driver calls this callback.
        instance.GetCallbacks()->SetCallback(kObdiiCallbackAskUserForStringSelection,
                                             reinterpret_cast<ObdiiCallbackFunction>(&AnswerPrompt));
    }

    // One fake per library file, so a test can check the journal of the library it expects to be
    // used.
    FakeJ2534 fake{FAKEJ2534_PATH};
    FakeJ2534 fake0202{FAKEJ2534_V0202_PATH};
};

// With a single usable device the prompt must not appear. The entry gives no Abi argument, and the
// result is the 32-bit layout.
TEST_F(J2534DiscoveryTest, OneDeviceIsTakenWithoutAsking)
{
    WriteUserList(Device0404("Acme", "AcmeLink", "Acme Tools", FAKEJ2534_PATH));
    // An empty path sends the driver through the device list; a path given here names the library
    // directly, as the test for the missing PassThruIoctl does.
    ASSERT_TRUE(driver->SelectJ2534DeviceAndLoadDll(PString()));
    EXPECT_EQ(0, ThePrompt().calls);
    EXPECT_EQ(kJ2534ApiVersion0404, driver->GetJ2534Version());
    EXPECT_EQ(kObdiiJ2534AbiUint32, driver->GetJ2534Abi());
    EXPECT_EQ("AcmeLink", std::string(WideToUtf8String(driver->GetInterfaceDescription()).c_str()));
    EXPECT_TRUE(Traced("Found SAE-J2534-1 device: Acme Tools - AcmeLink"));
    EXPECT_TRUE(Traced("Connecting using J2534 device: AcmeLink"));
    EXPECT_TRUE(Traced("loaded successfully"));
}

TEST_F(J2534DiscoveryTest, Version0404DevicesComeFirstAndTheChoiceSetsTheVersion)
{
    // The 02.02 device is written first on purpose. The choices below show it second, so the order
    // comes from the version and not from the position in the file.
    WriteUserList(Device0202("OldCo", "Old Company", "Box", "OldBox", FAKEJ2534_V0202_PATH) +
                  Device0404("Acme", "AcmeLink", "Acme Tools", FAKEJ2534_PATH));
    // Index 1 is OldBox once the 04.04 device has moved to the front. Version 02.02 below
    // therefore proves that the index is applied to the sorted list.
    ThePrompt().answer = 1;
    ASSERT_TRUE(driver->SelectJ2534DeviceAndLoadDll(PString()));
    ASSERT_EQ(1, ThePrompt().calls);
    EXPECT_EQ((std::vector<std::string>{"AcmeLink", "OldBox (v02.02)"}), ThePrompt().choices);
    EXPECT_EQ("Please select the J2534 device you would like to connect with:", ThePrompt().caption);
    EXPECT_EQ(kJ2534ApiVersion0202, driver->GetJ2534Version());
    EXPECT_TRUE(Traced("Found SAE-J2534 device: Old Company - OldBox"));

    // A 02.02 library has no device open and close: both succeed without a call.
    EXPECT_TRUE(driver->OpenJ2534Device());
    EXPECT_TRUE(driver->ReadJ2534Version());
    EXPECT_TRUE(driver->CloseJ2534Device());
    // The two journal checks belong together: the version query reaches the library although no
    // PassThruOpen was ever sent to it.
    EXPECT_FALSE(fake0202.JournalContains("PassThruOpen"));
    EXPECT_TRUE(fake0202.JournalHas("PassThruReadVersion"));
    EXPECT_TRUE(Traced("SAE-J2534 Device API Version: 02.02"));
}

TEST_F(J2534DiscoveryTest, CancelledChoiceAndEmptyListFailTheOpen)
{
    // No list has been written yet, so this open fails for want of a device, before any prompt.
    EXPECT_EQ(kStatusInterfaceCommFailure, driver->OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_TRUE(Traced("Error: No J2534 devices found!"));
    // Four backslashes in the source are two in the traced text: the trace prints the key path
    // with its separators doubled. Code 2 is ENOENT.
    EXPECT_TRUE(Traced("ERROR: Cannot open 'HKEY_LOCAL_MACHINE\\\\Software\\\\PassThruSupport.04.04' "
                       "key. Error code 2."));

    // Two devices are needed here, because a single one would be taken without asking and could
    // not be cancelled.
    WriteUserList(Device0404("A", "First", "V", FAKEJ2534_PATH) +
                  Device0404("B", "Second", "V", FAKEJ2534_PATH));
    ThePrompt().answer = -1;
    EXPECT_EQ(kStatusInterfaceCommFailure, driver->OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_TRUE(Traced("Error: User cancelled the connection!"));
    // The cancel takes effect before the load, so no library is held and nothing needs to be
    // undone.
    EXPECT_FALSE(driver->IsJ2534LibraryLoaded());
    EXPECT_FALSE(fake.JournalContains("PassThruOpen"));
}

TEST_F(J2534DiscoveryTest, DriverPathBypassesTheDeviceList)
{
    // The list is made unreadable so that any attempt to parse it would leave a trace; the last
    // check relies on that trace being absent.
    WriteSystemList("this is not xml");
    UseDriverPath(FAKEJ2534_PATH);
    fake.AddEcu(kFakeJ2534BusCan11, 0x7E8, 0);
    ASSERT_EQ(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500));
    EXPECT_EQ(kJ2534ApiVersion0404, driver->GetJ2534Version());
    // The description comes from a device entry. With a driver path there is no entry, and it
    // stays empty.
    EXPECT_TRUE(driver->GetInterfaceDescription().IsEmpty());
    EXPECT_FALSE(Traced("passthru.xml document"));
}

TEST_F(J2534DiscoveryTest, BadEntriesAreTracedAndSkipped)
{
    // The user's file is broken; the system's holds one good device among broken ones.
    std::filesystem::create_directories(File("config/brevik"));
    // The document is cut off inside a tag. The driver has to trace it and still go on to the
    // system's list.
    ASSERT_TRUE(testsupport::WriteFileBytes(File("config/brevik/passthru.xml"), "<passthru><key"));
    // This entry has a library but no Name value, and the next one a Name but no library; each
    // lacks one value that a usable device needs.
    const std::string noName = "  <key path=\"Software\\PassThruSupport.04.04\\NoName\">\n"
                               "    <value name=\"FunctionLibrary\">/x.so</value>\n"
                               "    <value name=\"Vendor\">V</value>\n  </key>\n";
    const std::string noLibrary = "  <key path=\"Software\\PassThruSupport.04.04\\NoLib\">\n"
                                  "    <value name=\"Name\">N</value>\n  </key>\n";
    // Of the four entries, NoName, NoLib and BadAbi drop out and only Good remains. Its Abi is
    // written in capitals, while another test uses lower case, so both spellings must be accepted.
    WriteSystemList(DeviceList(noName + noLibrary +
                               Device0404("BadAbi", "Odd", "V", FAKEJ2534_PATH, "int64") +
                               Device0404("Good", "GoodOne", "V", FAKEJ2534_ULONG_PATH, "ULONG")));
    ASSERT_TRUE(driver->SelectJ2534DeviceAndLoadDll(PString()));
    // No prompt means exactly one device survived; a bad entry that slipped through would make it
    // two.
    EXPECT_EQ(0, ThePrompt().calls);
    EXPECT_EQ(kObdiiJ2534AbiUlong, driver->GetJ2534Abi());
    EXPECT_TRUE(Traced("it is not a passthru.xml document"));
    EXPECT_TRUE(Traced("ERROR: Cannot query HKEY_LOCAL_MACHINE\\\\Software\\\\PassThruSupport.04.04\\\\"
                       "NoName\\\\Name key. Error code 2."));
    EXPECT_TRUE(Traced("NoLib\\\\FunctionLibrary key. Error code 2."));
    EXPECT_TRUE(Traced("Unknown Abi value 'int64'"));
}

TEST_F(J2534DiscoveryTest, TheUsersKeyHoldsOverTheSystemsOne)
{
    // The two lists spell the shared key as Same and same, so the match must ignore case. Only the
    // user's entry asks for the ulong layout, which lets the Abi check tell whose entry was
    // loaded.
    WriteUserList(Device0404("Same", "Mine", "V", FAKEJ2534_ULONG_PATH, "ulong"));
    WriteSystemList(DeviceList(Device0404("same", "Theirs", "V", FAKEJ2534_PATH) +
                               Device0404("Other", "Extra", "V", FAKEJ2534_PATH)));
    ThePrompt().answer = 0;
    ASSERT_TRUE(driver->SelectJ2534DeviceAndLoadDll(PString()));
    // Theirs is missing because its key is taken, yet Extra is still offered: the lists are merged
    // key by key, and the user's file does not replace the system's as a whole.
    EXPECT_EQ((std::vector<std::string>{"Mine", "Extra"}), ThePrompt().choices);
    EXPECT_EQ(kObdiiJ2534AbiUlong, driver->GetJ2534Abi());
}

TEST(J2534RegistryTest, KeysSubkeysAndValues)
{
    testsupport::TempDir dir;
    // The second key path starts and ends with a backslash, and the lookups below use neither, so
    // loading has to normalise paths. Its 300-character Name serves the length check.
    ASSERT_TRUE(testsupport::WriteFileBytes(
        dir.File("a.xml"),
        DeviceList(Device0202("V1", "Vendor One", "D1", "Dev", "/lib/one.so") +
                   "  <key path=\"\\Software\\PassThruSupport\\V2\\Devices\\D2\\\">\n"
                   "    <value name=\"Name\">" + std::string(300, 'n') + "</value>\n  </key>\n")));
    ObdiiJ2534Registry registry;
    ASSERT_TRUE(registry.LoadFile(Utf8ToWideString(dir.File("a.xml").c_str())));
    // Calls return 0 or an errno number. Lower case finds the key although the file spells it in
    // mixed case.
    EXPECT_EQ(0u, registry.OpenKey(u"software\\passthrusupport"));
    // No entry has this exact path; it exists only as the parent of D2, and parents must open too.
    EXPECT_EQ(0u, registry.OpenKey(u"Software\\PassThruSupport\\V2\\Devices"));
    EXPECT_EQ(static_cast<uint32_t>(ENOENT), registry.OpenKey(u"Software\\PassThruSupport\\V3"));
    PString name;
    // Enumeration gives direct children only, each once, however deep the entries below them go.
    // The caller counts up from 0 until ENOENT, here at index 2.
    EXPECT_EQ(0u, registry.EnumKey(u"Software\\PassThruSupport", 0, name));
    EXPECT_EQ(PString(u"V1"), name);
    EXPECT_EQ(0u, registry.EnumKey(u"Software\\PassThruSupport", 1, name));
    EXPECT_EQ(PString(u"V2"), name);
    EXPECT_EQ(static_cast<uint32_t>(ENOENT), registry.EnumKey(u"Software\\PassThruSupport", 2, name));
    PString value;
    EXPECT_EQ(0u, registry.QueryValue(u"Software\\PassThruSupport\\V1\\Devices\\D1",
                                      u"functionlibrary", 260, value));
    EXPECT_EQ(PString(u"/lib/one.so"), value);
    // A value longer than the caller's buffer is refused, as the registry refuses it.
    EXPECT_EQ(static_cast<uint32_t>(ERANGE),
              registry.QueryValue(u"Software\\PassThruSupport\\V2\\Devices\\D2", u"Name", 256, value));
    // The V1 key exists, as the enumeration showed, but a missing value gives the same code as a
    // missing key.
    EXPECT_EQ(static_cast<uint32_t>(ENOENT),
              registry.QueryValue(u"Software\\PassThruSupport\\V1", u"Vendor", 256, value));
    // A missing file is no error.
    EXPECT_TRUE(registry.LoadFile(Utf8ToWideString(dir.File("none.xml").c_str())));
}

TEST_F(J2534DiscoveryTest, LoadErrorsGiveTheLoadersText)
{
    ASSERT_TRUE(testsupport::WriteFileBytes(File("text.so"), "not a library"));
    // Four different ways to fail: a relative path, a file that does not exist, a directory, and a
    // file that is no library.
    const std::string cases[] = {"relative/lib.so", File("missing.so"), Dir(), File("text.so")};
    for (const std::string &path : cases) {
        SCOPED_TRACE(path);
        // Without this, the loader line of the previous path would satisfy the check for the
        // current one.
        TraceLines().clear();
        EXPECT_FALSE(driver->LoadJ2534DllWin32(Utf8ToWideString(path.c_str())));
        EXPECT_TRUE(Traced("ERROR: Cannot load SAE-J2534 library: " + path + ". Error code "));
        EXPECT_TRUE(Traced("Loader: "));
        // Each path starts from a clean driver state, so one failure cannot influence the next.
        driver->ResetJ2534State();
    }
    // Through OpenConnection the same load failure comes out as a plain communication failure.
    UseDriverPath("relative/lib.so");
    EXPECT_EQ(kStatusInterfaceCommFailure, driver->OpenConnection(ObdiiProtocol::ALL_OBDII));
}

TEST_F(J2534DiscoveryTest, LibraryWithoutIoctlFailsTheLoadNamingIt)
{
    FakeJ2534 noIoctl(FAKEJ2534_NOIOCTL_PATH);
    EXPECT_FALSE(driver->SelectJ2534DeviceAndLoadDll(Utf8ToWideString(FAKEJ2534_NOIOCTL_PATH)));
    EXPECT_TRUE(Traced("ERROR: Cannot find PassThruIoctl function in SAE-J2534 library: " +
                       std::string(FAKEJ2534_NOIOCTL_PATH)));
    // One line only: PassThruIoctl is the single function reported as missing.
    EXPECT_EQ(1u, CountTraced("ERROR: Cannot find"));
    // The library stays loaded until the state is reset.
    EXPECT_TRUE(driver->IsJ2534LibraryLoaded());
    driver->ResetJ2534State();
    EXPECT_FALSE(driver->IsJ2534LibraryLoaded());
}

TEST_F(J2534DiscoveryTest, VerbosePrintingSetsTheLibrarysDebugVariable)
{
    // The environment belongs to the whole process, so the variable is removed both before and
    // after the test.
    unsetenv("DTDLLDEBUG");
    ASSERT_TRUE(driver->LoadJ2534DllWin32(Utf8ToWideString(FAKEJ2534_PATH)));
    EXPECT_EQ(nullptr, getenv("DTDLLDEBUG"));
    // The switch alone changes nothing in the environment; the variable is set during a load,
    // hence the second load.
    SetObdiiVerbosePrintEnabled(true);
    ASSERT_TRUE(driver->LoadJ2534DllWin32(Utf8ToWideString(FAKEJ2534_PATH)));
    ASSERT_NE(nullptr, getenv("DTDLLDEBUG"));
    EXPECT_STREQ("ENABLE", getenv("DTDLLDEBUG"));
    unsetenv("DTDLLDEBUG");
}

TEST(J2534FactoryTest, TheTypeNameMakesAPortlessDriver)
{
    ObdiiInstance instance;
    ObdiiInterface *out = nullptr;
    // The type name is matched in lower case and the port argument is empty, which this driver
    // accepts because it has no data port.
    ASSERT_EQ(kStatusSuccess, CreateObdiiInterface(u"j2534", u"Pass-through", u"", &instance, out));
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(kObdiiInterfaceTypeJ2534, out->GetInterfaceType());
    EXPECT_EQ(PString(u"J2534"), out->GetInterfaceName());
    EXPECT_EQ(nullptr, out->GetDataPort());
    EXPECT_EQ(&instance, out->GetInstance());
    // The caller owns the created interface. It keeps a pointer to the instance, so it is deleted
    // while the instance is still alive.
    delete out;
}

TEST(J2534TextsTest, ErrorAndProtocolTexts)
{
    EXPECT_EQ(PString(u"Function call successful."), ObdiiInterfaceJ2534::GetJ2534ErrorText(0));
    // 26 is the highest code here with a text of its own; 27 and the negative code must both reach
    // the fallback and not index past a table.
    EXPECT_EQ(PString(u"Device ID invalid."), ObdiiInterfaceJ2534::GetJ2534ErrorText(26));
    EXPECT_EQ(PString(u"Unknown return value status code."),
              ObdiiInterfaceJ2534::GetJ2534ErrorText(27));
    EXPECT_EQ(PString(u"Unknown return value status code."),
              ObdiiInterfaceJ2534::GetJ2534ErrorText(-1));
    // Only the beginning is compared, because this text continues with advice for individual
    // functions.
    EXPECT_TRUE(ObdiiInterfaceJ2534::GetJ2534ErrorText(9).StartsWith(u"Timeout.\nPassThruReadMsg:"));
    EXPECT_EQ(PString(u"ISO15765"), ObdiiInterfaceJ2534::GetJ2534ProtocolName(6));
    EXPECT_EQ(PString(u"SW_CAN_PS"), ObdiiInterfaceJ2534::GetJ2534ProtocolName(0x8008));
    EXPECT_EQ(PString(u"GM_UART_PS"), ObdiiInterfaceJ2534::GetJ2534ProtocolName(0x8009));
    EXPECT_EQ(PString(u"UNKNOWN"), ObdiiInterfaceJ2534::GetJ2534ProtocolName(11));
}

} // namespace
