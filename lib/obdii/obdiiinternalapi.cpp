/*
 * Puts a locked facade over one diagnostic instance: calls take a common lock, check that a
 * vehicle or interface is present where they need one, and pass the work to the databases, the
 * diagnostic systems or the interface. Control normally runs from Initialize through OpenDatabase
 * and SelectVehicle to OpenConnection, and then on to trouble codes, module data and raw messages.
 * Trouble codes and module data stay in stores held by the instance and are fetched afterwards by
 * count and index. Methods call one another while holding the lock, so it has to be re-entrant.
 */
#include "obdii/obdiiinternalapi.h"

#include <memory>

#include "base/core/pscopedlock.h"
#include "base/ports/pdataport.h"
#include "obdii/database/obdiidatabase.h"
#include "obdii/diagnostics/obdiidiagnosticsystem.h"
#include "obdii/diagnostics/obdiidtc.h"
#include "obdii/diagnostics/obdiivehicleinfomanager.h"
#include "obdii/interfaces/obdiiauxinput.h"
#include "obdii/interfaces/obdiiauxinputfactory.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/interfaces/obdiiinterfacedummy.h"
#include "obdii/interfaces/obdiiinterfacefactory.h"
#include "obdii/interfaces/obdiiinterfacet16.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/messages/obdiimessagej1979.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiistatus.h"
#include "obdii/obdiitrace.h"
#include "obdii/scanmode/obdiiscanmodeobdiiterminal.h"

namespace {

// Connection-status bits of the status callback.
constexpr uint32_t kInterfaceConnected = 1;
constexpr uint32_t kVehicleConnected = 2;
// Only CloseConnection passes this bit here, so that closing also ends a reconnecting state the
// application may be showing.
constexpr uint32_t kReconnecting = 4;

// Header bytes in front of the data of a raw message: CAN formats carry the 4-byte identifier.
uint32_t RawHeaderLength(uint32_t protocol)
{
    switch (ObdiiProtocol::GetFormat(protocol)) {
    case ObdiiProtocol::kFormatCan11Bit:
    case ObdiiProtocol::kFormatCan29Bit:
    case ObdiiProtocol::kFormatGmSwCan:
    case ObdiiProtocol::kFormatCan29BitOther:
        return 4;
    // Every format not listed above, an unknown one included, is treated as having a 3-byte
    // header.
    default:
        return 3;
    }
}

// Derived from the header length so that the two answers cannot disagree. A format added to the
// 4-byte cases above therefore also switches GetO2SensorTestResults to its CAN path.
bool IsCanProtocol(uint32_t protocol)
{
    return RawHeaderLength(protocol) == 4;
}

int CompareNoCase(const void *left, const void *right)
{
    // The list sorts an array of string pointers, so each argument points to a pointer, not to a
    // PString.
    const PString *a = *static_cast<const PString *const *>(left);
    const PString *b = *static_cast<const PString *const *>(right);
    return a->CompareNoCase(b->GetData());
}

// Exact duplicates go, the first of each staying; then ascending ignoring case.
void UniqueSortedNoCase(PArrayString &list)
{
    list.RemoveDuplicates(true);
    list.Sort(CompareNoCase);
}

// Database text placed in the application's HTML table: markup characters become entities.
void AppendHtmlText(PString &out, const PString &text)
{
    // The source text is walked once and the entities go straight to the output, so the ampersand
    // of an inserted entity is not escaped again: A<B becomes A&lt;B.
    for (const char16_t *p = text.GetData(); *p; ++p) {
        switch (*p) {
        case u'&':
            out << u"&amp;";
            break;
        case u'<':
            out << u"&lt;";
            break;
        case u'>':
            out << u"&gt;";
            break;
        case u'"':
            out << u"&quot;";
            break;
        default:
            out << *p;
        }
    }
}

} // namespace

ObdiiInternalAPI::ObdiiInternalAPI() = default;

ObdiiInternalAPI::~ObdiiInternalAPI()
{
    // Runs the full shutdown even if the application already called Uninitialize; the second pass
    // finds no interface and no databases, so it has nothing left to close or delete.
    Uninitialize();
}

// Counts how often a thread other than the owner asks for the lock, without refusing it. Until
// Initialize has stored an owner, the stored id is the default one and nothing is counted. The
// count goes up before the caller has acquired the lock.
PLock &ObdiiInternalAPI::Lock()
{
    const std::thread::id owner = m_ownerThread.load();
    if (owner != std::thread::id() && owner != std::this_thread::get_id())
        ++m_foreignLocks;
    return m_lock;
}

ObdiiStatus ObdiiInternalAPI::Initialize(const PString &languageCode)
{
    // The thread that initialises the facade is its thread from now on.
    m_ownerThread.store(std::this_thread::get_id());
    // The owner has to be stored before this call to Lock(); otherwise initialising again from a
    // different thread would count that thread as a foreign one.
    PScopedLock lock(Lock());
    m_instance.SetLanguage(languageCode);
    return m_instance.InitializeScriptEngine();
}

