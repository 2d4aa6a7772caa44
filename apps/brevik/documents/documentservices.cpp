/*
 * Forwards the documents' calls to a table of function pointers held in one process-wide atomic
 * pointer. Each helper loads that pointer once, copies the entry it needs and calls it on the
 * caller's own thread; nothing is queued or locked here. A missing table and a missing entry take
 * the same path.
 */
#include "brevik/documents/documentservices.h"

#include <atomic>

namespace {

std::atomic<const DocumentServices *> g_services{nullptr};

// The installed services, or an empty set.
const DocumentServices &Services()
{
    // Its entries are all null by their default initializers, so callers test the entry alone and
    // never the table.
    static const DocumentServices kNone;
    const DocumentServices *services = g_services.load();
    return services ? *services : kNone;
}

} // namespace

VehiclePidSetRequest PlaceholderVehiclePidSetRequest()
{
    VehiclePidSetRequest request;
    request.year = u"NO_YEAR";
    request.make = u"NO_MAKE";
    request.model = u"NO_MODEL";
    request.type = u"NO_TYPE";
    request.obdiiKey = u"NO_OBDII_KEY";
    request.diagnosticType = 1;
    return request;
}

void SetDocumentServices(const DocumentServices *services)
{
    // The store publishes the table to other threads, so its entries must be filled in before this
    // call. A helper that has already loaded the former table still calls through it.
    g_services.store(services);
}

void LogDocumentLine(DocumentLogLevel level, const PString &text)
{
    if (auto log = Services().log)
        log(level, text);
}

void NotifyDocumentTitleChanged()
{
    if (auto notify = Services().titleChanged)
        notify();
}

void PostDocumentStatusScope(const StatusScopeRecord &scope, bool active)
{
    if (auto post = Services().statusScope)
        post(scope, active);
}

void RequestWorkerParameterList()
{
    if (auto request = Services().requestParameterList)
        request();
}

void NotifyWorkerPidInfoChanged(const PString &pidInfo)
{
    if (auto notify = Services().pidInfoChanged)
        notify(pidInfo);
}

void RequestWorkerPidSet(const VehiclePidSetRequest &request)
{
    if (auto post = Services().loadPidSet)
        post(request);
}

void RequestWorkerClearPidPrivateData()
{
    if (auto request = Services().clearPidPrivateData)
        request();
}

void ApplyWorkerVehicleConnection(const VehicleConnectionValues &values)
{
    if (auto apply = Services().applyVehicleConnection)
        apply(values);
}

void ApplyWorkerVehicleSettings(const VehicleSettingsList &settings)
{
    if (auto apply = Services().applyVehicleSettings)
        apply(settings);
}

PString GetWorkerPidStateData()
{
    auto data = Services().pidStateData;
    return data ? data() : PString();
}

bool CaptureStoresFrames()
{
    auto stores = Services().captureStoresFrames;
    // Without the service the answer is false, as if no frames were being stored.
    return stores && stores();
}

DocumentSettings *GetDocumentSettings()
{
    auto settings = Services().settings;
    // Null has two sources, no service or a service that returns null, so callers must check the
    // result.
    return settings ? settings() : nullptr;
}

PString GetConfigurationFileRootTag()
{
    auto tag = Services().configurationFileTag;
    return tag ? tag() : PString();
}
