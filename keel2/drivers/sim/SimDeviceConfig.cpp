/*
 * Reads a simulated device's settings and faults from one line of text such as
 * "serial=A1,poll=0x10,fault=vanish@5", and answers which faults are set. The text is split at
 * commas and handled from left to right, each item changing a configuration that starts from its
 * defaults. Fault items are checked against a table of spellings that says which of them need a
 * block number or a delay. The first bad item ends the parse with a message in the caller's error
 * string, which is left untouched on success.
 */
#include "keel2/drivers/sim/SimDeviceConfig.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace Orv::Keel2 {

namespace {

// One row of the fault table. The suffix rules are read from here, so a new fault needs only a row
// and no parsing code of its own, as long as it fits these forms.
struct FaultSpelling {
    SimFault fault;
    const char* name;
    // When true "@BLOCK" is required, when false it is refused. A delay is looked for only when
    // this is true.
    bool atBlock;
    uint32_t longestMs = 0;  // > 0: a delay follows the block, "@BLOCK:MS"
};

// The size must match the rows: too many do not compile, while too few leave a row with a null
// name that the lookup would compare against.
constexpr std::array<FaultSpelling, 22> kFaults = {{
    {SimFault::eDetachFails, "detach-fails", false},
    {SimFault::eNoDfuReturn, "no-dfu-return", false},
    {SimFault::eDfuNewSerial, "dfu-new-serial", false},
    {SimFault::eStatusError, "status-error", true},
    {SimFault::eDnloadTimeout, "dnload-timeout", true},
    {SimFault::eVanish, "vanish", true},
    {SimFault::eManifestError, "manifest-error", false},
    {SimFault::eNoRuntimeReturn, "no-runtime-return", false},
    {SimFault::eRuntimeNewSerial, "runtime-new-serial", false},
    {SimFault::eVariantShort, "variant-short", false},
    {SimFault::eManifestAtOnce, "manifest-at-once", false},
    {SimFault::eDetachGone, "detach-gone", false},
    {SimFault::eNoWillDetach, "no-will-detach", false},
    {SimFault::eBadStringLength, "bad-string-length", false},
    {SimFault::eStrictPoll, "strict-poll", false},
    {SimFault::eInterfaceBusy, "interface-busy", false},
    {SimFault::eLateStatus, "late-status", true, kLongestLateStatusMs},
    {SimFault::eBusyForever, "busy-forever", false},
    {SimFault::eShortStatus, "short-status", false},
    {SimFault::eManifestSilent, "manifest-silent", false},
    {SimFault::eDfuNoSerial, "dfu-no-serial", false},
    {SimFault::eNoAccess, "no-access", false},
}};

// Decimal, or hexadecimal after "0x".
std::optional<uint64_t> parseNumber(std::string_view text, uint64_t maximum) {
    int base = 10;
    // The prefix is removed because from_chars does not accept it. A bare "0x" is too short to
    // count as hexadecimal, so it is read as decimal and refused at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    uint64_t value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be one number in range: the pointer check refuses "12ms", the error code
    // catches signs, leading spaces and 64-bit overflow. "0x1F" gives 31.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || value > maximum) {
        return std::nullopt;
    }
    return value;
}

bool parseFault(std::string_view value, SimDeviceConfig& config, std::string& error) {
    // Without '@' the position is npos, and substr then takes the whole value as the name.
    size_t at = value.find('@');
    std::string_view name = value.substr(0, at);
    auto spelling =
        std::find_if(kFaults.begin(), kFaults.end(), [&](const FaultSpelling& f) { return f.name == name; });
    if (spelling == kFaults.end()) {
        error = "unknown fault '" + std::string(name) + "'";
        return false;
    }
    SimFaultAt fault{spelling->fault};
    if (spelling->atBlock) {
        // For "late-status@3:250" this is "3:250", giving block 3 and, if the table allows it, 250
        // ms. Without a colon all of it is the block number.
        std::string_view where = at == std::string_view::npos ? std::string_view() : value.substr(at + 1);
        const size_t colon = where.find(':');
        auto block = at == std::string_view::npos ? std::nullopt : parseNumber(where.substr(0, colon), 0xFFFF);
        // Starts at 0, not empty, so that a fault without a delay passes the check below.
        std::optional<uint64_t> ms = 0;
        if (spelling->longestMs > 0) {
            ms = colon == std::string_view::npos ? std::nullopt
                                                 : parseNumber(where.substr(colon + 1), spelling->longestMs);
        } else if (colon != std::string_view::npos) {
            // A delay on a fault that takes none, as in "vanish@5:10", is refused by dropping the
            // block, which leads to the same message as a missing one.
            block.reset();
        }
        if (!block || !ms) {
            error = "fault '" + std::string(name) + "' needs " +
                    (spelling->longestMs > 0
                         ? "a block number and a delay of at most " + std::to_string(spelling->longestMs) +
                               " ms: " + std::string(name) + "@BLOCK:MS"
                         : "a block number: " + std::string(name) + "@BLOCK");
            return false;
        }
        // Neither cast loses bits, since parseNumber has already held both values to their
        // maximum.
        fault.block = static_cast<uint16_t>(*block);
        fault.ms = static_cast<uint32_t>(*ms);
    } else if (at != std::string_view::npos) {
        error = "fault '" + std::string(name) + "' takes no block number";
        return false;
    }
    // Faults add up where other keys overwrite, so "fault=vanish@5,fault=vanish@9" keeps both.
    config.faults.push_back(fault);
    return true;
}