ObdiiStatus ObdiiInternalAPI::Uninitialize()
{
    PScopedLock lock(Lock());
    // The connection is closed while the databases are still open, and only then are they deleted.
    if (IsConnected())
        CloseConnection();
    CloseAllDatabases();
    return kStatusSuccess;
}

ObdiiStatus ObdiiInternalAPI::RegisterCallback(uint32_t id, ObdiiCallbackFunction function)
{
    PScopedLock lock(Lock());
    m_instance.GetCallbacks()->SetCallback(id, function);
    return kStatusSuccess;
}

ObdiiStatus ObdiiInternalAPI::SetEnvironmentNumber(uint32_t index, double value)
{
    PScopedLock lock(Lock());
    return m_instance.GetEnvironment()->SetNumber(index, value);
}

// ---------------------------------------------------------------------------------------------
// Reference databases and vehicle selection

ObdiiStatus ObdiiInternalAPI::OpenDatabase(const PString &fileName, const PString &password)
{
    PScopedLock lock(Lock());
    // The unique_ptr deletes the database when opening fails. After a successful open, release()
    // hands it to the instance, and CloseAllDatabases deletes it later. The nothrow form is what
    // makes the null check below meaningful.
    std::unique_ptr<ObdiiDatabase> database(new (std::nothrow) ObdiiDatabase(&m_instance));
    if (!database)
        return kStatusDatabaseCreateFailed;
    if (!database->Open(fileName, password))
        return kStatusDatabaseOpenFailed;
    m_instance.AddDatabase(database.release());
    return kStatusSuccess;
}

ObdiiStatus ObdiiInternalAPI::CloseAllDatabases()
{
    PScopedLock lock(Lock());
    // RemoveDatabase hands the object back to be deleted here and shortens the list, so index 0 is
    // the next one on each pass.
    while (m_instance.GetDatabaseCount() > 0)
        delete m_instance.RemoveDatabase(0);
    return kStatusSuccess;
}

// Each list is narrowed by the choices before it: years by nothing, makes by year, models by year
// and make, types by all three. The fourth argument, the chosen type, has no influence and is left
// unnamed.
ObdiiStatus ObdiiInternalAPI::GetYearMakeModelTypeList(const PString &year, const PString &make,
                                                       const PString &model, const PString &,
                                                       PArrayString &years, PArrayString &makes,
                                                       PArrayString &models, PArrayString &types)
{
    PScopedLock lock(Lock());
    years.RemoveAll();
    makes.RemoveAll();
    models.RemoveAll();
    types.RemoveAll();
    for (uint32_t i = 0; i < m_instance.GetDatabaseCount(); ++i) {
        ObdiiDatabase *database = m_instance.GetDatabase(i);
        years.Append(database->GetYearList());
        makes.Append(database->GetMakeList(year));
        models.Append(database->GetModelList(year, make));
        types.Append(database->GetTypeList(year, make, model));
    }
    // Several databases can list the same entry, so the merged lists are cleaned once at the end.
    // With Sedan from two databases and SEDAN from a third, one Sedan and one SEDAN remain, next
    // to each other after the sort.
    UniqueSortedNoCase(years);
    UniqueSortedNoCase(makes);
    UniqueSortedNoCase(models);
    UniqueSortedNoCase(types);
    return kStatusSuccess;
}

// Databases are asked in list order and the first one that knows the vehicle decides the key;
// later ones are not consulted even if they hold a different key.
ObdiiStatus ObdiiInternalAPI::GetObdiiKeyForVehicle(const PString &year, const PString &make,
                                                    const PString &model, const PString &type,
                                                    PString &key)
{
    PScopedLock lock(Lock());
    for (uint32_t i = 0; i < m_instance.GetDatabaseCount(); ++i) {
        if (m_instance.GetDatabase(i)->GetObdiiKeyForVehicle(year, make, model, type, key) == kStatusSuccess)
            return kStatusSuccess;
    }
    return kStatusNotFound;
}

// A database that does not know the key is passed over. The first one that knows both the vehicle
// and its system string settles the result, and an empty string there means the vehicle has no
// systems.
ObdiiStatus ObdiiInternalAPI::CheckVehicleHasDiagnosticSystems(const PString &obdiiKey)
{
    PScopedLock lock(Lock());
    for (uint32_t i = 0; i < m_instance.GetDatabaseCount(); ++i) {
        ObdiiDatabase *database = m_instance.GetDatabase(i);
        PString year;
        if (!database->GetVehicleYearForObdiiKey(obdiiKey, year))
            continue;
        PString systems;
        if (database->GetDiagnosticSystemStringForObdiiKey(obdiiKey, systems))
            return systems.IsEmpty() ? kStatusInvalidDiagnosticSystem : kStatusSuccess;
        // The vehicle is known here but its system string is missing. The gap is traced and the
        // search goes on, so another database can still supply the string; if none does, the
        // result is kStatusInvalidVehicle.
        ObdiiTracePrint(kObdiiTraceError,
                        ObdiiTranslateString(
                            u"ERROR: Could not find diagnostic system string for vehicle!\n"));
        ObdiiTracePrint(kObdiiTraceError,
                        ObdiiTranslateString(u"ERROR: SOME FUNCTIONALITY MAY NOT WORK CORRECTLY, "
                                             u"PLEASE NOTIFY TECHNICAL SUPPORT!\n"));
    }
    return kStatusInvalidVehicle;
}

