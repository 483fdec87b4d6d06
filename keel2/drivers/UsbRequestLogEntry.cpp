/*
 * Writes USB log entries as single lines of text and reads them back. A line is a location, a name
 * and key=value fields, separated by single spaces; format builds it from small text helpers, and
 * parse splits it and hands the fields to readDevice or readRequest according to the kind that the
 * name gives. Writer and reader share the result table and the setup packet layout, so a change to
 * the spelling of a field has to be made on both sides. The setup packet is what counts for a
 * request: the block and length fields are derived from it and skipped in reading.
 */
#include "keel2/drivers/UsbRequestLogEntry.h"

#include "keel2/ControlCodes.h"
#include "keel2/LittleEndian.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <map>

namespace Orv::Keel2 {

namespace {

constexpr std::string_view kArrived = "Arrived";
constexpr std::string_view kLeft = "Left";
constexpr size_t kSetupSize = 8;  // the setup packet as it goes on the wire

struct ResultSpelling {
    UsbRequestLogEntry::eResult result;
    std::string_view name;
};

// "late" is what the simulator's own log calls an answer that came after a delay.
constexpr std::array<ResultSpelling, 8> kResults = {{{UsbRequestLogEntry::eResult::eOk, "ok"},
                                                     {UsbRequestLogEntry::eResult::eStall, "stall"},
                                                     {UsbRequestLogEntry::eResult::eGone, "gone"},
                                                     {UsbRequestLogEntry::eResult::eNoAnswer, "no-answer"},
                                                     {UsbRequestLogEntry::eResult::eBusy, "busy"},
                                                     {UsbRequestLogEntry::eResult::eDenied, "denied"},
                                                     {UsbRequestLogEntry::eResult::eError, "error"},
                                                     {UsbRequestLogEntry::eResult::eOk, "late"}}};

// The first match wins, so eOk is written as "ok" because that row stands before "late"; swapping
// the two would change the logs written. "late" is only ever read.
std::string_view resultName(UsbRequestLogEntry::eResult result) {
    for (const auto& spelling : kResults) {
        if (spelling.result == result) return spelling.name;
    }
    return "error";
}

// ---- Writing

std::string hex(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t byte : bytes) {
        // High digit first, so 0x2A becomes "2a"; bytesOf reads the pairs in the same order.
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

// High byte first, so that the text reads as the number: 0x1A2B gives "1a2b", which number() with
// base 16 turns back. The words inside the setup field are low byte first instead.
std::string hex16(uint16_t value) {
    const std::array<uint8_t, 2> bigEndian = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return hex(bigEndian);
}

std::string hex8(uint8_t value) { return hex(std::span(&value, 1)); }

std::string milliseconds(GP::Clock::Duration duration) {
    // Anything below a microsecond is cut off. 12345 microseconds become "12.345" and 5 become
    // "0.005"; the zero padding matters, as durationOf accepts exactly three decimals.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(micros / 1000),
                  static_cast<long long>(micros % 1000));
    return text;
}

// Lays the packet out in wire order with its words little-endian, at the offsets where readRequest
// picks them up. Type 0x21, request 1, value 2, index 0 and length 64 come out in the log as
// "2101020000004000".
std::array<uint8_t, kSetupSize> setupBytes(const UsbSetupPacket& setup) {
    std::array<uint8_t, kSetupSize> bytes{};
    bytes[0] = setup.bmRequestType;
    bytes[1] = setup.bRequest;
    LittleEndian::write16(&bytes[2], setup.wValue);
    LittleEndian::write16(&bytes[4], setup.wIndex);
    LittleEndian::write16(&bytes[6], setup.wLength);
    return bytes;
}

// Both fields must match, since the same request number means something else under another request
// type.
bool isDownload(const UsbSetupPacket& setup) {
    return setup.bmRequestType == UsbRequestType::ClassInterfaceOut && setup.bRequest == UsbRequest::DfuDnload;
}

// "N:CC/SS/PP", with ":AA/DDDD/TTTT" for the DFU functional descriptor of a DFU interface.
std::string interfaceText(const UsbInterfaceSummary& interface) {
    // The interface number is decimal and the other fields are hex: interface 10 of a DFU device
    // in DFU mode starts "10:fe/01/02".
    std::string text = std::to_string(interface.number) + ":" + hex8(interface.interfaceClass) + "/" +
                       hex8(interface.interfaceSubClass) + "/" + hex8(interface.interfaceProtocol);
    // Attributes 0x0D, a detach timeout of 255 and a transfer size of 2048 add ":0d/00ff/0800".
    // Without the descriptor the part is left out altogether, which interfaceOf reads back as no
    // descriptor.
    if (interface.dfu) {
        text += ":" + hex8(interface.dfu->bmAttributes) + "/" + hex16(interface.dfu->wDetachTimeOut) + "/" +
                hex16(interface.dfu->wTransferSize);
    }
    return text;
}

// ---- Reading

std::vector<std::string_view> split(std::string_view text, char separator) {
    // The result has at least one part: empty text gives one empty part, and two separators in a
    // row give an empty part between them. The parts are views into the caller's text and must not
    // outlive it.
    std::vector<std::string_view> parts;
    while (true) {
        const size_t end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return parts;
        text.remove_prefix(end + 1);
    }
}

// Accepts the text only as a whole. from_chars stops at the first character that does not fit, so
// the end pointer is what rejects "12x" or a "0x" prefix, and the error code rejects values too
// large for T, such as "256" for a uint8_t.
template <typename T>
std::optional<T> number(std::string_view text, int base) {
    T value{};
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::vector<uint8_t>> bytesOf(std::string_view text) {
    // Empty text passes and gives an empty vector, which is not the same as nullopt: "data=" is a
    // valid field without bytes.
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        auto byte = number<uint8_t>(text.substr(i, 2), 16);
        if (!byte) return std::nullopt;
        bytes.push_back(*byte);
    }
    return bytes;
}

// Milliseconds with three decimals, up to `longest` (beyond it, and so before the clock could
// overflow, the text is not understood).
std::optional<GP::Clock::Duration> durationOf(std::string_view text, GP::Clock::Duration longest) {
    const size_t point = text.find('.');
    auto whole = number<uint64_t>(text.substr(0, point), 10);
    std::optional<uint64_t> micros = 0;
    // Without a point the whole text counts as milliseconds and micros stays 0. With one, exactly
    // three digits must follow: "1.5" is refused rather than read as 1.005 or 1.500.
    if (point != std::string_view::npos) {
        const std::string_view fraction = text.substr(point + 1);
        micros = fraction.size() == 3 ? number<uint64_t>(fraction, 10) : std::nullopt;
    }
    const auto longestMilliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(longest).count();
    // The whole milliseconds are checked as a plain number before any duration is built from them,
    // because a huge value would overflow in the sum below.
    if (!whole || !micros || *whole > static_cast<uint64_t>(longestMilliseconds)) return std::nullopt;
    const auto duration = std::chrono::milliseconds(*whole) + std::chrono::microseconds(*micros);
    // Catches what the fraction adds: with a limit of 1000 ms, "1000.001" passes the check above
    // and fails here.
    if (duration > longest) return std::nullopt;
    return std::chrono::duration_cast<GP::Clock::Duration>(duration);
}

std::optional<UsbInterfaceSummary> interfaceOf(std::string_view text) {
    auto parts = split(text, ':');
    // Two parts are an interface without the DFU functional descriptor, three are one with it. The
    // count must be known before parts[1] is used.
    if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
    auto ids = split(parts[1], '/');
    auto interfaceNumber = number<uint8_t>(parts[0], 10);
    if (ids.size() != 3 || !interfaceNumber) return std::nullopt;
    auto interfaceClass = number<uint8_t>(ids[0], 16);
    auto subClass = number<uint8_t>(ids[1], 16);
    auto protocol = number<uint8_t>(ids[2], 16);
    if (!interfaceClass || !subClass || !protocol) return std::nullopt;
    UsbInterfaceSummary interface {
        *interfaceNumber, *interfaceClass, *subClass, *protocol, {}
    };
    if (parts.size() == 3) {
        auto dfu = split(parts[2], '/');
        if (dfu.size() != 3) return std::nullopt;
        auto attributes = number<uint8_t>(dfu[0], 16);
        auto detachTimeOut = number<uint16_t>(dfu[1], 16);
        auto transferSize = number<uint16_t>(dfu[2], 16);
        if (!attributes || !detachTimeOut || !transferSize) return std::nullopt;
        interface.dfu = UsbDfuFunctional{*attributes, *detachTimeOut, *transferSize};
    }
    return interface;
}

bool readDevice(std::string_view key, std::string_view value, UsbDeviceSummary& device) {
    if (key == "device") {
        auto ids = split(value, ':');
        // The count is tested in the same expression, so ids[1] is not touched when the colon is
        // missing.
        auto vendor = ids.size() == 2 ? number<uint16_t>(ids[0], 16) : std::nullopt;
        auto product = ids.size() == 2 ? number<uint16_t>(ids[1], 16) : std::nullopt;
        if (!vendor || !product) return false;
        device.device.idVendor = *vendor;
        device.device.idProduct = *product;
        return true;
    }
    if (key == "revision") {
        auto revision = number<uint16_t>(value, 16);
        if (revision) device.device.bcdDevice = *revision;
        return revision.has_value();
    }
    if (key == "strings") {
        // Decimal string indexes in the order manufacturer, product, serial number, as format
        // writes them. Fields are stored as they are read, so a failure halfway leaves the device
        // partly filled; parse then drops the entire entry.
        auto indexes = split(value, ',');
        if (indexes.size() != 3) return false;
        uint8_t* const fields[] = {&device.device.iManufacturer, &device.device.iProduct, &device.device.iSerialNumber};
        for (size_t i = 0; i < indexes.size(); ++i) {
            auto index = number<uint8_t>(indexes[i], 10);
            if (!index) return false;
            *fields[i] = *index;
        }
        return true;
    }
    if (key == "interface") {
        auto interface = interfaceOf(value);
        // The field comes once per interface and each one is appended, so the order in the line
        // becomes the order in the device. The other device fields overwrite an earlier value when
        // repeated.
        if (interface) device.interfaces.push_back(*interface);
        return interface.has_value();
    }
    return false;
}

bool readRequest(std::string_view key, std::string_view value, UsbRequestLogEntry& entry) {
    if (key == "block" || key == "length") return true;  // both follow from the setup packet
    if (key == "result") {
        // Searches by name, so "late" is found too and becomes eOk; such an entry is written back
        // as "ok".
        for (const auto& spelling : kResults) {
            if (spelling.name == value) {
                entry.result = spelling.result;
                return true;
            }
        }
        return false;
    }
    if (key == "took") {
        auto took = durationOf(value, UsbRequestLogEntry::kLongestRequest);
        if (took) entry.took = *took;
        return took.has_value();
    }
    if (key == "setup") {
        auto bytes = bytesOf(value);
        // Eight bytes are 16 hex digits; the size must hold before the fixed offsets below are
        // read.
        if (!bytes || bytes->size() != kSetupSize) return false;
        entry.setup = {(*bytes)[0], (*bytes)[1], LittleEndian::read16(&(*bytes)[2]), LittleEndian::read16(&(*bytes)[4]),
                       LittleEndian::read16(&(*bytes)[6])};
        return true;
    }
    if (key == "data") {
        auto bytes = bytesOf(value);
        if (bytes) entry.data = std::move(*bytes);
        return bytes.has_value();
    }
    return false;
}

}  // namespace

UsbRequestLogEntry::eResult UsbRequestLogEntry::resultOf(UsbTransferStatus status) {
    switch (status) {
    case UsbTransferStatus::eCompleted: return eResult::eOk;
    case UsbTransferStatus::eStall: return eResult::eStall;
    case UsbTransferStatus::eNoDevice: return eResult::eGone;
    // Both ways of getting no answer share one result, so the log does not tell them apart.
    case UsbTransferStatus::eCancelled:
    case UsbTransferStatus::eTimedOut: return eResult::eNoAnswer;
    case UsbTransferStatus::eInterfaceBusy: return eResult::eBusy;
    case UsbTransferStatus::eNotPermitted: return eResult::eDenied;
    case UsbTransferStatus::eError: break;
    }
    return eResult::eError;
}

// Undoes resultOf except for a timeout: eTimedOut is logged as eNoAnswer and comes back as
// eCancelled.
UsbTransferStatus UsbRequestLogEntry::transferStatus() const {
    switch (result) {
    case eResult::eOk: return UsbTransferStatus::eCompleted;
    case eResult::eStall: return UsbTransferStatus::eStall;
    case eResult::eGone: return UsbTransferStatus::eNoDevice;
    case eResult::eNoAnswer: return UsbTransferStatus::eCancelled;
    case eResult::eBusy: return UsbTransferStatus::eInterfaceBusy;
    case eResult::eDenied: return UsbTransferStatus::eNotPermitted;
    case eResult::eError: break;
    }
    return UsbTransferStatus::eError;
}

const char* UsbRequestLogEntry::requestName(const UsbSetupPacket& setup) {
    if (setup.bmRequestType == UsbRequestType::StandardDeviceIn && setup.bRequest == UsbRequest::GetDescriptor) {
        return ControlCode::name(ControlCode::GetDescriptor);
    }
    // The DFU requests are looked up by number alone here, for either direction. A class request
    // that is not in the map falls through to the generic control transfer name, as do other
    // request types.
    if (setup.bmRequestType == UsbRequestType::ClassInterfaceOut ||
        setup.bmRequestType == UsbRequestType::ClassInterfaceIn) {
        static const std::map<uint8_t, uint32_t> kDfuCodes = {{UsbRequest::DfuDetach, ControlCode::DfuDetach},
                                                              {UsbRequest::DfuDnload, ControlCode::DfuDownload},
                                                              {UsbRequest::DfuGetStatus, ControlCode::DfuGetStatus},
                                                              {UsbRequest::DfuGetState, ControlCode::DfuGetState},
                                                              {UsbRequest::DfuAbort, ControlCode::DfuAbort},
                                                              {UsbRequest::DfuClrStatus, ControlCode::DfuClearStatus}};
        if (auto code = kDfuCodes.find(setup.bRequest); code != kDfuCodes.end()) return ControlCode::name(code->second);
    }
    return ControlCode::name(ControlCode::ControlTransfer);
}

std::string UsbRequestLogEntry::format() const {
    // The location and the request name go in as they are, so neither may contain a space if parse
    // is to read the line back.
    std::string text = location + " ";
    switch (kind) {
    case eKind::eArrived: {
        text += std::string(kArrived) + " at=" + milliseconds(at) + " device=" + hex16(device.device.idVendor) + ":" +
                hex16(device.device.idProduct) + " revision=" + hex16(device.device.bcdDevice) +
                " strings=" + std::to_string(device.device.iManufacturer) + "," +
                std::to_string(device.device.iProduct) + "," + std::to_string(device.device.iSerialNumber);
        for (const auto& interface : device.interfaces) text += " interface=" + interfaceText(interface);
        return text;
    }
    case eKind::eLeft: return text + std::string(kLeft) + " at=" + milliseconds(at);
    case eKind::eRequest:
    case eKind::eReset: break;
    }
    text += request + " block=" + blockText() + " length=" + std::to_string(setup.wLength);
    text += " result=" + std::string(resultName(result));
    text += " at=" + milliseconds(at) + " took=" + milliseconds(took);
    // A reset has no setup packet to write, and parse demands the field only of requests.
    if (kind == eKind::eRequest) text += " setup=" + hex(setupBytes(setup));
    if (!data.empty()) text += " data=" + hex(data);
    return text;
}

// Starts like the line from format but leaves out result, times and data, so the text depends only
// on what was asked and not on how it went. Having no at= field, it is not a line that parse
// accepts.
std::string UsbRequestLogEntry::formatRequest() const {
    std::string text = location + " " + request + " block=" + blockText() + " length=" + std::to_string(setup.wLength);
    if (kind == eKind::eRequest) text += " setup=" + hex(setupBytes(setup));
    return text;
}

std::string UsbRequestLogEntry::blockText() const {
    // In a DFU download wValue is the block number, so a wValue of 2 gives "2". For other requests
    // it means something else and a dash takes its place.
    return kind == eKind::eRequest && isDownload(setup) ? std::to_string(setup.wValue) : "-";
}

// Nullopt has two meanings, and the caller tells them apart by the error text: it stays empty for
// a blank or comment line, which may be skipped, and is filled for a line that is not understood.
std::optional<UsbRequestLogEntry> UsbRequestLogEntry::parse(std::string_view line, std::string& error) {
    error.clear();
    // Taken off first, so that a blank line from a file with CRLF endings counts as empty and the
    // last field does not end in a stray character.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') return std::nullopt;
    auto words = split(line, ' ');
    if (words.size() < 3) {
        error = "a line needs a location, a name and fields";
        return std::nullopt;
    }
    UsbRequestLogEntry entry;
    entry.location = std::string(words[0]);
    const std::string_view name = words[1];
    // A name that is none of the three special ones makes the line a request, even if the name is
    // unknown; the setup field demanded below then says what the request was.
    entry.kind = name == kArrived                                   ? eKind::eArrived
                 : name == kLeft                                    ? eKind::eLeft
                 : name == ControlCode::name(ControlCode::DfuReset) ? eKind::eReset
                                                                    : eKind::eRequest;
    entry.request = std::string(name);
    if (entry.kind == eKind::eArrived) entry.device.location = entry.location;
    bool timed = false;
    bool withSetup = false;
    for (size_t i = 2; i < words.size(); ++i) {
        const size_t equals = words[i].find('=');
        const std::string_view key = words[i].substr(0, equals);
        // A word without an equals sign is all key, with an empty value.
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : words[i].substr(equals + 1);
        bool understood = false;
        if (key == "at") {
            auto at = durationOf(value, UsbRequestLogEntry::kLongestLog);
            if (at) entry.at = *at;
            // Every kind of entry carries at=, so it is handled before the kinds part ways. Its
            // limit is that of a whole log, while took= has the limit of a single request.
            understood = timed = at.has_value();
        } else if (entry.kind == eKind::eArrived) {
            understood = readDevice(key, value, entry.device);
        } else if (entry.kind != eKind::eLeft) {
            understood = readRequest(key, value, entry);
            withSetup = withSetup || (understood && key == "setup");
        }
        // One unknown field fails the whole line. For an eLeft entry that is any field but at=,
        // and a doubled or trailing space fails as well, since split turns it into an empty word.
        if (!understood) {
            error = "field '" + std::string(words[i]) + "' is not understood";
            return std::nullopt;
        }
    }
    if (!timed) {
        error = "no time (at=)";
        return std::nullopt;
    }
    if (entry.kind == eKind::eRequest && !withSetup) {
        error = "a request without its setup packet (setup=) cannot be replayed";
        return std::nullopt;
    }
    return entry;
}

}  // namespace Orv::Keel2
