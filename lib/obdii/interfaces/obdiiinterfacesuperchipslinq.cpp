// The Linq message protocol of the Superchips driver: sending, reading and waiting for messages,
// their names and descriptions, and the automatic handling of texts, prompts and errors.
#include "base/core/pclock.h"
#include "base/ports/pdataport.h"
#include "obdii/interfaces/linqmessageenum.h"
#include "obdii/interfaces/obdiiclockstopwatch.h"
#include "obdii/interfaces/obdiiinterfacesuperchips.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

constexpr uint32_t kFirstByteGraceMs = 50;
constexpr uint16_t kNoAnswer = 0xFFFF;

enum class ReadState { Start, Index, Type, Value1, Value2, Length, Payload, End, Check };

} // namespace

bool ObdiiInterfaceSuperchips::SendLinqMessage(uint8_t type, uint16_t value1, uint16_t value2,
                                               const uint8_t *payload, uint16_t payloadLength,
                                               bool flushFirst)
{
    PDataPort *port = GetDataPort();
    if (!port)
        return false;
    if (flushFirst)
        port->Flush();
    m_LastErrorMessageEnum = 0xFFFFFFFF;
    EncodeLinqMessage(m_messageIndex++, type, value1, value2, payload, payload ? payloadLength : 0,
                      m_sendBuffer);
    if (!port->WriteBytes(m_sendBuffer.GetData(), m_sendBuffer.GetCount())) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ObdiiInterfaceSuperchips::SendLinqMessage() failed to send message!\n");
        return false;
    }
    return true;
}

bool ObdiiInterfaceSuperchips::ReadMessageBytes(uint32_t timeoutMs)
{
    PDataPort *port = GetDataPort();
    if (!port)
        return false;
    ObdiiClockStopwatch watch(GetClock());
    uint32_t deadline = timeoutMs;
    bool first = true;
    ReadState state = ReadState::Start;
    uint32_t fieldBytes = 0;
    LinqMessage &m = m_lastMessage;
    m_checkBuffer.RemoveAll();
    for (;;) {
        uint8_t byte = 0;
        if (!port->ReadByte(byte, watch.Remaining(deadline))) {
            if (watch.HasPassed(deadline)) {
                ObdiiTracePrint(kObdiiTraceDriver,
                                u"ObdiiInterfaceSuperchips::ReadLinqMessageWithTimeout() timeout!\n");
                return false;
            }
            continue;
        }
        if (first) {
            first = false;
            deadline = timeoutMs + kFirstByteGraceMs;
        }
        if (state == ReadState::Start && byte != LinqMessage::kStart) {
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"ObdiiInterfaceSuperchips::ReadLinqMessageWithTimeout() skipping unknown start of message byte (0x%02x)!\n",
                            byte);
            continue;
        }
        if (state != ReadState::Check)
            m_checkBuffer.Add(byte);
        auto field16 = [&](uint16_t &value, ReadState next) {
            value = static_cast<uint16_t>(value << 8 | byte);
            if (++fieldBytes == 2) {
                fieldBytes = 0;
                state = next;
            }
        };
        switch (state) {
        case ReadState::Start:
            m.startOfMessage = byte;
            state = ReadState::Index;
            break;
        case ReadState::Index: field16(m.messageIndex, ReadState::Type); break;
        case ReadState::Type:
            m.messageType = byte;
            state = ReadState::Value1;
            break;
        case ReadState::Value1: field16(m.messageValue1, ReadState::Value2); break;
        case ReadState::Value2: field16(m.messageValue2, ReadState::Length); break;
        case ReadState::Length:
            field16(m.plDataLength, ReadState::Payload);
            if (state == ReadState::Payload && m.plDataLength == 0)
                state = ReadState::End;
            break;
        case ReadState::Payload:
            m.plData.Add(byte);
            if (m.plData.GetCount() == m.plDataLength)
                state = ReadState::End;
            break;
        case ReadState::End:
            m.endOfMessage = byte;
            if (byte != LinqMessage::kEnd) {
                ObdiiTracePrint(kObdiiTraceDriver,
                                u"ObdiiInterfaceSuperchips::ReadLinqMessageWithTimeout() invalid of message byte (0x%02x)!\n",
                                byte);
                return false;
            }
            state = ReadState::Check;
            break;
        case ReadState::Check: {
            m.checksum = byte;
            uint8_t expected = LinqChecksum(m_checkBuffer.GetData(), m_checkBuffer.GetCount());
            if (byte != expected) {
                ObdiiTracePrint(kObdiiTraceDriver,
                                u"ObdiiInterfaceSuperchips::ReadLinqMessageWithTimeout() invalid message checksum (received 0x%02x but expected 0x%02x)!\n",
                                byte, expected);
                return false;
            }
            return true;
        }
        }
    }
}