ObdiiStatus ObdiiInternalAPI::SelectVehicle(const PString &year, const PString &make,
                                            const PString &model, const PString &type,
                                            const PString &obdiiKey, uint32_t diagnosticType)
{
    PScopedLock lock(Lock());
    // The primary system belongs to the old selection, which SetVehicle deletes: keep its id.
    PString primaryId;
    const bool hadPrimary = m_instance.GetPrimaryDiagnosticSystem() != nullptr;
    if (hadPrimary) {
        primaryId = m_instance.GetPrimaryDiagnosticSystem()->GetSystemId();
        // Cleared before SetVehicle, so that the instance never points at a system that has been
        // deleted.
        m_instance.SetPrimaryDiagnosticSystem(nullptr);
    }

    ObdiiVehicleSelection *selection = m_instance.GetVehicleSelection();
    ObdiiStatus result = selection->SetVehicle(year, make, model, type, obdiiKey, diagnosticType);
    if (result == kStatusSuccess) {
        for (uint32_t i = 0; i < m_instance.GetDatabaseCount(); ++i) {
            ObdiiDatabase *database = m_instance.GetDatabase(i);
            // Both loads run before either result is looked at, so a failure of one does not keep
            // the other from loading. If both fail, the vehicle information failure is the one
            // reported.
            const bool systemsLoaded = database->LoadDiagnosticSystems();
            const bool infoLoaded = database->LoadVehicleInformation();
            if (!infoLoaded)
                result = kStatusVehicleSettingsLoadFailed;
            else if (!systemsLoaded)
                result = kStatusDiagnosticSystemsLoadFailed;
        }
    }

    if (hadPrimary) {
        // The new selection holds new system objects, so the old primary can only be found again
        // by its id. If the id exists, an open connection carries on with the new object; if not,
        // the link has no system to talk to and is closed. This happens even when SetVehicle
        // itself failed.
        ObdiiDiagnosticSystem *system = selection->FindDiagnosticSystem(primaryId);
        if (system) {
            m_instance.SetPrimaryDiagnosticSystem(system);
        } else {
            ObdiiTracePrint(kObdiiTraceError,
                            ObdiiTranslateString(u"Warning: You have changed the vehicle "
                                                 u"selection to an incompatible vehicle."));
            ObdiiTracePrint(kObdiiTraceError, ObdiiTranslateString(
                                                  u"Warning: You will have to reconnect to the "
                                                  u"vehicle now."));
            if (IsConnected())
                CloseConnection();
        }
    }
    return result;
}

PString ObdiiInternalAPI::GetSelectedVehicleObdiiKey()
{
    PScopedLock lock(Lock());
    return m_instance.GetVehicleSelection()->GetObdiiKey();
}

ObdiiStatus ObdiiInternalAPI::GetDiagnosticSystemNames(PArrayString &ids, PArrayString &names)
{
    PScopedLock lock(Lock());
    ObdiiVehicleSelection *selection = m_instance.GetVehicleSelection();
    if (!selection->IsVehicleSelected())
        return kStatusNoVehicleSelected;
    // The two lists run in parallel: names[i] belongs to ids[i]. Without a selected vehicle the
    // method returns earlier and leaves the caller's lists as they were.
    ids.RemoveAll();
    names.RemoveAll();
    for (uint32_t i = 0; i < selection->GetDiagnosticSystemCount(); ++i) {
        ObdiiDiagnosticSystem *system = selection->GetDiagnosticSystem(i);
        ids.Add(system->GetSystemId());
        names.Add(system->GetSystemName());
    }
    return kStatusSuccess;
}

// ---------------------------------------------------------------------------------------------
// Connection and interface

