#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Orv {

// The texts by which Windows names a USB device node: its device instance id and its compatible
// ids. Both come from the system, but their numbers and the serial number in an instance id come
// from the device: a text that is not in the documented form is not read at all.
class UsbInstanceIdWin32 {
public:
    // "USB\VID_3A71&PID_0A30\AQ32-0001" (a device) or "USB\VID_3A71&PID_0A30&MI_02\7&2F1C&0&0002"
    // (interface 2 of a composite device): the ids and the interface number.
    struct tIds {
        uint16_t vendorId = 0;
        uint16_t productId = 0;
        std::optional<uint8_t> interfaceNumber;
    };

    // An interface's class, subclass and protocol: "USB\Class_FE&SubClass_01&Prot_01".
    struct tClass {
        uint8_t interfaceClass = 0;
        uint8_t interfaceSubClass = 0;
        uint8_t interfaceProtocol = 0;
    };

    // The longest device instance id Windows makes (MAX_DEVICE_ID_LEN).
    static constexpr size_t kMaxInstanceIdLength = 200;

    // The ids of a USB device instance id, letters in either case; none for anything else (another
    // bus, a hub's own form, a text with characters an instance id never holds, or a longer one).
    static std::optional<tIds> parseInstanceId(std::wstring_view id);

    // The class triple of a compatible id; none when the id names no full triple.
    static std::optional<tClass> parseCompatibleId(std::wstring_view id);

    // The first full class triple among a node's compatible ids, as Windows lists them: strings
    // one after the other, each ended by a zero, the list by a second zero (REG_MULTI_SZ).
    static std::optional<tClass> classOfCompatibleIds(std::wstring_view ids);
};

}  // namespace Orv
