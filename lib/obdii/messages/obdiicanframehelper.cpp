#include "obdii/messages/obdiicanframehelper.h"

#include "base/core/pclock.h"
#include "base/text/pstring.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/obdiitrace.h"

namespace {

constexpr uint8_t kSingleFrame = 0x00;
constexpr uint8_t kFirstSequence = 0x21;

bool IsFirstFrame(uint8_t pciByte)
{
    return (pciByte >> 4) == 0x1;
}

// Consecutive frames count $21 .. $2F, then $20, $21, ...
uint8_t NextSequence(uint8_t pciByte)
{
    return pciByte == 0x2F ? 0x20 : static_cast<uint8_t>(pciByte + 1);
}

PString ByteList(const PArrayUint8 &bytes)
{
    PString text;
    for (uint32_t i = 0; i < bytes.GetCount(); ++i)
        text.Append(PString::Format(u"$%02X ", bytes[i]));
    return text;
}

uint32_t Smaller(uint32_t a, uint32_t b)
{
    return a < b ? a : b;
}

} // namespace

ObdiiCanFrameHelper::~ObdiiCanFrameHelper()
{
    Clear();
}

void ObdiiCanFrameHelper::Clear()
{
    while (PListNode *node = m_frames.GetHead())
        RemoveFrame(node);
}

uint32_t ObdiiCanFrameHelper::ProcessCanFrame(const OBDII_CAN_FRAME &frame,
                                              ObdiiInterface *obdiiInterface)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiCanFrameHelper::ProcessCanFrame()\n");
    if (GetObdiiTraceLevel() > 6)
        DumpFrame(frame);
    if (!obdiiInterface) {
        ObdiiTracePrint(kObdiiTraceAlert,
                        u"ALERT: ObdiiCanFrameHelper::ProcessCanFrame() called without an "
                        u"interface!\n");
        return 0;
    }
    if (frame.headerBytes.GetCount() > ObdiiMessage::kMaxHeaderBytes) {
        ObdiiTracePrint(kObdiiTraceTiming,
                        u"ERROR: CAN frame with %u header bytes dropped (at most 4 fit)!\n",
                        frame.headerBytes.GetCount());
        return 0;
    }

    if (frame.pciByte == kSingleFrame) {
        const uint32_t count = Smaller(frame.length, frame.dataBytes.GetCount());
        ObdiiMessage message;
        message.SetHeaderBytes(frame.headerBytes.GetCount(), frame.headerBytes.GetData());
        if (!message.SetDataBytes(count, frame.dataBytes.GetData())) {
            ObdiiTracePrint(kObdiiTraceTiming,
                            u"ERROR: CAN single frame of %u bytes dropped (longer than a message "
                            u"holds)!\n",
                            count);
            return 0;
        }
        DeliverMessage(message, obdiiInterface);
        return 1;
    }

    if (IsFirstFrame(frame.pciByte) && frame.length > ObdiiMessage::kMaxDataBytes) {
        // Refused whole rather than delivered cut: the sender's earlier frames go as they would
        // for any new first frame, and its consecutive frames will never complete a message.
        RemoveFramesWithHeader(frame.headerBytes);
        ObdiiTracePrint(kObdiiTraceTiming,
                        u"ERROR: CAN message of %u bytes refused (longer than a message holds)!\n",
                        frame.length);
        return 0;
    }

    AddFrame(frame);
    // Only this frame's sender has changed, so only its message can have become complete.
    ObdiiMessage message;
    if (!AssembleMessage(frame.headerBytes, message))
        return 0;
    RemoveFramesWithHeader(frame.headerBytes);
    DeliverMessage(message, obdiiInterface);
    return 1;
}