ObdiiStatus ObdiiInternalAPI::OpenConnection(const PString &interfaceType,
                                             const PString &interfaceName,
                                             const PString &portName, const PString &systemId)
{
    PScopedLock lock(Lock());
    ObdiiCallbacks *callbacks = m_instance.GetCallbacks();
    // A second open would leave the first interface behind with nobody to close it.
    if (IsConnected())
        CloseConnection();

    ObdiiInterface *interface = nullptr;
    // The dummy interface needs neither a vehicle nor a system. It has no primary system, and its
    // status reports the interface as connected but the vehicle as not.
    if (interfaceType.CompareNoCase(u"DUMMY") == 0) {
        interface = new ObdiiInterfaceDummy();
        interface->SetInstance(&m_instance);
        m_instance.SetInterface(interface);
        m_instance.SetPrimaryDiagnosticSystem(nullptr);
        callbacks->ConnectionStatus(kInterfaceConnected | kVehicleConnected, kInterfaceConnected);
    } else {
        ObdiiVehicleSelection *selection = m_instance.GetVehicleSelection();
        // Any previous connection is already closed at this point, so each early return from here
        // on leaves the application disconnected.
        if (!selection->IsVehicleSelected())
            return kStatusNoVehicleSelected;
        ObdiiDiagnosticSystem *system = selection->FindDiagnosticSystem(systemId);
        if (!system)
            return kStatusInvalidDiagnosticSystem;

        // With AUTO no port name is passed on; the interface is created from its type and name
        // alone. Any other value is handed to the factory as the port to use.
        if (portName.CompareNoCase(u"AUTO") == 0) {
            interface = NewObdiiInterfaceByTypeName(interfaceType, interfaceName, &m_instance);
            if (!interface)
                return kStatusInvalidInterfaceType;
        } else {
            ObdiiStatus status = CreateObdiiInterface(interfaceType, interfaceName, portName,
                                                      &m_instance, interface);
            if (status != kStatusSuccess)
                return status;
        }

        // The interface goes into the instance only after it has opened, so IsConnected cannot
        // report a link that never came up. It must be there before the filters and sessions
        // below, which work through the instance's systems.
        ObdiiStatus result = interface->OpenConnection(system->GetProtocolId());
        if (result == kStatusSuccess) {
            m_instance.SetInterface(interface);
            m_instance.SetPrimaryDiagnosticSystem(system);
            result = system->ApplyMessageFilters();
            if (result == kStatusSuccess) {
                for (uint32_t i = 0; i < selection->GetDiagnosticSystemCount(); ++i) {
                    ObdiiDiagnosticSystem *other = selection->GetDiagnosticSystem(i);
                    // The chosen system's filters have already been applied and decide whether the
                    // connection stands; those of the other systems are applied without looking at
                    // their result.
                    if (other != system)
                        other->ApplyMessageFilters();
                }
                for (uint32_t i = 0; i < selection->GetDiagnosticSystemCount(); ++i)
                    result = selection->GetDiagnosticSystem(i)->InitializeSession();
                // The ping comes after the sessions have been started and goes only to the chosen
                // system. If it fails, the whole connection is undone below. Interfaces without
                // standard messaging skip it.
                if (interface->SupportsStandardObdiiMessaging())
                    result = system->PingEcu(nullptr);
            }
        }
        // The instance's pointers are cleared before the delete, so the status callback and
        // anything it calls find no connection rather than a deleted interface.
        if (result != kStatusSuccess) {
            m_instance.SetInterface(nullptr);
            m_instance.SetPrimaryDiagnosticSystem(nullptr);
            delete interface;
            callbacks->ConnectionStatus(kInterfaceConnected | kVehicleConnected, 0);
            return result;
        }
        callbacks->ConnectionStatus(kInterfaceConnected | kVehicleConnected,
                                    kInterfaceConnected | kVehicleConnected);
    }

    NotifyPluginsConnectionOpened();
    // Needs the interface to be in place already, and its status is ignored: the connection counts
    // as open even when the aux input is refused, as it is when no vehicle is selected.
    // CloseConnection deletes the input again with the others.
    if (interface->GetInterfaceType() == 7)
        AddAuxInput(u"OBDII", u"Innovate MTS");
    return kStatusSuccess;
}

// Works without an open interface too: aux inputs are still deleted, and the plugins and the
// status callback are still told. The callback comes last, so the application hears of the close
// when everything is already gone.
ObdiiStatus ObdiiInternalAPI::CloseConnection()
{
    PScopedLock lock(Lock());
    ObdiiInterface *interface = m_instance.GetInterface();
    // Cleared before the driver goes, so nothing reached from its close sees a deleted interface.
    m_instance.SetInterface(nullptr);
    m_instance.SetPrimaryDiagnosticSystem(nullptr);
    if (interface) {
        interface->CloseConnection();
        delete interface;
    }
    // Aux inputs belong to the instance's list until RemoveAuxInput hands them back, so each is
    // deleted exactly once here.
    while (m_instance.GetAuxInputCount() > 0)
        delete m_instance.RemoveAuxInput(0);
    NotifyPluginsConnectionClosed();
    m_instance.GetCallbacks()->ConnectionStatus(
        kInterfaceConnected | kVehicleConnected | kReconnecting, 0);
    return kStatusSuccess;
}

bool ObdiiInternalAPI::IsConnected()
{
    PScopedLock lock(Lock());
    return m_instance.GetInterface() != nullptr;
}

// This and the following getters do not report a missing connection as an error; they return an
// empty string, or 0 for the protocol.
PString ObdiiInternalAPI::GetInterfaceName()
{
    PScopedLock lock(Lock());
    ObdiiInterface *interface = m_instance.GetInterface();
    return interface ? interface->GetInterfaceName() : PString();
}

PString ObdiiInternalAPI::GetInterfaceDescription()
{
    PScopedLock lock(Lock());
    ObdiiInterface *interface = m_instance.GetInterface();
    return interface ? interface->GetInterfaceDescription() : PString();
}

uint32_t ObdiiInternalAPI::GetActiveProtocol()
{
    PScopedLock lock(Lock());
    ObdiiInterface *interface = m_instance.GetInterface();
    return interface ? interface->GetActiveProtocol() : 0;
}