bool ObdiiInterfaceSuperchips::ReadLinqMessageWithTimeout(bool automaticProcessing, uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"ObdiiInterfaceSuperchips::ReadLinqMessageWithTimeout() Timeout = %u\n", timeoutMs);
    m_lastMessage.Clear();
    if (!ReadMessageBytes(timeoutMs))
        return false;
    const LinqMessage &m = m_lastMessage;
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"ObdiiInterfaceSuperchips::ReadLinqMessageWithTimeout() successfully received message!\n");
    DumpLinqMessage(m, kObdiiTraceDriver);
    if (m.messageValue2 != LinqMessage::kIdle && m.messageValue2 != LinqMessage::kAcknowledge) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ObdiiInterfaceSuperchips::ReadLinqMessageWithTimeout() sending acknowledgement\n");
        // An acknowledgement is no request of ours: the device's last error stays for the
        // caller's mapping.
        const uint32_t lastError = m_LastErrorMessageEnum;
        SendLinqMessage(m.messageType, m.messageValue1, LinqMessage::kAcknowledge, nullptr, 0, false);
        m_LastErrorMessageEnum = lastError;
    }
    if (m.messageType == LinqMessage::kTypeError) {
        m_LastErrorMessageEnum = m.messageValue2;
        if (!automaticProcessing) {
            if (DoesErrorRequireDeviceReset(m)) {
                ObdiiTracePrint(kObdiiTraceDriver,
                                u"ObdiiInterfaceSuperchips::ReadLinqMessageWithTimeout() received FATAL ERROR message from device, rebooting dongle...\n");
                SendLinqMessage(LinqMessage::kTypeFunction, 11, 5, nullptr, 0, false);
            } else {
                ObdiiTracePrint(kObdiiTraceDriver,
                                u"ObdiiInterfaceSuperchips::ReadLinqMessageWithTimeout() received ERROR message from device, dismissing...\n");
                SendLinqMessage(LinqMessage::kTypeError, m.messageValue1, 0, nullptr, 0, false);
            }
            // The answer above is no request of ours either.
            m_LastErrorMessageEnum = m.messageValue2;
            return true;
        }
    }
    if (!automaticProcessing)
        return true;
    return !ProcessLastReadLinqMessage();
}

bool ObdiiInterfaceSuperchips::WaitForSpecificMessage(bool automaticProcessing, uint8_t type,
                                                      uint16_t value1, uint16_t value2,
                                                      bool checkValue1, uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"ObdiiInterfaceSuperchips::WaitForSpecificMessage() bPerformAutomaticProcessing = %u MessageType = 0x%02x MessageValue1 = 0x%04x MessageValue2 = 0x%04x bCheckMessageValue1 = %u Timeout = %u\n",
                    automaticProcessing ? 1u : 0u, type, value1, value2, checkValue1 ? 1u : 0u,
                    timeoutMs);
    ObdiiClockStopwatch watch(GetClock());
    while (!watch.HasPassed(timeoutMs)) {
        if (!ReadLinqMessageWithTimeout(automaticProcessing, watch.Remaining(timeoutMs)))
            continue;
        const LinqMessage &m = m_lastMessage;
        if (m.messageType == type && m.messageValue2 == value2 &&
            (!checkValue1 || m.messageValue1 == value1))
            return true;
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ObdiiInterfaceSuperchips::WaitForSpecificMessage() received an incorrect response, still looking for MessageType = 0x%02x MessageValue1 = 0x%04x MessageValue2 = 0x%04x \n",
                        type, value1, value2);
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::WaitForSpecificMessage() timeout!\n");
    return false;
}

