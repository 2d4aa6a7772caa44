#pragma once
// The vehicle-and-owner block that every configuration file carries ("vehicle_info_data"), kept
// so that a file opened and saved again keeps it. The details the pages edit are those of the
// fleet database's selected vehicle; this record only mirrors what the file holds. Every
// operation holds the record's own lock, so any thread may call it.
#include <cstdint>
#include <functional>
#include <memory>

#include "base/core/plock.h"
#include "base/text/pstring.h"

class TiXmlElement;

class VehicleInfo
{
public:
    VehicleInfo();
    ~VehicleInfo();
    VehicleInfo(const VehicleInfo &) = delete;
    VehicleInfo &operator=(const VehicleInfo &) = delete;

    // Called, with the lock held, after a setter changed a value: the owning configuration marks
    // itself modified.
    void SetModifiedHandler(std::function<void()> handler);

    // Every text empty and both weights 0; never reports a change.
    void Clear();

    PString GetVin();
    PString GetRegistration();
    PString GetYear();
    PString GetMake();
    PString GetModel();
    // The fourth part of a vehicle's description; never written to the file.
    PString GetType();
    PString GetEngine();
    PString GetTransmission();
    int32_t GetWeightPounds();
    int32_t GetWeightKilograms();
    PString GetVehicleNotes();
    PString GetOwnerName();
    PString GetOwnerAddress();
    PString GetOwnerPhone();
    PString GetOwnerFax();
    PString GetOwnerEmail();
    PString GetOwnerNotes();

    // Each stores the value and reports the change only when it differs (texts compared
    // case-sensitively).
    void SetVin(const PString &value);
    void SetRegistration(const PString &value);
    void SetYear(const PString &value);
    void SetMake(const PString &value);
    void SetModel(const PString &value);
    void SetType(const PString &value);
    void SetEngine(const PString &value);
    void SetTransmission(const PString &value);
    void SetWeightPounds(int32_t value);
    void SetWeightKilograms(int32_t value);
    void SetVehicleNotes(const PString &value);
    void SetOwnerName(const PString &value);
    void SetOwnerAddress(const PString &value);
    void SetOwnerPhone(const PString &value);
    void SetOwnerFax(const PString &value);
    void SetOwnerEmail(const PString &value);
    void SetOwnerNotes(const PString &value);

    // Clears, then takes the first child of each key from a "vehicle_info_data" element; null or
    // an element of another name leaves the record empty. Never reports a change.
    void ReadXml(TiXmlElement *element);
    // A new "vehicle_info_data" element, not yet linked into any document.
    std::unique_ptr<TiXmlElement> WriteXml();

private:
    template <typename T> T Get(const T &member);
    template <typename T> void Store(T &member, const T &value);

    PLock m_lock;
    PString m_vin;
    PString m_registration;
    PString m_year;
    PString m_make;
    PString m_model;
    PString m_type;
    PString m_engine;
    PString m_transmission;
    int32_t m_weightPounds = 0;
    int32_t m_weightKilograms = 0;
    PString m_vehicleNotes;
    PString m_ownerName;
    PString m_ownerAddress;
    PString m_ownerPhone;
    PString m_ownerFax;
    PString m_ownerEmail;
    PString m_ownerNotes;
    std::function<void()> m_modifiedHandler;
};
