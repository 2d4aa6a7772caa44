// The Superchips driver's acquisition-frame parser: "DA" frames found in any byte stream, with
// the configured lengths (any value) and the value decoding of the parameters they feed.
//
// Input: byte 0 is the configured data length of parameter $0C; the rest is the stream.
#include <cstddef>
#include <cstdint>

#include "fuzzclock.h"
#include "obdii/interfaces/obdiiinterfacesuperchips.h"
#include "obdii/obdiiinstance.h"
#include "obdii/pids/obdiipidlist.h"
#include "obdii/pids/obdiipidobdii.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    auto *port = new testsupport::ByteBufferPort();
    FuzzClock clock;
    clock.Drive(*port);
    ObdiiInstance instance;
    auto *pid = new ObdiiPidObdii(&instance);
    pid->SetUniqueId(u"SAE.RPM");
    pid->SetPidType(100);
    pid->SetRequestKind(1);
    pid->SetParameterId(0x0C);
    pid->SetPidLength(data[0]);
    pid->SetBitLength(16);
    instance.GetPidList()->Add(pid);
    ObdiiInterfaceSuperchips device(u"Superchips", port);
    device.SetClock(&clock);
    device.SetInstance(&instance);
    // The device acknowledges stop, configure and start, so the configured lists are in place.
    port->SetWriteHook([](testsupport::ByteBufferPort &p, const uint8_t *bytes, uint32_t count) {
        if (count < 8 || bytes[3] != 'F' || (bytes[6] == 0x55 && bytes[7] == 0xAA))
            return;
        PArrayUint8 ack;
        EncodeLinqMessage(1, 'F', static_cast<uint16_t>(bytes[4] << 8 | bytes[5]), 0x55AA, nullptr, 0, ack);
        p.Feed(ack.GetData(), ack.GetCount());
    });
    PArrayString ids;
    ids.Add(u"SAE.RPM");
    device.StartDeviceLogging(ids);
    port->SetWriteHook(nullptr);
    port->Feed(data + 1, size - 1);
    while (device.DAQWorker(true, 10)) {
    }
    device.AppendAcquisitionBytes(data + 1, static_cast<uint32_t>(size - 1 > 4096 ? 4096 : size - 1));
    while (device.DAQWorkerProcessData()) {
    }
    return 0;
}
