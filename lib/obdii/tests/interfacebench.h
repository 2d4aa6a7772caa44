#pragma once
// A core instance wired to a scripted interface and one diagnostic system, with the trace lines
// collected, for the tests of the interface base, the diagnostic systems and the vehicle
// information reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/pstringconv.h"
#include "obdii/database/obdiidatabase.h"
#include "obdii/diagnostics/obdiidiagnosticsystem.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"
#include "scriptedinterface.h"

inline std::vector<std::u16string> &TraceLines()
{
    static std::vector<std::u16string> lines;
    return lines;
}

inline void CollectTraceLine(uint32_t, const char16_t *text)
{
    TraceLines().push_back(text);
}

inline bool Traced(const std::u16string &part)
{
    for (const std::u16string &line : TraceLines()) {
        if (line.find(part) != std::u16string::npos)
            return true;
    }
    return false;
}

class InterfaceBench : public ::testing::Test
{
protected:
    explicit InterfaceBench(uint32_t protocol = ObdiiProtocol::OBDII_ISO15765_11BIT_500)
        : database(&instance), link(protocol)
    {
    }

    void SetUp() override
    {
        TraceLines().clear();
        SetObdiiTraceCallback(CollectTraceLine);
        SetObdiiTraceLevel(9);
        instance.GetEnvironment()->SetNumber(kObdiiEnvResponseTimeout, 100);
        link.SetInstance(&instance);
        instance.SetInterface(&link);
        instance.GetVehicleSelection()->SetVehicle(u"2010", u"Make", u"Model", u"Type",
                                                   u"KEY", 0);
    }

    void TearDown() override
    {
        instance.SetPrimaryDiagnosticSystem(nullptr);
        instance.SetInterface(nullptr);
        SetObdiiTraceCallback(nullptr);
        SetObdiiTraceLevel(0);
    }

    // A system owned by the vehicle selection, addressed as given, on every OBD-II protocol.
    ObdiiDiagnosticSystem *AddSystem(const char16_t *id, const char16_t *target,
                                     const char16_t *pingMode = u"01_00")
    {
        auto *system = new ObdiiDiagnosticSystem(&database);
        system->SetSystemId(id);
        system->SetSystemName(id);
        system->SetTargetAddressText(target);
        system->SetProtocolText(u"ALL_OBDII");
        system->SetEcuPingMode(pingMode);
        instance.GetVehicleSelection()->AddDiagnosticSystem(system);
        return system;
    }

    ObdiiInstance instance;
    ObdiiDatabase database;
    ScriptedInterface link;
};
