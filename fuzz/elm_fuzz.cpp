// The ELM32x driver's readers of adapter bytes: answer lines and their kinds on each bus (CAN with
// and without headers, legacy buses), the identification answers, the voltage answer, and the
// ISO 15765 reassembly behind them. Any adapter, including one reached over a network, can send these bytes.
//
// Input: byte 0 picks the bus, bytes 1 and 2 the lengths of the "ATI" and "STI" answers that
// follow; the rest is the adapter's answer to a request, then CAN frames for the reassembly.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "base/ports/pdataport.h"
#include "obdii/interfaces/elm32xvoltage.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/messages/obdiicanframehelper.h"
#include "obdii/messages/obdiimessagej1979.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiinstance.h"

namespace {

// An adapter on a port of its own kind (neither serial nor network: no rate search, no nudges)
// that echoes each command and answers it at once, with the fuzzer's bytes where they go.
class ScriptedAdapterPort : public PDataPort
{
public:
    ScriptedAdapterPort() : PDataPort(0) {}

    int GetType() const override { return 99; }
    const char16_t *GetName() const override { return u"fuzz"; }
    PString GetUrl() const override { return PString(u"fuzz"); }

    bool ReadByteImpl(uint8_t &out, uint32_t) override
    {
        if (m_out.empty())
            return false;
        out = m_out.front();
        m_out.pop_front();
        return true;
    }

    bool ReadBytesImpl(uint8_t *buffer, uint32_t maxCount, uint32_t &count, uint32_t) override
    {
        count = 0;
        while (count < maxCount && !m_out.empty()) {
            buffer[count++] = m_out.front();
            m_out.pop_front();
        }
        return count > 0;
    }

    bool WriteByteImpl(uint8_t byte) override
    {
        m_line += static_cast<char>(byte);
        if (byte == '\r') {
            Answer(m_line);
            m_line.clear();
        }
        return true;
    }

    bool WriteBytesImpl(const uint8_t *buffer, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
            WriteByteImpl(buffer[i]);
        return true;
    }

    void FlushImpl() override { m_out.clear(); }

    std::string ati = "ELM327 v1.5";
    std::string sti = "?";
    std::string data = "NO DATA";

private:
    void Queue(const std::string &text) { m_out.insert(m_out.end(), text.begin(), text.end()); }

    void Answer(const std::string &command)
    {
        Queue(command);
        if (command == "\r")
            Queue(">");
        else if (command == "ATI\r")
            Queue(ati + "\r\r>");
        else if (command == "STI\r")
            Queue(sti + "\r\r>");
        else if (command.compare(0, 2, "AT") == 0 || command.compare(0, 2, "ST") == 0)
            Queue("OK\r\r>");
        else
            Queue(data + "\r\r>");
    }

    std::deque<uint8_t> m_out;
    std::string m_line;
};

const uint32_t kBuses[] = {
    ObdiiProtocol::OBDII_ISO15765_11BIT_500, ObdiiProtocol::OBDII_ISO15765_29BIT_500,
    ObdiiProtocol::OBDII_J1850VPW, ObdiiProtocol::OBDII_ISO14230_FAST_INIT};

void Reassemble(ObdiiInterfaceElm32x &elm, const uint8_t *data, size_t size)
{
    ObdiiCanFrameHelper helper;
    size_t at = 0;
    while (at + 3 <= size) {
        OBDII_CAN_FRAME frame;
        uint32_t headers = data[at] % 6;
        frame.pciByte = data[at + 1];
        frame.length = data[at + 2];
        at += 3;
        for (uint32_t i = 0; i < headers && at < size; ++i)
            frame.headerBytes.Add(data[at++]);
        for (uint32_t i = 0; i < 7 && at < size; ++i)
            frame.dataBytes.Add(data[at++]);
        helper.ProcessCanFrame(frame, &elm);
    }
    ObdiiMessage message;
    while (elm.ReceiveObdiiMessage(message, 0)) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    static ObdiiInstance instance;
    const uint32_t bus = kBuses[data[0] % (sizeof kBuses / sizeof kBuses[0])];
    size_t atiLength = data[1] % 64;
    size_t stiLength = data[2] % 64;
    size_t at = 3;
    auto take = [&](size_t length) {
        size_t n = length < size - at ? length : size - at;
        std::string text(reinterpret_cast<const char *>(data) + at, n);
        at += n;
        return text;
    };
    std::string ati = take(atiLength);
    std::string sti = take(stiLength);
    std::string answer(reinterpret_cast<const char *>(data) + at, size - at);
    // The same bytes as an answer to "ATRV".
    double volts = 0;
    ParseElmVoltageAnswer(answer.c_str(), volts);

    auto *port = new ScriptedAdapterPort;
    ObdiiInterfaceElm32x elm(port);
    elm.SetInstance(&instance);
    if (elm.OpenConnection(bus) != kStatusSuccess)
        return 0;

    // The answer to a request, line by line, and through the message exchange.
    port->data = answer;
    ObdiiMessageJ1979 request(0x01, 0x00);
    request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    elm.SetExpectedResponseCount(-1);
    if (elm.SendObdiiMessage(request, true))
        elm.CollectReceivedMessages(5);
    elm.ClearBufferedMessages();
    if (elm.WriteString("0101\r", 5)) {
        Elm32xLineRecord record;
        for (int lines = 0; lines < 64; ++lines) {
            Elm32xLineKind kind = elm.Elm32xReceiveBytesWithTimeout(record, 1000, 5);
            if (kind == kElmLinePrompt || kind == kElmLineFailure)
                break;
        }
    }

    // The identification answers.
    port->ati = ati;
    port->sti = sti;
    elm.Elm32xGetElmType(5);
    elm.GetInterfaceDescription();

    Reassemble(elm, reinterpret_cast<const uint8_t *>(answer.data()), answer.size());
    return 0;
}
