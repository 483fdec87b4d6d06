#include "app/access/platform/win32/UsbInstanceIdWin32.h"

#include <cwctype>

namespace Orv {

namespace {

// Reads `prefix` (matched without regard to case) and then `digits` hexadecimal digits from
// `text`, moving past them. False, and `text` unchanged, when they are not there.
bool readHexField(std::wstring_view& text, std::wstring_view prefix, size_t digits, uint32_t& value) {
    if (text.size() < prefix.size() + digits) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::towupper(text[i]) != std::towupper(prefix[i])) return false;
    }
    uint32_t number = 0;
    for (size_t i = 0; i < digits; ++i) {
        const wchar_t c = text[prefix.size() + i];
        uint32_t digit = 0;
        if (c >= L'0' && c <= L'9') {
            digit = static_cast<uint32_t>(c - L'0');
        } else if (c >= L'a' && c <= L'f') {
            digit = static_cast<uint32_t>(c - L'a' + 10);
        } else if (c >= L'A' && c <= L'F') {
            digit = static_cast<uint32_t>(c - L'A' + 10);
        } else {
            return false;
        }
        number = number * 16 + digit;
    }
    value = number;
    text.remove_prefix(prefix.size() + digits);
    return true;
}

constexpr size_t kIdDigits = 4;
constexpr size_t kByteDigits = 2;

// The characters of a device instance id: printable ASCII without spaces or commas (Windows
// replaces a serial number that holds others by an id of its own).
bool instanceIdCharacter(wchar_t c) { return c > L' ' && c < 0x7F && c != L','; }

}  // namespace

std::optional<UsbInstanceIdWin32::tIds> UsbInstanceIdWin32::parseInstanceId(std::wstring_view id) {
    if (id.empty() || id.size() > kMaxInstanceIdLength) return std::nullopt;
    for (wchar_t c : id) {
        if (!instanceIdCharacter(c)) return std::nullopt;
    }
    uint32_t vendor = 0, product = 0, interfaceNumber = 0;
    std::wstring_view rest = id;
    if (!readHexField(rest, L"USB\\VID_", kIdDigits, vendor) || !readHexField(rest, L"&PID_", kIdDigits, product)) {
        return std::nullopt;
    }
    tIds ids{static_cast<uint16_t>(vendor), static_cast<uint16_t>(product), std::nullopt};
    if (readHexField(rest, L"&MI_", kByteDigits, interfaceNumber)) {
        ids.interfaceNumber = static_cast<uint8_t>(interfaceNumber);
    }
    // The instance part: what tells two devices of the same ids apart, never empty, one level.
    if (rest.size() < 2 || rest.front() != L'\\' || rest.substr(1).find(L'\\') != std::wstring_view::npos) {
        return std::nullopt;
    }
    return ids;
}

std::optional<UsbInstanceIdWin32::tClass> UsbInstanceIdWin32::parseCompatibleId(std::wstring_view id) {
    uint32_t interfaceClass = 0, subClass = 0, protocol = 0;
    std::wstring_view rest = id;
    if (!readHexField(rest, L"USB\\Class_", kByteDigits, interfaceClass) ||
        !readHexField(rest, L"&SubClass_", kByteDigits, subClass) ||
        !readHexField(rest, L"&Prot_", kByteDigits, protocol) || !rest.empty()) {
        return std::nullopt;
    }
    return tClass{static_cast<uint8_t>(interfaceClass), static_cast<uint8_t>(subClass), static_cast<uint8_t>(protocol)};
}

std::optional<UsbInstanceIdWin32::tClass> UsbInstanceIdWin32::classOfCompatibleIds(std::wstring_view ids) {
    while (!ids.empty() && ids.front() != L'\0') {
        const size_t end = ids.find(L'\0');
        const std::wstring_view one = ids.substr(0, end);
        if (auto found = parseCompatibleId(one)) return found;
        if (end == std::wstring_view::npos) break;
        ids.remove_prefix(end + 1);
    }
    return std::nullopt;
}

}  // namespace Orv