// ============================================================================ names

const char16_t *ObdiiInterfaceSuperchips::GetLinqMessageTypeName(const LinqMessage &message)
{
    switch (message.messageType) {
    case LinqMessage::kTypeFunction: return u"Function";
    case LinqMessage::kTypeStatus: return u"Status";
    case LinqMessage::kTypeMessage: return u"Message";
    case LinqMessage::kTypePrompt: return u"Prompt";
    case LinqMessage::kTypeError: return u"Error";
    default: return u"UNKNOWN TYPE";
    }
}

const char16_t *ObdiiInterfaceSuperchips::GetLinqMessageValue1Name(const LinqMessage &message)
{
    switch (message.messageType) {
    case LinqMessage::kTypeFunction: return u"Function Command";
    case LinqMessage::kTypeStatus: return u"Response Function Command";
    case LinqMessage::kTypeMessage: return u"Message Enum";
    case LinqMessage::kTypePrompt:
    case LinqMessage::kTypeError: return u"Prompt Enum";
    default: return u"UNKNOWN TYPE FOR VALUE 1";
    }
}

const char16_t *ObdiiInterfaceSuperchips::GetLinqMessageValue2Name(const LinqMessage &message)
{
    switch (message.messageType) {
    case LinqMessage::kTypeFunction: return u"Sub-Function Command";
    case LinqMessage::kTypeStatus: return u"Status Command";
    case LinqMessage::kTypeMessage: return u"Future";
    case LinqMessage::kTypePrompt:
    case LinqMessage::kTypeError: return u"Message Enum";
    default: return u"UNKNOWN TYPE FOR VALUE 2";
    }
}

PString ObdiiInterfaceSuperchips::LookupMessageEnum(uint32_t value, const PArrayUint8 &payload,
                                                    bool trace)
{
    PString text;
    if (value == 0) {
        // The text travels in the payload, one Latin-1 character a byte.
        for (uint32_t i = 0; i < payload.GetCount(); ++i)
            text += static_cast<char16_t>(payload[i]);
    } else if (const char16_t *found = FindLinqMessageEnumText(value)) {
        text = PString(found);
    }
    if (text.GetLength() == 0)
        text = PString(ObdiiTranslateString(u"UNKNOWN MESSAGE DESCRIPTION"));
    if (trace)
        ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::LookupMessageEnum(%u) = %s\n",
                        value, text.c_str());
    return text;
}

namespace {

struct PromptKind {
    uint16_t kind;
    const char16_t *prompt;
    const char16_t *error;
    const char16_t *buttons[2];
    uint16_t answers[2];
};

const PromptKind kPromptKinds[] = {
    {0, u"Prompt - GUI Prompt None: %s", u"Error - GUI Prompt None: %s", {u"OK", nullptr}, {1, 0}},
    {1, u"Prompt - GUI Prompt OK to Continue: %s", u"Error - GUI Prompt OK to Continue: %s", {u"Continue", nullptr}, {1, 0}},
    {2, u"Prompt - GUI Prompt OK to Exit: %s", u"Error - GUI Prompt OK to Exit: %s", {u"Exit", nullptr}, {1, 0}},
    {3, u"Prompt - GUI Prompt OK to Reset: %s", u"Error - GUI Prompt OK to Reset: %s", {u"Reset", nullptr}, {1, 0}},
    {4, u"Prompt - GUI Prompt Yes(1) or No(0): %s", u"Error - GUI Prompt Yes(1) or No(0): %s", {u"Yes", u"No"}, {1, 0}},
    {5, u"Prompt - GUI Prompt Accept(1) or Decline(0): %s", u"Error - GUI Prompt Accept(1) or Decline(0): %s", {u"Accept", u"Decline"}, {1, 0}},
    {0xFFFF, u"Prompt - GUI Response of Exit or Other: %s", u"Error - GUI Response of Exit or Other: %s", {nullptr, nullptr}, {0, 0}},
};

const PromptKind *FindPromptKind(uint16_t kind)
{
    for (const PromptKind &entry : kPromptKinds) {
        if (entry.kind == kind)
            return &entry;
    }
    return nullptr;
}

} // namespace

