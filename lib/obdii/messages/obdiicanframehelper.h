#pragma once
// ISO 15765-2 reassembly for interfaces that hand the host single CAN frames: single frames become
// messages at once; first and consecutive frames are kept per CAN identifier until a multi-frame
// message is complete. Flow control is the interface's or the adapter's business.
#include "base/core/parray.h"
#include "base/core/plist.h"

#include <cstdint>

class ObdiiInterface;
class ObdiiMessage;

// One received CAN frame, as the driver parsed it.
struct OBDII_CAN_FRAME {
    // The CAN identifier as received, up to 4 bytes, most significant first.
    PArrayUint8 headerBytes;
    // $00 single frame, $10..$1F first frame, $20..$2F consecutive frame (type and sequence).
    uint8_t pciByte = 0;
    // Data length of a single frame, total message length of a first frame, 0 otherwise.
    uint16_t length = 0;
    // The payload after the PCI byte (after the length byte of a first frame).
    PArrayUint8 dataBytes;
};

class ObdiiCanFrameHelper {
public:
    // The store is bounded so that a sender that never completes a message (or a stream of
    // unrelated frames) cannot grow it without end; the oldest frames make room.
    static constexpr uint32_t kMaxStoredFrames = 512;
    // A complete message of 256 bytes takes 37 frames; a sender holding more than this has lost
    // its message anyway.
    static constexpr uint32_t kMaxStoredFramesPerSender = 64;

    ObdiiCanFrameHelper() = default;
    virtual ~ObdiiCanFrameHelper();
    ObdiiCanFrameHelper(const ObdiiCanFrameHelper &) = delete;
    ObdiiCanFrameHelper &operator=(const ObdiiCanFrameHelper &) = delete;

    // Takes one frame; every message it completes is stamped with the local time and the
    // interface's active protocol and handed to the interface's received-message queue. Answers
    // how many messages were delivered. Messages longer than a message holds are refused whole.
    uint32_t ProcessCanFrame(const OBDII_CAN_FRAME &frame, ObdiiInterface *obdiiInterface);
    // Deletes every stored frame (when the connection closes or restarts).
    void Clear();
    // Frames of unfinished messages held now.
    uint32_t GetStoredFrameCount() const { return m_frames.GetCount(); }

private:
    static const OBDII_CAN_FRAME *FrameOf(const PListNode *node)
    {
        return static_cast<const OBDII_CAN_FRAME *>(node->GetData());
    }

    void AddFrame(const OBDII_CAN_FRAME &frame);
    void RemoveFrame(PListNode *node);
    void RemoveFramesWithHeader(const PArrayUint8 &header);
    // The first stored frame from start on with this header and exactly this PCI byte.
    PListNode *FindFrame(const PArrayUint8 &header, PListNode *start, uint8_t pciByte) const;
    PListNode *FindFirstFrame(const PArrayUint8 &header) const;
    bool AssembleMessage(const PArrayUint8 &header, ObdiiMessage &message) const;
    void DeliverMessage(ObdiiMessage &message, ObdiiInterface *obdiiInterface) const;
    void DumpFrame(const OBDII_CAN_FRAME &frame) const;

    PList m_frames; // owned copies, in arrival order
};