PString ObdiiInternalAPI::GetDataPortName()
{
    PScopedLock lock(Lock());
    ObdiiInterface *interface = m_instance.GetInterface();
    if (!interface || !interface->GetDataPort())
        return PString();
    return PString(interface->GetDataPort()->GetName());
}

ObdiiStatus ObdiiInternalAPI::DetectT16Interface(const PString &portName,
                                                 uint32_t destinationAddress)
{
    PScopedLock lock(Lock());
    ObdiiInterface *interface = nullptr;
    ObdiiStatus status = CreateObdiiInterface(u"T16", u"T16", portName, &m_instance, interface);
    if (status != kStatusSuccess)
        return status;
    // The interface is temporary: it is never set in the instance, so an open connection stays the
    // current one, and the unique_ptr deletes it on every return path.
    std::unique_ptr<ObdiiInterface> owner(interface);
    auto *t16 = dynamic_cast<ObdiiInterfaceT16 *>(interface);
    // The factory returns the base type, and DetectT16 exists only on the T16 class, so the
    // object's real type is checked before the call.
    if (!t16)
        return kStatusInvalidInterfaceType;
    return t16->DetectT16(destinationAddress);
}

// ---------------------------------------------------------------------------------------------
// Aux inputs

ObdiiStatus ObdiiInternalAPI::AddAuxInput(const PString &portName, const PString &typeName)
{
    PScopedLock lock(Lock());
    if (!m_instance.GetVehicleSelection()->IsVehicleSelected())
        return kStatusNoVehicleSelected;
    return NewObdiiAuxInputByTypeName(portName, typeName, &m_instance, false);
}

ObdiiStatus ObdiiInternalAPI::AuxInputImportOpen(const PString &portName, const PString &typeName,
                                                 void *statusScope)
{
    PScopedLock lock(Lock());
    if (!m_instance.GetVehicleSelection()->IsVehicleSelected())
        return kStatusNoVehicleSelected;
    ObdiiStatus status = NewObdiiAuxInputByTypeName(portName, typeName, &m_instance, true);
    if (status != kStatusSuccess)
        return status;
    // Creating the import input does not return it; it is picked up from its own slot in the
    // instance, separate from the list of ordinary aux inputs. Reading and closing find it in the
    // same place, so an import has to be opened first.
    ObdiiAuxInput *input = m_instance.GetImportAuxInput();
    return input ? input->ImportOpen(statusScope) : ObdiiStatus{kStatusNotInitialized};
}

ObdiiStatus ObdiiInternalAPI::AuxInputImportRead(void *statusScope)
{
    PScopedLock lock(Lock());
    ObdiiAuxInput *input = m_instance.GetImportAuxInput();
    return input ? input->ImportRead(statusScope) : ObdiiStatus{kStatusNotInitialized};
}

bool ObdiiInternalAPI::AuxInputImportIsDone()
{
    PScopedLock lock(Lock());
    ObdiiAuxInput *input = m_instance.GetImportAuxInput();
    // A missing import counts as done, so a caller that polls until done stops instead of waiting
    // forever.
    return input ? input->ImportIsDone() : true;
}

ObdiiStatus ObdiiInternalAPI::AuxInputImportClose()
{
    PScopedLock lock(Lock());
    ObdiiAuxInput *input = m_instance.GetImportAuxInput();
    if (!input)
        return kStatusNotInitialized;
    // The slot is emptied whatever ImportClose returns, so a failed close also ends the import,
    // and a second close gets kStatusNotInitialized.
    ObdiiStatus status = input->ImportClose();
    m_instance.SetImportAuxInput(nullptr);
    return status;
}

// ---------------------------------------------------------------------------------------------
// Vehicle information

ObdiiStatus ObdiiInternalAPI::ReadVin(PString &vin)
{
    PScopedLock lock(Lock());
    ObdiiVehicleSelection *selection = m_instance.GetVehicleSelection();
    if (!selection->IsVehicleSelected())
        return kStatusNoVehicleSelected;
    ObdiiInterface *interface = m_instance.GetInterface();
    // Such interfaces deliver the vehicle data themselves instead of answering standard requests,
    // so the VIN is picked out of the whole set they return. The status in the loop condition
    // keeps a failed read from being searched.
    if (interface && !interface->SupportsStandardObdiiMessaging()) {
        VehicleModuleInfo info;
        ObdiiStatus status = interface->ReadVehicleInformation(&info);
        for (uint32_t e = 0; status == kStatusSuccess && e < info.GetEcuCount(); ++e) {
            const uint32_t ecu = info.GetEcuAddress(e);
            for (uint32_t d = 0; d < info.GetEcuDataCount(ecu); ++d) {
                uint32_t type = 0;
                PString name;
                PString value;
                if (info.GetEcuData(ecu, d, type, name, value) && type == kObdiiModuleDataVin) {
                    vin = value;
                    return kStatusSuccess;
                }
            }
        }
        return status;
    }
    // A vehicle without systems has nobody to ask.
    if (selection->GetDiagnosticSystemCount() == 0)
        return kStatusNoResponse;

    VehicleModuleInfo info;
    ObdiiVehicleInfoManager manager;
    // Only the first diagnostic system is asked. Success is judged by whether a VIN entry turns up
    // in info, and the first one found wins when several ECUs report it.
    manager.ReadVin(selection->GetDiagnosticSystem(0), &info);
    for (uint32_t e = 0; e < info.GetEcuCount(); ++e) {
        const uint32_t ecu = info.GetEcuAddress(e);
        for (uint32_t d = 0; d < info.GetEcuDataCount(ecu); ++d) {
            uint32_t type = 0;
            PString name;
            PString value;
            if (info.GetEcuData(ecu, d, type, name, value) && type == kObdiiModuleDataVin) {
                vin = value;
                return kStatusSuccess;
            }
        }
    }
    return kStatusNoResponse;
}