bool ObdiiInterfaceSuperchips::LookupPromptEnum(uint16_t kind, PArrayString &buttons,
                                                PArrayUint16 &answers)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::LookupPromptEnum() PromptEnum = %u\n",
                    static_cast<unsigned>(kind));
    buttons.RemoveAll();
    answers.RemoveAll();
    const PromptKind *entry = FindPromptKind(kind);
    for (uint32_t i = 0; entry && i < 2 && entry->buttons[i]; ++i) {
        buttons.Add(PString(ObdiiTranslateString(entry->buttons[i])));
        answers.Add(entry->answers[i]);
    }
    if (buttons.GetCount() == 0) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ObdiiInterfaceSuperchips::LookupPromptEnum() unknown prompt enum!\n");
        return false;
    }
    return true;
}

namespace {

struct FunctionEntry {
    uint16_t command;
    uint16_t subFunction;
    const char16_t *text;
};

const FunctionEntry kFunctions[] = {
    {1, 0, u"Return to Main Loop"},
    {1, 0x5A5A, u"Idle in Main Loop"},
    {5, 1, u"DAQ Start"},
    {5, 2, u"DAQ Stop"},
    {5, 6, u"DAQ Request Available PIDS"},
    {5, 10, u"DAQ Configure"},
    {10, 0, u"Read Vehicle Information"},
    {11, 1, u"Read Dongle Status / Vehicle Status"},
    {11, 2, u"Read Dongle Info / Version"},
    {11, 3, u"Read Dongle Last Function / Result"},
    {11, 4, u"Put Dongle into Sleep Mode"},
    {11, 5, u"Reboot Dongle"},
    {12, 5, u"Clear Vehicle DTC's"},
    {12, 7, u"Read Vehicle DTC's"},
};

// The function commands the device knows, whatever their sub-function.
const uint16_t kKnownCommands[] = {1, 5, 10, 11, 12};

// A function message by its command and sub-function; an acknowledgement of any command is one.
PString DescribeFunction(uint16_t command, uint16_t subFunction)
{
    if (subFunction == LinqMessage::kAcknowledge)
        return PString(u"Acknowledge");
    for (const FunctionEntry &entry : kFunctions) {
        if (entry.command == command && entry.subFunction == subFunction)
            return PString(entry.text);
    }
    for (const uint16_t known : kKnownCommands) {
        if (known == command)
            return PString(u"UNKNOWN SUB-FUNCTION MESSAGE");
    }
    return PString(u"UNKNOWN FUNCTION MESSAGE");
}

constexpr uint16_t kErrorStatusIdleFirst = 0x0E00;
constexpr uint16_t kErrorStatusIdleLast = 0x0EFF;
constexpr uint16_t kInvalidFunction = 0x55FF;
constexpr uint16_t kPercentCompleteLast = 1000;
constexpr uint16_t kXmlLastPage = 0x70FF;

// A status message by its status command, tested in the device's order: the error-idle range
// comes before the named values, the percentages before the acquisition and XML values.
PString DescribeStatus(uint16_t status)
{
    if (status >= kErrorStatusIdleFirst && status <= kErrorStatusIdleLast)
        return PString(u"Error Status Idle");
    switch (status) {
    case LinqMessage::kAcknowledge: return PString(u"Acknowledge");
    case LinqMessage::kIdle: return PString(u"Idle");
    case LinqMessage::kFunctionComplete: return PString(u"Function Complete");
    case LinqMessage::kWaitingForPrompt: return PString(u"Waiting for GUI Prompt Response");
    case kInvalidFunction: return PString(u"Invalid Function");
    default: break;
    }
    if (status <= kPercentCompleteLast)
        return PString::Format(u"Percent Complete with last digit in tenths [%.1f %%]", status * 0.1);
    if (status == LinqMessage::kDaqPidsSupported)
        return PString(u"DAQ PIDs Supported");
    if (status == LinqMessage::kXmlSetup)
        return PString(u"XML File Setup Message");
    if (status >= LinqMessage::kXmlFirstPage && status <= kXmlLastPage)
        return PString::Format(u"XML File Pages Message (Page Number %u)",
                               static_cast<unsigned>(status & 0xFF));
    return PString(u"UNKNOWN STATUS MESSAGE");
}

} // namespace

