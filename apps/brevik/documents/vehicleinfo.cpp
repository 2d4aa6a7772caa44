/*
 * Holds the vehicle and owner fields in memory and moves them to and from their XML element. The
 * public getters and setters are thin wrappers over Get and Store, which do the locking; Store
 * also compares the values and calls the modified handler. ReadXml and Clear write the members
 * directly and so bypass the handler, which keeps loading a file from counting as an edit. The key
 * constants tie each member to its child element and are used by ReadXml and WriteXml alike.
 */
#include "brevik/documents/vehicleinfo.h"

#include <tinyxml.h>

#include "base/core/pscopedlock.h"
#include "base/xml/xmlfunctions.h"

namespace {

// These names are the file format. Changing one makes ReadXml miss the value in files that were
// saved under the former name. m_type has no key here, so it is empty after each load.
constexpr char16_t kElement[] = u"vehicle_info_data";
constexpr char16_t kVin[] = u"vin";
constexpr char16_t kRegistration[] = u"registration";
constexpr char16_t kYear[] = u"vehicle_year";
constexpr char16_t kMake[] = u"vehicle_make";
constexpr char16_t kModel[] = u"vehicle_model";
constexpr char16_t kEngine[] = u"engine";
constexpr char16_t kTransmission[] = u"transmission";
constexpr char16_t kWeightPounds[] = u"weight_pounds";
constexpr char16_t kWeightKilograms[] = u"weight_kilograms";
constexpr char16_t kVehicleNotes[] = u"vehicle_notes";
constexpr char16_t kOwnerName[] = u"owner_name";
constexpr char16_t kOwnerAddress[] = u"owner_address";
constexpr char16_t kOwnerPhone[] = u"owner_phone";
constexpr char16_t kOwnerFax[] = u"owner_fax";
constexpr char16_t kOwnerEmail[] = u"owner_email";
constexpr char16_t kOwnerNotes[] = u"owner_notes";

// Store picks one of these two overloads by the member's type; a member of a further type needs
// its own overload unless it converts to one of these.
bool Differs(const PString &stored, const PString &value)
{
    return !(stored == value);
}

bool Differs(int32_t stored, int32_t value)
{
    return stored != value;
}

} // namespace

VehicleInfo::VehicleInfo()
{
    Clear();
}

VehicleInfo::~VehicleInfo()
{
    // Clear does not call the modified handler, so the owner gets no callback while this object is
    // being destroyed.
    Clear();
}

void VehicleInfo::SetModifiedHandler(std::function<void()> handler)
{
    // Taken so that the handler cannot be replaced while Store is calling it on another thread. An
    // empty function turns reporting off, because Store tests it before the call.
    PScopedLock lock(m_lock);
    m_modifiedHandler = std::move(handler);
}

void VehicleInfo::Clear()
{
    PScopedLock lock(m_lock);
    // A text member added to the class must be listed here too, or its value from the previous
    // file would survive the next ReadXml.
    for (PString *text : {&m_vin, &m_registration, &m_year, &m_make, &m_model, &m_type, &m_engine,
                          &m_transmission, &m_vehicleNotes, &m_ownerName, &m_ownerAddress,
                          &m_ownerPhone, &m_ownerFax, &m_ownerEmail, &m_ownerNotes})
        text->Empty();
    m_weightPounds = 0;
    m_weightKilograms = 0;
}

// Returns a copy that is made before the lock is released. Returning a reference instead would let
// the caller read the member while another thread's setter writes it.
template <typename T> T VehicleInfo::Get(const T &member)
{
    PScopedLock lock(m_lock);
    return member;
}

// Comparison, write and report happen under one lock, so no other thread can change the member
// between them. Storing 3200 over 3200 returns early; storing 3300 over it writes the value first
// and then calls the handler once.
template <typename T> void VehicleInfo::Store(T &member, const T &value)
{
    PScopedLock lock(m_lock);
    if (!Differs(member, value))
        return;
    member = value;
    if (m_modifiedHandler)
        m_modifiedHandler();
}

// Each call locks on its own, so two calls in a row, such as make and then model, may see a setter
// from another thread run between them.
PString VehicleInfo::GetVin() { return Get(m_vin); }
PString VehicleInfo::GetRegistration() { return Get(m_registration); }
PString VehicleInfo::GetYear() { return Get(m_year); }
PString VehicleInfo::GetMake() { return Get(m_make); }
PString VehicleInfo::GetModel() { return Get(m_model); }
PString VehicleInfo::GetType() { return Get(m_type); }
PString VehicleInfo::GetEngine() { return Get(m_engine); }
PString VehicleInfo::GetTransmission() { return Get(m_transmission); }
int32_t VehicleInfo::GetWeightPounds() { return Get(m_weightPounds); }
int32_t VehicleInfo::GetWeightKilograms() { return Get(m_weightKilograms); }
PString VehicleInfo::GetVehicleNotes() { return Get(m_vehicleNotes); }
PString VehicleInfo::GetOwnerName() { return Get(m_ownerName); }
PString VehicleInfo::GetOwnerAddress() { return Get(m_ownerAddress); }
PString VehicleInfo::GetOwnerPhone() { return Get(m_ownerPhone); }
PString VehicleInfo::GetOwnerFax() { return Get(m_ownerFax); }
PString VehicleInfo::GetOwnerEmail() { return Get(m_ownerEmail); }
PString VehicleInfo::GetOwnerNotes() { return Get(m_ownerNotes); }