ObdiiStatus ObdiiInternalAPI::DetectEcuInformation()
{
    PScopedLock lock(Lock());
    if (!m_instance.GetVehicleSelection()->IsVehicleSelected())
        return kStatusNoVehicleSelected;
    // Emptied first so that modules from an earlier run do not mix with the new ones. What single
    // systems return is not passed on; the result shows in GetModuleCount and the calls that
    // follow it.
    m_instance.GetModuleInfoStore()->Clear();
    ForEachUsableSystem(&ObdiiDiagnosticSystem::DetectEcuInformation);
    return kStatusSuccess;
}

uint32_t ObdiiInternalAPI::GetModuleCount()
{
    PScopedLock lock(Lock());
    return m_instance.GetModuleInfoStore()->GetEcuCount();
}

uint32_t ObdiiInternalAPI::GetModule(uint32_t index)
{
    PScopedLock lock(Lock());
    return m_instance.GetModuleInfoStore()->GetEcuAddress(index);
}

PString &ObdiiInternalAPI::GetModuleName(PString &out, uint32_t index)
{
    PScopedLock lock(Lock());
    // Emptied first, so an index the store does not know cannot leave the previous name in the
    // caller's string.
    out.Empty();
    m_instance.GetModuleInfoStore()->GetEcuName(out, index);
    return out;
}

// Takes an ECU address, not an index: callers get the address from GetModule and then walk its
// values with GetModuleInfoValue from 0 up to this count.
uint32_t ObdiiInternalAPI::GetModuleInfoCount(uint32_t ecuAddress)
{
    PScopedLock lock(Lock());
    return m_instance.GetModuleInfoStore()->GetEcuDataCount(ecuAddress);
}

ObdiiStatus ObdiiInternalAPI::GetModuleInfoValue(uint32_t ecuAddress, uint32_t index,
                                                 uint32_t &type, PString &name, PString &value)
{
    PScopedLock lock(Lock());
    if (m_instance.GetModuleInfoStore()->GetEcuData(ecuAddress, index, type, name, value))
        return kStatusSuccess;
    return kStatusModuleInfoValueNotFound;
}

// ---------------------------------------------------------------------------------------------
// Trouble codes

ObdiiStatus ObdiiInternalAPI::ForEachUsableSystem(ObdiiStatus (ObdiiDiagnosticSystem::*step)())
{
    // Takes no lock of its own, so the caller must already hold it. Systems that are not usable
    // are skipped and do not count as failures.
    ObdiiVehicleSelection *selection = m_instance.GetVehicleSelection();
    ObdiiStatus first = kStatusSuccess;
    // The count is read again on every pass: a step may change the selection. Every system
    // runs even after one failed, so the codes the others report are kept.
    for (uint32_t i = 0; i < selection->GetDiagnosticSystemCount(); ++i) {
        ObdiiDiagnosticSystem *system = selection->GetDiagnosticSystem(i);
        if (!system->IsUsable())
            continue;
        ObdiiStatus status = (system->*step)();
        // Only the first failure is kept: if the second system fails with one status and the third
        // with another, the second's is returned.
        if (status != kStatusSuccess && first == kStatusSuccess)
            first = status;
    }
    return first;
}

ObdiiStatus ObdiiInternalAPI::ReadTroubleCodes()
{
    PScopedLock lock(Lock());
    ObdiiInterface *interface = m_instance.GetInterface();
    if (!interface)
        return kStatusInterfaceNotConnected;
    if (!m_instance.GetVehicleSelection()->IsVehicleSelected())
        return kStatusNoVehicleSelected;
    // The old codes go only after the checks have passed, so a call without interface or vehicle
    // leaves the last result readable.
    m_instance.GetDtcList()->Clear();
    // An interface without standard messaging fills the list itself, and the diagnostic systems
    // are not asked.
    if (!interface->SupportsStandardObdiiMessaging())
        return interface->ReadVehicleDtcs(m_instance.GetDtcList());
    return ForEachUsableSystem(&ObdiiDiagnosticSystem::ReadTroubleCodes);
}