// Applies one item. A repeated key other than "fault" replaces the earlier value, so the last one
// wins.
bool applyKey(std::string_view key, std::string_view value, SimDeviceConfig& config, std::string& error) {
    auto number = [&](uint64_t maximum) { return parseNumber(value, maximum); };
    // Returns false so that a branch can set the message and leave in one statement.
    auto bad = [&] {
        error = "bad value '" + std::string(value) + "' for '" + std::string(key) + "'";
        return false;
    };
    if (key == "serial") {
        // 126 is also the most code units a string descriptor can hold; the size here is counted
        // in bytes.
        if (value.empty() || value.size() > 126) return bad();
        config.serial = std::string(value);
    } else if (key == "revision" || key == "after-revision") {
        auto revision = number(0xFFFF);
        // Must come before the assignment below, which creates afterRevision when that key is
        // given. With "revision" alone, afterRevision stays empty.
        if (!revision) return bad();
        (key == "revision" ? config.revision : config.afterRevision.emplace()) = static_cast<uint16_t>(*revision);
    } else if (key == "variant") {
        // A dash removes the variant; any other value must be exactly four bytes long.
        if (value == "-") {
            config.variant.reset();
        } else if (value.size() == 4) {
            config.variant = std::string(value);
        } else {
            return bad();
        }
    } else if (key == "mode") {
        if (value != "runtime" && value != "dfu" && value != "dfu-error") return bad();
        // Both flags are set on every use, so a later "mode=runtime" also clears the error state
        // of an earlier "mode=dfu-error".
        config.dfuMode = value != "runtime";
        config.bootsInError = value == "dfu-error";
    } else if (key == "transfer") {
        auto size = number(0xFFFF);
        if (!size) return bad();
        config.transferSize = static_cast<uint16_t>(*size);
    } else if (key == "poll") {
        auto poll = number(0xFFFFFF);  // bwPollTimeout has 24 bits
        if (!poll) return bad();
        config.pollTimeoutMs = static_cast<uint32_t>(*poll);
    } else if (key == "busy") {
        auto busy = number(1000000);
        if (!busy) return bad();
        config.busyPolls = static_cast<uint32_t>(*busy);
    } else if (key == "tolerant") {
        if (value != "0" && value != "1") return bad();
        config.manifestationTolerant = value == "1";
    } else if (key == "detach-timeout") {
        auto timeout = number(0xFFFF);
        if (!timeout) return bad();
        config.detachTimeout = static_cast<uint16_t>(*timeout);
    } else if (key == "alt-settings") {
        auto settings = number(std::numeric_limits<uint8_t>::max());
        // Zero is refused because an interface has at least its setting 0.
        if (!settings || *settings == 0) return bad();
        config.alternateSettings = static_cast<uint8_t>(*settings);
    } else if (key == "reboot-ms") {
        auto reboot = number(std::numeric_limits<uint32_t>::max());
        if (!reboot) return bad();
        config.rebootMs = static_cast<uint32_t>(*reboot);
    } else if (key == "fault") {
        // The message is left to parseFault, which can say what suffix the fault needs.
        return parseFault(value, config, error);
    } else {
        error = "unknown key '" + std::string(key) + "'";
        return false;
    }
    return true;
}

}  // namespace

// Ignores the block: true for "vanish@5" whichever block is being handled.
bool SimDeviceConfig::hasFault(SimFault fault) const {
    return std::any_of(faults.begin(), faults.end(), [&](const SimFaultAt& f) { return f.fault == fault; });
}

bool SimDeviceConfig::hasFaultAtBlock(SimFault fault, uint16_t block) const {
    return faultAtBlock(fault, block).has_value();
}

// The views point at string literals of the table, so they stay valid for the whole run.
std::vector<std::string_view> SimDeviceConfig::faultNames() {
    std::vector<std::string_view> names;
    for (const FaultSpelling& spelling : kFaults) names.emplace_back(spelling.name);
    return names;
}

// The first match wins: after "late-status@3:10" a second "late-status@3:20" has no effect here.
std::optional<SimFaultAt> SimDeviceConfig::faultAtBlock(SimFault fault, uint16_t block) const {
    auto found = std::find_if(faults.begin(), faults.end(),
                              [&](const SimFaultAt& f) { return f.fault == fault && f.block == block; });
    if (found == faults.end()) return std::nullopt;
    return *found;
}

// Empty text gives the defaults. On failure nothing is returned, even if earlier items were good.
std::optional<SimDeviceConfig> SimDeviceConfig::parse(std::string_view description, std::string& error) {
    SimDeviceConfig config;
    while (!description.empty()) {
        size_t comma = description.find(',');
        std::string_view item = description.substr(0, comma);
        // A trailing comma leaves nothing and ends the loop, but a leading or doubled one makes an
        // empty item, which is refused below. There is no escape, so a value cannot contain a
        // comma.
        description = comma == std::string_view::npos ? std::string_view() : description.substr(comma + 1);
        // Splits at the first '=', so "serial=A=B" sets the serial to "A=B".
        size_t equals = item.find('=');
        if (equals == std::string_view::npos) {
            error = "expected key=value, got '" + std::string(item) + "'";
            return std::nullopt;
        }
        if (!applyKey(item.substr(0, equals), item.substr(equals + 1), config, error)) return std::nullopt;
    }
    return config;
}

}  // namespace Orv::Keel2