// Store deduces T from both arguments, so a setter's parameter must have exactly the type of its
// member or the call does not compile.
void VehicleInfo::SetVin(const PString &value) { Store(m_vin, value); }
void VehicleInfo::SetRegistration(const PString &value) { Store(m_registration, value); }
void VehicleInfo::SetYear(const PString &value) { Store(m_year, value); }
void VehicleInfo::SetMake(const PString &value) { Store(m_make, value); }
void VehicleInfo::SetModel(const PString &value) { Store(m_model, value); }
void VehicleInfo::SetType(const PString &value) { Store(m_type, value); }
void VehicleInfo::SetEngine(const PString &value) { Store(m_engine, value); }
void VehicleInfo::SetTransmission(const PString &value) { Store(m_transmission, value); }
void VehicleInfo::SetWeightPounds(int32_t value) { Store(m_weightPounds, value); }
void VehicleInfo::SetWeightKilograms(int32_t value) { Store(m_weightKilograms, value); }
void VehicleInfo::SetVehicleNotes(const PString &value) { Store(m_vehicleNotes, value); }
void VehicleInfo::SetOwnerName(const PString &value) { Store(m_ownerName, value); }
void VehicleInfo::SetOwnerAddress(const PString &value) { Store(m_ownerAddress, value); }
void VehicleInfo::SetOwnerPhone(const PString &value) { Store(m_ownerPhone, value); }
void VehicleInfo::SetOwnerFax(const PString &value) { Store(m_ownerFax, value); }
void VehicleInfo::SetOwnerEmail(const PString &value) { Store(m_ownerEmail, value); }
void VehicleInfo::SetOwnerNotes(const PString &value) { Store(m_ownerNotes, value); }

void VehicleInfo::ReadXml(TiXmlElement *element)
{
    // Clear takes the lock itself, so it is called before this method does. Being ahead of the
    // name test, it also drops the old values when the element is rejected.
    Clear();
    PScopedLock lock(m_lock);
    // The null test has to come first, as the second half calls a method on the element.
    if (!element || PString(FromXmlText(element->Value())) != PString(kElement))
        return;
    // Assigned directly and not through the setters, which would call the modified handler for
    // each value that differs from the cleared one.
    m_vin = XmlGetChildText(element, kVin);
    m_registration = XmlGetChildText(element, kRegistration);
    m_year = XmlGetChildText(element, kYear);
    m_make = XmlGetChildText(element, kMake);
    m_model = XmlGetChildText(element, kModel);
    m_engine = XmlGetChildText(element, kEngine);
    m_transmission = XmlGetChildText(element, kTransmission);
    m_weightPounds = XmlGetChildInt(element, kWeightPounds);
    m_weightKilograms = XmlGetChildInt(element, kWeightKilograms);
    m_vehicleNotes = XmlGetChildText(element, kVehicleNotes);
    m_ownerName = XmlGetChildText(element, kOwnerName);
    m_ownerAddress = XmlGetChildText(element, kOwnerAddress);
    m_ownerPhone = XmlGetChildText(element, kOwnerPhone);
    m_ownerFax = XmlGetChildText(element, kOwnerFax);
    m_ownerEmail = XmlGetChildText(element, kOwnerEmail);
    m_ownerNotes = XmlGetChildText(element, kOwnerNotes);
}

std::unique_ptr<TiXmlElement> VehicleInfo::WriteXml()
{
    // Held until the element is complete, so the saved values all come from one state of the
    // record.
    PScopedLock lock(m_lock);
    std::unique_ptr<TiXmlElement> element(XmlNewElement(kElement));
    // A borrowed pointer for the helpers; element stays the owner up to the return. TinyXML's
    // LinkEndChild takes ownership of the node it is given, so a caller that links the result must
    // release it from the unique_ptr.
    TiXmlElement *e = element.get();
    XmlReplaceChildText(e, kVin, m_vin.GetData());
    XmlReplaceChildText(e, kRegistration, m_registration.GetData());
    XmlReplaceChildText(e, kYear, m_year.GetData());
    XmlReplaceChildText(e, kMake, m_make.GetData());
    XmlReplaceChildText(e, kModel, m_model.GetData());
    XmlReplaceChildText(e, kEngine, m_engine.GetData());
    XmlReplaceChildText(e, kTransmission, m_transmission.GetData());
    // The cast leaves weights from 0 up unchanged; a negative one would wrap, -1 becoming
    // 4294967295.
    XmlReplaceChildUInt(e, kWeightPounds, static_cast<uint32_t>(m_weightPounds));
    XmlReplaceChildUInt(e, kWeightKilograms, static_cast<uint32_t>(m_weightKilograms));
    XmlReplaceChildText(e, kVehicleNotes, m_vehicleNotes.GetData());
    XmlReplaceChildText(e, kOwnerName, m_ownerName.GetData());
    XmlReplaceChildText(e, kOwnerAddress, m_ownerAddress.GetData());
    XmlReplaceChildText(e, kOwnerPhone, m_ownerPhone.GetData());
    XmlReplaceChildText(e, kOwnerFax, m_ownerFax.GetData());
    XmlReplaceChildText(e, kOwnerEmail, m_ownerEmail.GetData());
    XmlReplaceChildText(e, kOwnerNotes, m_ownerNotes.GetData());
    return element;
}
