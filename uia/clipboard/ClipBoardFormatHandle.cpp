/*
 * Gives each clipboard format name its number and turns numbers back into selection target names.
 * The two standard formats have fixed numbers and targets of their own; other names go through one
 * process-wide registry, created on first use. The private format's name ends in a random UUID,
 * made once per process.
 */
#include "uia/clipboard/ClipBoardFormatHandle.h"

#include "uia/clipboard/ClipBoardFormatRegistry.h"

#include <array>
#include <random>

namespace Orv::UIA {

namespace {

constexpr size_t kUuidBytes = 16;
constexpr size_t kUuidVersionByte = 6;
constexpr uint8_t kUuidVersionMask = 0x0F;
constexpr uint8_t kUuidVersionRandom = 0x40;
constexpr size_t kUuidVariantByte = 8;
constexpr uint8_t kUuidVariantMask = 0x3F;
constexpr uint8_t kUuidVariantRfc4122 = 0x80;
constexpr std::array<size_t, 4> kUuidDashesBefore = {4, 6, 8, 10};
constexpr std::string_view kLowerHexDigits = "0123456789abcdef";

std::string randomUuidText() {
    // The distribution draws unsigned values because the standard does not allow it a byte-sized
    // type.
    std::random_device source;
    std::uniform_int_distribution<unsigned> byteValues(0, 0xFF);
    std::array<uint8_t, kUuidBytes> bytes{};
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(byteValues(source));
    // Overwrites the version nibble and the two variant bits, leaving 122 random bits: 0xAB
    // becomes 0x4B in byte 6, and 0xFF becomes 0xBF in byte 8.
    bytes[kUuidVersionByte] = (bytes[kUuidVersionByte] & kUuidVersionMask) | kUuidVersionRandom;
    bytes[kUuidVariantByte] = (bytes[kUuidVariantByte] & kUuidVariantMask) | kUuidVariantRfc4122;
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the usual 8-4-4-4-12 digit groups.
        for (const size_t dash : kUuidDashesBefore) {
            if (i == dash) text += '-';
        }
        text += kLowerHexDigits[bytes[i] >> 4];
        text += kLowerHexDigits[bytes[i] & 0x0F];
    }
    return text;
}

// The name must stay the same for the whole run, because the registry entry and the private handle
// are both made from it.
const std::string& privateFormatName() {
    static const std::string name = std::string(ClipBoardFormatHandle::kPrivateNamePrefix) + randomUuidText();
    return name;
}

// The numbers of every name but the two standard ones, for the whole process. The private format
// takes the first, so that names from other programs can never use up the range before it.
ClipBoardFormatRegistry& namedFormats() {
    static ClipBoardFormatRegistry formats(ClipBoardFormatHandle::kFirstNamedFormat,
                                           ClipBoardFormatHandle::kLastNamedFormat);
    [[maybe_unused]] static const uint32_t privateFormat = formats.formatFor(privateFormatName());
    return formats;
}

}  // namespace

ClipBoardFormatHandle::ClipBoardFormatHandle(std::string_view name) : m_name(name) {
    if (name == kUnicodeTextName) {
        m_format = kUnicodeTextFormat;
    } else if (name == kFileListName) {
        m_format = kFileListFormat;
    } else {
        m_format = namedFormats().formatFor(name);
    }
}

// Not an exact inverse of the constructor: a standard number gives its selection target, not the
// format name it was built from.
std::string ClipBoardFormatHandle::selectionTargetOf(uint32_t format) {
    if (format == kUnicodeTextFormat) return std::string(kUnicodeTextTarget);
    if (format == kFileListFormat) return std::string(kFileListTarget);
    return namedFormats().nameOf(format);
}

// Built on first call, so it can also be used while other static objects are being initialised.
const ClipBoardFormatHandle& ClipBoardFormatHandle::unicodeText() {
    static const ClipBoardFormatHandle handle(kUnicodeTextName);
    return handle;
}

const ClipBoardFormatHandle& ClipBoardFormatHandle::fileList() {
    static const ClipBoardFormatHandle handle(kFileListName);
    return handle;
}

const ClipBoardFormatHandle& ClipBoardFormatHandle::privateFormat() {
    static const ClipBoardFormatHandle handle(privateFormatName());
    return handle;
}

}  // namespace Orv::UIA
