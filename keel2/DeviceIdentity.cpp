/*
 * Tells which device lies behind an interface path and whether it fits a filter.
 * resolveInterfaceGuid turns a filter into an interface class, and needsIdentityCheck says whether
 * opening a device is proof enough. acceptDevice then either just opens the path or compares the
 * ids that readIdentity takes from the USB device descriptor, the HID attributes or the path text.
 * Handles opened for these checks are released when the call ends; the only state kept between
 * calls is the HID class.
 */
#include "keel2/DeviceIdentity.h"

#include "gp/notify/DeviceInterfaceClasses.h"
#include "gp/text/WideText.h"
#include "keel2/ControlCodes.h"
#include "keel2/DeviceCatalog.h"
#include "keel2/ErrorCodes.h"
#include "keel2/LittleEndian.h"
#include "keel2/drivers/UsbDescriptors.h"
#include "keel2/drivers/UsbDfuDriver.h"
#include "keel2/drivers/UsbSetupPacket.h"
#include "keel2/drivers/UsbStringDescriptor.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <vector>

namespace Orv::Keel2 {

namespace {

// The length byte of a USB string descriptor ends at 255, so a whole descriptor fits.
constexpr size_t kStringBufferSize = 258;

// The input of GetDescriptor for one descriptor.
std::array<uint8_t, DescriptorRequest::kSize> descriptorRequest(uint8_t type, uint8_t index, uint16_t languageId) {
    std::array<uint8_t, DescriptorRequest::kSize> request{};
    request[DescriptorRequest::kType] = type;
    request[DescriptorRequest::kIndex] = index;
    LittleEndian::write16(&request[DescriptorRequest::kLanguageId], languageId);
    return request;
}

// The HID class as the HID class driver reports it, asked once per process.
const GP::Guid& hidInterfaceClass() {
    static std::once_flag once;
    static GP::Guid hid;
    // Threads that arrive during the first call wait here, so none returns hid before it is set.
    std::call_once(once, [] { hid = GP::kHidInterfaceClass; });
    return hid;
}

// String descriptor `index` as it arrived; nothing when the request fails or brings less than
// a header and one character (or one language).
std::optional<std::vector<uint8_t>> readString(DriverHandle& handle, uint8_t index, uint16_t languageId) {
    // Two bytes of header and one UTF-16 unit or language id. An empty string, which is a header
    // alone, therefore counts as nothing.
    constexpr uint32_t kShortestAnswer = 4;
    const auto request = descriptorRequest(UsbDescriptorType::String, index, languageId);
    std::array<uint8_t, kStringBufferSize> answer{};
    uint32_t received = 0;
    const ErrorCode result = handle.deviceIoControl(ControlCode::GetDescriptor, request.data(), request.size(),
                                                    answer.data(), answer.size(), &received, nullptr);
    if (result != ErrorCode::kSuccess || received < kShortestAnswer) return std::nullopt;
    // The reported count is capped at the buffer: a count of 300 would copy 258 bytes instead of
    // reading past the end.
    return std::vector<uint8_t>(answer.begin(), answer.begin() + std::min<size_t>(received, answer.size()));
}

// The language the device's strings are read in: the first one its string descriptor 0 lists.
uint16_t stringLanguage(DriverHandle& handle) {
    constexpr uint8_t kLanguagesIndex = 0;
    constexpr uint16_t kNoLanguage = 0;
    auto languages = readString(handle, kLanguagesIndex, kNoLanguage);
    // A failed read becomes an empty span, which leaves the choice of a language to firstLanguage.
    return UsbStringDescriptor::firstLanguage(languages ? std::span<const uint8_t>(*languages)
                                                        : std::span<const uint8_t>());
}

// A failed request leaves text untouched, which for the fresh record of readHidIdentity means
// empty.
void readHidString(DriverHandle& handle, uint32_t code, std::string& text) {
    std::array<uint8_t, kHidStringBufferSize> buffer{};
    uint32_t received = 0;
    if (handle.deviceIoControl(code, nullptr, 0, buffer.data(), buffer.size(), &received, nullptr) !=
        ErrorCode::kSuccess) {
        return;
    }
    // The text ends at the first zero unit or at the end of the buffer, which was zeroed so that a
    // shorter answer ends too. Both bytes must be 0, because a character such as U+0100 has a zero
    // low byte. The bytes 41 00 42 00 00 00 give 2 units.
    size_t units = 0;
    while (units < buffer.size() / 2 && (buffer[2 * units] != 0 || buffer[2 * units + 1] != 0)) ++units;
    text = GP::WideText::utf16LeToUtf8(buffer.data(), units);
}

// The hexadecimal number of four characters after a marker; 0 when the path ends too early.
uint16_t numberAfter(std::wstring_view path, std::wstring_view marker) {
    size_t position = path.find(marker);
    if (position == std::wstring_view::npos || position + 8 >= path.size()) return 0;
    uint16_t value = 0;
    // Each marker passed in is 5 characters long, so the digits lie at position + 5 to position +
    // 8; a marker of another length would shift them.
    for (size_t i = position + 5; i <= position + 8; ++i) {
        wchar_t c = path[i];
        // Letters count as digits only in lower case, and other characters count as 0. For 0a20
        // the value goes 0, 10, 162, 2592, which is 0x0A20.
        int digit = c >= L'0' && c <= L'9' ? c - L'0' : c >= L'a' && c <= L'f' ? c - L'a' + 10 : 0;
        value = static_cast<uint16_t>(value * 16 + digit);
    }
    return value;
}

// An id of 0 in the filter matches any device, so a filter with both at 0 takes everything. The
// revision is not compared.
bool idsMatch(const USBDeviceFilter& filter, const USBDeviceInfo& info) {
    if (filter.vendorId != 0 && filter.vendorId != info.vendorId) return false;
    if (filter.productId == 0 || filter.productId == info.productId) return true;
    // The paired product's two hardware revisions report neighbouring ids.
    return filter.productId == kPairedProductId && info.productId == kPairedProductId + 1;
}

// Names that resolveInterfaceGuid maps to a fixed class. The two lists have to agree: for a name
// added only there, needsIdentityCheck would go by kind and class and ignore the filter's ids.
bool isMagicName(const FixedString<38>& name) {
    return name == kUsbGuidMagic || name == kHidGuidMagic || name == kOrvDfuGuidMagic || name == kOrvIapGuidMagic ||
           name == kOrvBdGuidMagic;
}

}  // namespace

// The fixed names are compared first; only other text goes to the GUID parser, whose result is
// returned as it is.
std::optional<GP::Guid> DeviceIdentity::resolveInterfaceGuid(const USBDeviceFilter& filter) {
    static constexpr GP::Guid kOrvIapClass{
        0x9EB60CC9, 0x94A9, 0x4AE1, {0xA4, 0x94, 0x77, 0x30, 0x37, 0x04, 0xCC, 0x40}};
    static constexpr GP::Guid kOrvBdClass{0x41D35250, 0xE733, 0x4309, {0xB0, 0xC1, 0xF2, 0xF0, 0xA6, 0xE3, 0x1A, 0x4A}};
    const FixedString<38>& name = filter.interfaceGuid;
    if (name == kUsbGuidMagic) return GP::kUsbDeviceInterfaceClass;
    if (name == kHidGuidMagic) return hidInterfaceClass();
    if (name == kOrvDfuGuidMagic) return GP::kVendorDfuInterfaceClass;
    if (name == kOrvIapGuidMagic) return kOrvIapClass;
    if (name == kOrvBdGuidMagic) return kOrvBdClass;
    return GP::Guid::fromRegistryText(name.view());
}

std::string DeviceIdentity::decodeStringDescriptor(std::span<const uint8_t> received) {
    std::span<const uint8_t> text = UsbStringDescriptor::textUnits(received);
    // The converter counts UTF-16 units, not bytes, hence the division.
    return GP::WideText::utf16LeToUtf8(text.data(), text.size() / UsbStringDescriptor::kUnitSize);
}

std::optional<USBDeviceInfo> DeviceIdentity::readDescriptorIdentity(DriverHandle& handle, bool withStrings) {
    const auto request = descriptorRequest(UsbDescriptorType::Device, 0, 0);
    std::array<uint8_t, DeviceDescriptorField::kSize> descriptor{};
    uint32_t received = 0;
    const ErrorCode result = handle.deviceIoControl(ControlCode::GetDescriptor, request.data(), request.size(),
                                                    descriptor.data(), descriptor.size(), &received, nullptr);
    // A short descriptor is refused whole, since fields past its end would read as 0 from the
    // zeroed array.
    if (result != ErrorCode::kSuccess || received < DeviceDescriptorField::kSize) return std::nullopt;
    USBDeviceInfo info;
    info.vendorId = LittleEndian::read16(&descriptor[DeviceDescriptorField::kIdVendor]);
    info.productId = LittleEndian::read16(&descriptor[DeviceDescriptorField::kIdProduct]);
    info.revision = LittleEndian::read16(&descriptor[DeviceDescriptorField::kBcdDevice]);
    if (withStrings) {
        const std::pair<uint8_t, std::string*> strings[] = {
            {descriptor[DeviceDescriptorField::kIManufacturer], &info.manufacturer},
            {descriptor[DeviceDescriptorField::kIProduct], &info.product},
            {descriptor[DeviceDescriptorField::kISerialNumber], &info.serialNumber}};
        std::optional<uint16_t> language;  // asked for only when the device has a string
        for (const auto& [index, text] : strings) {
            // Index 0 means that the device has no such string; asking for it would bring the
            // language list instead.
            if (index == 0) continue;
            if (!language) language = stringLanguage(handle);
            // A string that cannot be read is left empty and does not cost the device its
            // identity.
            auto answer = readString(handle, index, *language);
            *text = answer ? decodeStringDescriptor(*answer) : std::string();
        }
    }
    return info;
}

std::optional<USBDeviceInfo> DeviceIdentity::readHidIdentity(DriverHandle& handle, bool withStrings) {
    std::array<uint8_t, HidAttributes::kSize> attributes{};
    attributes[HidAttributes::kSizeField] = HidAttributes::kSize;  // set beforehand
    uint32_t received = 0;
    if (handle.deviceIoControl(ControlCode::HidGetAttributes, nullptr, 0, attributes.data(), attributes.size(),
                               &received, nullptr) != ErrorCode::kSuccess) {
        return std::nullopt;
    }
    USBDeviceInfo info;
    info.vendorId = LittleEndian::read16(&attributes[HidAttributes::kVendorId]);
    info.productId = LittleEndian::read16(&attributes[HidAttributes::kProductId]);
    info.revision = LittleEndian::read16(&attributes[HidAttributes::kVersionNumber]);
    if (withStrings) {
        readHidString(handle, ControlCode::HidGetManufacturerString, info.manufacturer);
        readHidString(handle, ControlCode::HidGetProductString, info.product);
        readHidString(handle, ControlCode::HidGetSerialNumberString, info.serialNumber);
    }
    return info;
}

// A number missing from the path stays 0, so the result fails a filter that asks for that id. The
// text #vid_1234&pid_0a20&rev_0100 gives 0x1234, 0x0A20 and 0x0100.
USBDeviceInfo DeviceIdentity::parsePathIdentity(std::wstring_view path) {
    USBDeviceInfo info;
    info.vendorId = numberAfter(path, L"#vid_");
    info.productId = numberAfter(path, L"&pid_");
    info.revision = numberAfter(path, L"&rev_");
    return info;
}

std::optional<USBDeviceInfo> DeviceIdentity::readIdentity(const std::wstring& path, uint32_t kind, bool withStrings,
                                                          const UsbContext& context) {
    std::unique_ptr<DriverHandle> handle;
    // A failed open is not final here, because two of the kinds can still fall back on the path,
    // as they do when the descriptor read fails.
    bool opened = openPath(path, handle, context) == ErrorCode::kSuccess;
    switch (kind) {
    case USBDeviceFilter::Usb:
    case USBDeviceFilter::DriverWithPathFallback: {
        if (opened) {
            if (auto info = readDescriptorIdentity(*handle, withStrings)) return info;
        }
        // The path carries the numbers but no strings, so the fallback serves only number reads.
        if (withStrings) return std::nullopt;
        return parsePathIdentity(path);
    }
    case USBDeviceFilter::Driver:
    case USBDeviceFilter::Dfu: return opened ? readDescriptorIdentity(*handle, withStrings) : std::nullopt;
    case USBDeviceFilter::Hid: return opened ? readHidIdentity(*handle, withStrings) : std::nullopt;
    // A kind not listed gives no identity, so an identity check refuses the device.
    default: return std::nullopt;
    }
}

bool DeviceIdentity::listInterfaces(const GP::Guid& interfaceClass,
                                    const std::function<void(const std::wstring&)>& visitor,
                                    const UsbContext& context) {
    return UsbDfuDriver::listInterfaces(interfaceClass, visitor, context);
}

std::string DeviceIdentity::locationOf(const std::wstring& path) { return UsbDfuDriver::locationOf(path); }

std::vector<UsbInterfaceSummary> DeviceIdentity::interfacesOf(const std::wstring& path, const UsbContext& context) {
    return UsbDfuDriver::interfacesOf(path, context);
}

ErrorCode DeviceIdentity::openPath(const std::wstring& path, std::unique_ptr<DriverHandle>& handle,
                                   const UsbContext& context) {
    return UsbDfuDriver::open(path, handle, context);
}

bool DeviceIdentity::needsIdentityCheck(const USBDeviceFilter& filter) {
    // With both ids 0 a comparison would accept every device, so kGenericUsbFilter needs no check,
    // while a filter with either id set does.
    if (isMagicName(filter.interfaceGuid)) return filter.vendorId != 0 || filter.productId != 0;
    // For other classes the class itself is taken as proof, apart from these two cases.
    // kTesselAudioDriverFilter needs no check, kOrvControllerFilter does by its class, and
    // kLumoPadDriverFilter does on both counts.
    return filter.kind == USBDeviceFilter::DriverWithPathFallback ||
           DeviceCatalog::isIdentityCheckedClass(filter.interfaceGuid);
}

bool DeviceIdentity::acceptDevice(const USBDeviceFilter& filter, bool identityCheck, const std::wstring& path,
                                  const UsbContext& context) {
    // Without the check, an open that succeeds is the whole test.
    if (!identityCheck) {
        std::unique_ptr<DriverHandle> handle;
        return openPath(path, handle, context) == ErrorCode::kSuccess;
    }
    // The numbers alone decide, so the kinds with a path fallback always come to a decision.
    auto info = readIdentity(path, filter.kind, false, context);
    // No identity means refusal. A DriverWithPathFallback device that cannot be opened can still
    // pass, by the numbers in its path.
    return info && idsMatch(filter, *info);
}

}  // namespace Orv::Keel2