PString ObdiiInterfaceSuperchips::DescribeLinqMessage(const LinqMessage &message) const
{
    switch (message.messageType) {
    case LinqMessage::kTypeFunction:
        return DescribeFunction(message.messageValue1, message.messageValue2);
    case LinqMessage::kTypeStatus: return DescribeStatus(message.messageValue2);
    case LinqMessage::kTypeMessage:
        return PString::Format(u"Message: %s",
                               LookupMessageEnum(message.messageValue1, message.plData, false).c_str());
    case LinqMessage::kTypePrompt:
    case LinqMessage::kTypeError: {
        const bool error = message.messageType == LinqMessage::kTypeError;
        const PromptKind *entry = FindPromptKind(message.messageValue1);
        if (!entry)
            return PString(error ? u"UNKNOWN ERROR MESSAGE" : u"UNKNOWN PROMPT MESSAGE");
        PString text = LookupMessageEnum(message.messageValue2, message.plData, false);
        return PString::Format(error ? entry->error : entry->prompt, text.c_str());
    }
    default:
        return PString(u"UNKNOWN MESSAGE");
    }
}

void ObdiiInterfaceSuperchips::DumpLinqMessage(const LinqMessage &message, uint32_t level) const
{
    if (GetObdiiTraceLevel() < level)
        return;
    ObdiiTracePrint(level, u"ObdiiInterfaceSuperchips::DumpLinqMessage()\n");
    ObdiiTracePrint(level, u"LinqMessage Description = %s\n", DescribeLinqMessage(message).c_str());
    ObdiiTracePrint(level, u"LinqMessage.StartOfMessage = 0x%02x\n", message.startOfMessage);
    ObdiiTracePrint(level, u"LinqMessage.MessageIndex = 0x%04x\n", message.messageIndex);
    ObdiiTracePrint(level, u"LinqMessage.MessageType = 0x%02x [%s]\n", message.messageType,
                    GetLinqMessageTypeName(message));
    ObdiiTracePrint(level, u"LinqMessage.MessageValue1 = 0x%04x [%s]\n", message.messageValue1,
                    GetLinqMessageValue1Name(message));
    ObdiiTracePrint(level, u"LinqMessage.MessageValue2 = 0x%04x [%s]\n", message.messageValue2,
                    GetLinqMessageValue2Name(message));
    ObdiiTracePrint(level, u"LinqMessage.PLDataLength = 0x%04x\n", message.plDataLength);
    const uint32_t count = message.plData.GetCount();
    const bool all = IsObdiiVerbosePrintEnabled();
    for (uint32_t i = 0; i < count; ++i) {
        if (all || i < 20 || i + 20 >= count)
            ObdiiTracePrint(level, u"LinqMessage.PLData[%u] = 0x%02x\n", i, message.plData[i]);
    }
    ObdiiTracePrint(level, u"LinqMessage.EndOfMessage = 0x%02x\n", message.endOfMessage);
    ObdiiTracePrint(level, u"LinqMessage.Checksum = 0x%02x\n", message.checksum);
}

// ============================================================================ errors

bool ObdiiInterfaceSuperchips::DoesErrorRequireDeviceReset(const LinqMessage &message)
{
    if (message.messageType != LinqMessage::kTypeError || message.messageValue1 != 0 ||
        message.messageValue2 != kFatalErrorEnum)
        return false;
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"ObdiiInterfaceSuperchips::DoesErrorRequireDeviceReset() Received fatal error. Dongle reboot required!\n");
    return true;
}