void ObdiiCanFrameHelper::AddFrame(const OBDII_CAN_FRAME &frame)
{
    // A new first frame restarts that sender's message.
    if (IsFirstFrame(frame.pciByte))
        RemoveFramesWithHeader(frame.headerBytes);

    PListNode *oldestOfSender = nullptr;
    uint32_t senderFrames = 0;
    for (PListNode *node = m_frames.GetHead(); node; node = node->GetNext()) {
        if (FrameOf(node)->headerBytes == frame.headerBytes) {
            if (!oldestOfSender)
                oldestOfSender = node;
            ++senderFrames;
        }
    }
    if (senderFrames >= kMaxStoredFramesPerSender) {
        ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiCanFrameHelper: too many frames stored for one "
                                           u"sender, dropping its oldest.\n");
        RemoveFrame(oldestOfSender);
    }
    if (m_frames.GetCount() >= kMaxStoredFrames) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ObdiiCanFrameHelper: frame store full, dropping the oldest frame.\n");
        RemoveFrame(m_frames.GetHead());
    }
    m_frames.Append(new OBDII_CAN_FRAME(frame));
}

void ObdiiCanFrameHelper::RemoveFrame(PListNode *node)
{
    delete FrameOf(node);
    m_frames.Remove(node);
}

void ObdiiCanFrameHelper::RemoveFramesWithHeader(const PArrayUint8 &header)
{
    PListNode *node = m_frames.GetHead();
    while (node) {
        PListNode *next = node->GetNext();
        if (FrameOf(node)->headerBytes == header)
            RemoveFrame(node);
        node = next;
    }
}

PListNode *ObdiiCanFrameHelper::FindFrame(const PArrayUint8 &header, PListNode *start,
                                          uint8_t pciByte) const
{
    for (PListNode *node = start; node; node = node->GetNext()) {
        const OBDII_CAN_FRAME *frame = FrameOf(node);
        if (frame->pciByte == pciByte && frame->headerBytes == header)
            return node;
    }
    return nullptr;
}

PListNode *ObdiiCanFrameHelper::FindFirstFrame(const PArrayUint8 &header) const
{
    for (PListNode *node = m_frames.GetHead(); node; node = node->GetNext()) {
        const OBDII_CAN_FRAME *frame = FrameOf(node);
        if (IsFirstFrame(frame->pciByte) && frame->headerBytes == header)
            return node;
    }
    return nullptr;
}

bool ObdiiCanFrameHelper::AssembleMessage(const PArrayUint8 &header, ObdiiMessage &message) const
{
    PListNode *node = FindFirstFrame(header);
    if (!node)
        return false;
    // First frames longer than a message are refused before they are stored.
    const uint32_t total = FrameOf(node)->length;
    uint8_t data[ObdiiMessage::kMaxDataBytes];
    uint32_t taken = 0;
    uint8_t expected = kFirstSequence;
    for (;;) {
        const PArrayUint8 &bytes = FrameOf(node)->dataBytes;
        const uint32_t count = Smaller(total - taken, bytes.GetCount());
        for (uint32_t i = 0; i < count; ++i)
            data[taken + i] = bytes[i];
        taken += count;
        if (taken >= total)
            break;
        node = FindFrame(header, node->GetNext(), expected);
        if (!node)
            return false; // the frames stay for a later attempt
        expected = NextSequence(expected);
    }
    message.SetHeaderBytes(header.GetCount(), header.GetData());
    message.SetDataBytes(total, data);
    return true;
}

void ObdiiCanFrameHelper::DeliverMessage(ObdiiMessage &message,
                                         ObdiiInterface *obdiiInterface) const
{
    message.SetTimestamp(static_cast<uint64_t>(GetLocalTimeMs()));
    message.SetProtocol(obdiiInterface->GetActiveProtocol());
    obdiiInterface->OnObdiiMessageReceived(message);
}

void ObdiiCanFrameHelper::DumpFrame(const OBDII_CAN_FRAME &frame) const
{
    ObdiiTracePrint(kObdiiTraceDriver, u"\tDumping OBDII_CAN_FRAME:\n");
    ObdiiTracePrint(kObdiiTraceDriver, u"\t\tHeader Bytes: %s\n",
                    ByteList(frame.headerBytes).GetData());
    ObdiiTracePrint(kObdiiTraceDriver, u"\t\tPCI Byte: $%02X\n", frame.pciByte);
    ObdiiTracePrint(kObdiiTraceDriver, u"\t\tLength Byte: $%02X\n", frame.length);
    ObdiiTracePrint(kObdiiTraceDriver, u"\t\tData Bytes: %s\n",
                    ByteList(frame.dataBytes).GetData());
}