// Shared by the pending and permanent reads, which differ only in the method passed in. Both fill
// the same list as ReadTroubleCodes, so each read replaces the codes of the one before.
ObdiiStatus ObdiiInternalAPI::ReadTroubleCodesOfEverySystem(
    ObdiiStatus (ObdiiDiagnosticSystem::*read)())
{
    PScopedLock lock(Lock());
    if (!m_instance.GetInterface())
        return kStatusInterfaceNotConnected;
    if (!m_instance.GetVehicleSelection()->IsVehicleSelected())
        return kStatusNoVehicleSelected;
    m_instance.GetDtcList()->Clear();
    return ForEachUsableSystem(read);
}

ObdiiStatus ObdiiInternalAPI::ReadPendingTroubleCodes()
{
    return ReadTroubleCodesOfEverySystem(&ObdiiDiagnosticSystem::ReadPendingTroubleCodes);
}

ObdiiStatus ObdiiInternalAPI::ReadPermanentTroubleCodes()
{
    return ReadTroubleCodesOfEverySystem(&ObdiiDiagnosticSystem::ReadPermanentTroubleCodes);
}

uint32_t ObdiiInternalAPI::GetTroubleCodeCount()
{
    PScopedLock lock(Lock());
    return m_instance.GetDtcList()->GetCount();
}

ObdiiStatus ObdiiInternalAPI::GetTroubleCode(uint32_t index, PString &text, PString &description,
                                             uint32_t &status)
{
    // For callers that do not need the ECU address; the full version does the work and takes the
    // lock.
    uint32_t ecuAddress = 0;
    return GetTroubleCode(index, text, description, status, ecuAddress);
}

ObdiiStatus ObdiiInternalAPI::GetTroubleCode(uint32_t index, PString &text, PString &description,
                                             uint32_t &status, uint32_t &ecuAddress)
{
    PScopedLock lock(Lock());
    // The outputs are reset before the index check, so an index out of range leaves no values from
    // an earlier call behind.
    text.Empty();
    description.Empty();
    status = kStatusSuccess;
    ecuAddress = 0;
    ObdiiDtcList *list = m_instance.GetDtcList();
    if (index >= list->GetCount())
        return kStatusIndexOutOfRange;
    ObdiiDtc code;
    list->GetAt(index, code);
    status = code.GetStatus();
    ecuAddress = code.GetEcuAddress();
    text = code.GetText();
    ObdiiVehicleSelection *selection = m_instance.GetVehicleSelection();
    // Systems are tried in order and the first description found is used. A code that none of them
    // knows is still returned with success, just with an empty description.
    for (uint32_t i = 0; i < selection->GetDiagnosticSystemCount(); ++i) {
        PString found;
        PString detail;
        if (selection->GetDiagnosticSystem(i)->LookupTroubleCodeDescription(text, found,
                                                                            detail)) {
            description = found;
            break;
        }
    }
    return kStatusSuccess;
}

ObdiiStatus ObdiiInternalAPI::ClearTroubleCodes()
{
    PScopedLock lock(Lock());
    // Both checks come before any request is sent. The local list is not emptied here, so the
    // codes read earlier stay until the next read.
    if (!m_instance.GetInterface())
        return kStatusInterfaceNotConnected;
    if (!m_instance.GetVehicleSelection()->IsVehicleSelected())
        return kStatusNoVehicleSelected;
    return ForEachUsableSystem(&ObdiiDiagnosticSystem::ClearTroubleCodes);
}

const char16_t *ObdiiInternalAPI::LookupTroubleCodeDescriptionsHtml(
    const PString &code, const PArrayString &manufacturers)
{
    PScopedLock lock(Lock());
    // The text is built in a member because the returned pointer has to outlive the call. The next
    // call rewrites it, so callers must use or copy the text before then.
    m_dtcDescriptionsHtml.Empty();
    for (uint32_t i = 0; i < m_instance.GetDatabaseCount(); ++i) {
        PArrayString descriptions;
        PArrayString names;
        if (!m_instance.GetDatabase(i)->LookupTroubleCode(code, manufacturers, descriptions,
                                                          names))
            continue;
        // Names and descriptions are parallel lists, and the shorter one sets the limit, so
        // neither is read past its end. Each pair becomes one table row, with both texts escaped.
        for (uint32_t r = 0; r < descriptions.GetCount() && r < names.GetCount(); ++r) {
            m_dtcDescriptionsHtml << u"<tr>" << u"<td><b>";
            AppendHtmlText(m_dtcDescriptionsHtml, *names.GetAt(r));
            m_dtcDescriptionsHtml << u"</b></td>" << u"<td>";
            AppendHtmlText(m_dtcDescriptionsHtml, *descriptions.GetAt(r));
            m_dtcDescriptionsHtml << u"</td>" << u"</tr>";
        }
    }
    return m_dtcDescriptionsHtml.GetData();
}

PArrayString &ObdiiInternalAPI::GetTroubleCodeManufacturerList(PArrayString &out)
{
    PScopedLock lock(Lock());
    // Gathered in a local list and assigned at the end, which replaces whatever the caller's list
    // held. Unlike the vehicle lists, the result is not sorted.
    PArrayString all;
    for (uint32_t i = 0; i < m_instance.GetDatabaseCount(); ++i)
        all.Append(m_instance.GetDatabase(i)->GetTroubleCodeManufacturerList());
    all.RemoveDuplicates(false);
    out = all;
    return out;
}