ObdiiStatus ObdiiInterfaceSuperchips::MapLastErrorMessageEnumToStatusCode() const
{
    ObdiiStatus status = m_LastErrorMessageEnum == kFatalErrorEnum ? kStatusVehicleMustBeStopped
                                                                    : kStatusCommunicationError;
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"ObdiiInterfaceSuperchips::MapLastErrorMessageEnumToStatusCode() Mapping m_LastErrorMessageEnum of 0x%08x to OBDII_STATUS of %u.\n",
                    m_LastErrorMessageEnum, static_cast<unsigned>(status));
    return status;
}

// ============================================================================ automatic processing

bool ObdiiInterfaceSuperchips::ProcessLastReadLinqMessage()
{
    switch (m_lastMessage.messageType) {
    case LinqMessage::kTypeStatus: return ProcessStatus();
    case LinqMessage::kTypeMessage: return ProcessMessage();
    case LinqMessage::kTypePrompt: return ProcessPromptOrError(false);
    case LinqMessage::kTypeError: return ProcessPromptOrError(true);
    default:
        ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::ProcessLastReadLinqMessage() not handled!\n");
        return false;
    }
}

bool ObdiiInterfaceSuperchips::ProcessStatus()
{
    if (m_lastMessage.messageValue2 != LinqMessage::kWaitingForPrompt) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ObdiiInterfaceSuperchips::ProcessLastReadLinqMessage_Status() not handled!\n");
        return false;
    }
    SendLinqMessage(LinqMessage::kTypeStatus, m_lastPromptKind, m_lastPromptAnswer, nullptr, 0, false);
    return true;
}

bool ObdiiInterfaceSuperchips::ProcessMessage()
{
    PString text = LookupMessageEnum(m_lastMessage.messageValue1, m_lastMessage.plData, true);
    ObdiiTracePrint(kObdiiTraceInfo, ObdiiTranslateString(u"SUPERCHIPS MESSAGE: %s\n"), text.c_str());
    if (GetInstance())
        GetInstance()->GetCallbacks()->UserAlert(PString(ObdiiTranslateString(u"Superchips Message")), text);
    return true;
}

bool ObdiiInterfaceSuperchips::ProcessPromptOrError(bool error)
{
    const LinqMessage &m = m_lastMessage;
    const char16_t *name = error ? u"ObdiiInterfaceSuperchips::ProcessLastReadLinqMessage_Error()"
                                 : u"ObdiiInterfaceSuperchips::ProcessLastReadLinqMessage_Prompt()";
    PString text = LookupMessageEnum(m.messageValue2, m.plData, true);
    PString title;
    if (error) {
        uint32_t number = m.plData.GetCount() == 2 ? static_cast<uint32_t>(m.plData[0] << 8 | m.plData[1]) : 0;
        ObdiiTracePrint(kObdiiTraceInfo, ObdiiTranslateString(u"SUPERCHIPS ERROR %u: %s\n"), number,
                        text.c_str());
        title = PString::Format(ObdiiTranslateString(u"Superchips Error %u"), number);
    } else {
        ObdiiTracePrint(kObdiiTraceInfo, u"SUPERCHIPS PROMPT: %s\n", text.c_str());
        title = PString(ObdiiTranslateString(u"Superchips Prompt"));
    }
    if (m.messageValue1 == m_lastPromptKind && m.messageValue2 == m_lastPromptMessage &&
        m_lastPromptTime != 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"%s we have already prompted the user for this prompt enum\n", name);
        return true;
    }
    PArrayString buttons;
    PArrayUint16 answers;
    uint16_t answer = kNoAnswer;
    if (LookupPromptEnum(m.messageValue1, buttons, answers) && GetInstance()) {
        int chosen = GetInstance()->GetCallbacks()->AskUserForChoice(title, text, buttons);
        if (chosen >= 0 && static_cast<uint32_t>(chosen) < answers.GetCount())
            answer = answers[static_cast<uint32_t>(chosen)];
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"%s user choice is 0x%04x\n", name, answer);
    m_lastPromptKind = m.messageValue1;
    m_lastPromptMessage = m.messageValue2;
    m_lastPromptAnswer = answer;
    m_lastPromptTime = GetSystemTimeMs();
    return true;
}