// ---------------------------------------------------------------------------------------------
// Raw messages, monitors and oxygen sensors

ObdiiStatus ObdiiInternalAPI::SendObdiiMessage(uint32_t length, const uint8_t *bytes)
{
    PScopedLock lock(Lock());
    if (!m_instance.GetVehicleSelection()->IsVehicleSelected())
        return kStatusNoVehicleSelected;
    ObdiiInterface *interface = m_instance.GetInterface();
    if (!interface)
        return kStatusInterfaceNotConnected;
    const uint32_t protocol = interface->GetActiveProtocol();
    const uint32_t headerLength = RawHeaderLength(protocol);
    // At least one data byte has to follow the header. On a CAN protocol 4 bytes are too few,
    // while 6 bytes split into a 4-byte header and 2 data bytes; on the others 4 bytes are enough.
    if (!bytes || length < headerLength + 1)
        return kStatusMessageTooShort;

    ObdiiMessage message;
    // A message holds at most 256 data bytes; a longer one is refused, never cut.
    if (!message.SetHeaderBytes(headerLength, bytes) ||
        !message.SetDataBytes(length - headerLength, bytes + headerLength))
        return kStatusCommunicationError;
    // The bytes were typed for the link in use, so its protocol is declared valid. Address and
    // message type are read back from the header, as nothing else supplies them.
    message.SetValidProtocols(protocol);
    message.SetEcuAddressFromHeaderBytes(protocol);
    message.SetMessageTypeFromHeaderBytes(protocol);
    // The false keeps the caller's header bytes as given instead of generating new ones.
    if (!interface->SendObdiiMessage(message, false))
        return kStatusCommunicationError;
    OpenTerminalExchange();
    return kStatusSuccess;
}

PString ObdiiInternalAPI::GetRawMessageHeaderExample()
{
    PScopedLock lock(Lock());
    ObdiiInterface *interface = m_instance.GetInterface();
    if (!interface)
        return PString();
    return PString(::GetRawMessageHeaderExample(interface->GetActiveProtocol()));
}

ObdiiStatus ObdiiInternalAPI::SendObdiiMessageJ1979(uint8_t mode, uint8_t pid)
{
    PScopedLock lock(Lock());
    if (!m_instance.GetVehicleSelection()->IsVehicleSelected())
        return kStatusNoVehicleSelected;
    ObdiiInterface *interface = m_instance.GetInterface();
    if (!interface)
        return kStatusInterfaceNotConnected;
    ObdiiMessageJ1979 message(mode, pid);
    message.SetValidProtocols(interface->GetActiveProtocol());
    // Unlike the raw send, only mode and pid are given here, so the interface is told to generate
    // the header for the active protocol.
    if (!interface->SendObdiiMessage(message, true))
        return kStatusCommunicationError;
    OpenTerminalExchange();
    return kStatusSuccess;
}

// Called only after a successful send. The type check is what makes the static_cast valid; in any
// other scan mode, or without one, nothing happens.
void ObdiiInternalAPI::OpenTerminalExchange()
{
    ObdiiScanMode *scanMode = m_instance.GetScanMode();
    if (scanMode && scanMode->GetScanModeType() == kObdiiScanModeTypeTerminal)
        static_cast<ObdiiScanModeObdiiTerminal *>(scanMode)->OpenUserExchange();
}

ObdiiStatus ObdiiInternalAPI::GetMonitorStatus(ObdiiMonitorStatus &out)
{
    PScopedLock lock(Lock());
    if (!m_instance.GetVehicleSelection()->IsVehicleSelected())
        return kStatusNoVehicleSelected;
    // Only the vehicle selection is checked here; the request itself and any problem with the link
    // are left to the J1979 function, whose status is returned unchanged.
    return J1979ReadMonitorStatus(&m_instance, out);
}

ObdiiStatus ObdiiInternalAPI::GetO2SensorLocations(ObdiiO2SensorLocations &out)
{
    PScopedLock lock(Lock());
    if (!m_instance.GetVehicleSelection()->IsVehicleSelected())
        return kStatusNoVehicleSelected;
    return J1979ReadO2SensorLocations(&m_instance, out);
}

ObdiiStatus ObdiiInternalAPI::GetO2SensorTestResults(uint32_t bank, uint32_t sensor,
                                                     uint32_t layout,
                                                     ObdiiO2SensorTestResults &out)
{
    PScopedLock lock(Lock());
    ObdiiInterface *interface = m_instance.GetInterface();
    if (!interface)
        return kStatusInterfaceNotConnected;
    // The two functions take the same arguments, so only the protocol in use decides between them;
    // this is why the interface is required before anything else.
    if (IsCanProtocol(interface->GetActiveProtocol()))
        return J1979ReadO2SensorTestResultsCan(&m_instance, bank, sensor, layout, out);
    return J1979ReadO2SensorTestResultsNonCan(&m_instance, bank, sensor, layout, out);
}
