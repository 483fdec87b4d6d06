// Usage: lumo-resource-probe PROGRAM.exe
// Reads a program file the way Windows does for its properties, its icon and its start-up, and
// prints one "Key=value" line for each thing found (UTF-8):
//   FixedFileVersion, FixedProductVersion  the numeric versions of the version block (a.b.c.d)
//   FileType                               "application" when the block says VFT_APP
//   Translation                            the language and code page of the string table (hex)
//   CompanyName ... ProductVersion         the strings of that table
//   IconSizes                              the sizes of the first icon group (16,32,...)
//   Manifest                               the bytes of RT_MANIFEST 1 in hexadecimal
//   dpiAware, dpiAwareness, activeCodePage the settings of the activation context Windows makes
//                                          from that manifest, as it answers a program's query
// Exits with 1 and a line on standard error when the file has no version block, no icon group or
// no manifest, or when Windows refuses to make an activation context from the manifest (the
// program would then not start at all).

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

constexpr int kExitFound = 0;
constexpr int kExitMissing = 1;
constexpr int kExitUsage = 64;

// The resource the loader takes a program's manifest from.
constexpr WORD kProgramManifestId = 1;
// The program's own icon group: the first one, which Explorer shows.
constexpr WORD kProgramIconGroupId = 1;
// An icon group entry (GRPICONDIRENTRY) after the 6-byte header: width, height, colour count,
// reserved (bytes), planes, bit count (words), size (double word) and the icon's id (word).
constexpr size_t kIconGroupHeaderSize = 6;
constexpr size_t kIconGroupEntrySize = 14;
constexpr size_t kIconGroupCountOffset = 4;
// A width byte of 0 stands for 256 pixels.
constexpr unsigned kIconWidthOfZero = 256;
// A numeric version part is 16 bits of a double word.
constexpr unsigned kVersionPartBits = 16;
constexpr DWORD kVersionPartMask = 0xffff;
// Settings of the activation context are short words; this bounds the answer.
constexpr size_t kSettingCapacity = 256;

// The strings the version block's table is read for, as Explorer's Details page lists them.
constexpr const wchar_t* kVersionStrings[] = {L"CompanyName",  L"FileDescription", L"FileVersion",
                                              L"InternalName", L"LegalCopyright",  L"OriginalFilename",
                                              L"ProductName",  L"ProductVersion"};

struct tSetting {
    const wchar_t* nameSpace;
    const wchar_t* name;
};
constexpr tSetting kManifestSettings[] = {
    {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"},
    {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"},
    {L"http://schemas.microsoft.com/SMI/2019/WindowsSettings", L"activeCodePage"},
};

struct FreeLibraryDeleter {
    void operator()(HMODULE module) const { ::FreeLibrary(module); }
};
using UniqueModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, FreeLibraryDeleter>;

struct LocalFreeDeleter {
    void operator()(LPWSTR* arguments) const { ::LocalFree(arguments); }
};
using UniqueArguments = std::unique_ptr<LPWSTR, LocalFreeDeleter>;

// An activation context handle; INVALID_HANDLE_VALUE is its "none".
class ActivationContext {
public:
    explicit ActivationContext(HANDLE handle) : m_handle(handle) {}
    ~ActivationContext() {
        if (valid()) ::ReleaseActCtx(m_handle);
    }
    ActivationContext(const ActivationContext&) = delete;
    ActivationContext& operator=(const ActivationContext&) = delete;

    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

std::string utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

// Standard output may be a pipe or a file: the bytes are written as they are, without the C
// runtime's text mode turning "\n" into "\r\n".
void printLine(const std::string& key, const std::string& value) {
    const std::string line = key + "=" + value + "\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

int missing(const char* what) {
    std::fprintf(stderr, "lumo-resource-probe: %s (error %lu)\n", what, ::GetLastError());
    return kExitMissing;
}

std::string versionText(DWORD high, DWORD low) {
    char text[64];
    std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", high >> kVersionPartBits, high & kVersionPartMask,
                  low >> kVersionPartBits, low & kVersionPartMask);
    return text;
}

// ---- The version block, through the version library as Explorer reads it

int printVersionBlock(const std::wstring& program) {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &ignored);
    if (size == 0) return missing("the program has no version block");
    std::vector<std::byte> block(size);
    if (!::GetFileVersionInfoW(program.c_str(), 0, size, block.data()))
        return missing("the version block is unreadable");

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || length < sizeof *fixed ||
        fixed->dwSignature != VS_FFI_SIGNATURE) {
        return missing("the version block has no fixed part");
    }
    printLine("FixedFileVersion", versionText(fixed->dwFileVersionMS, fixed->dwFileVersionLS));
    printLine("FixedProductVersion", versionText(fixed->dwProductVersionMS, fixed->dwProductVersionLS));
    printLine("FileType", fixed->dwFileType == VFT_APP ? "application" : std::to_string(fixed->dwFileType));

    // The string table is found through the translation the block names, as a reader must.
    WORD* translation = nullptr;
    if (!::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                          &length) ||
        length < 2 * sizeof(WORD)) {
        return missing("the version block names no translation");
    }
    wchar_t table[32];
    std::swprintf(table, sizeof table / sizeof table[0], L"%04X%04X", translation[0], translation[1]);
    printLine("Translation", utf8(table));
    for (const wchar_t* name : kVersionStrings) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\") + table + L"\\" + name;
        wchar_t* value = nullptr;
        if (::VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) && length > 0) {
            printLine(utf8(name), utf8(std::wstring_view(value, wcsnlen(value, length))));
        }
    }
    return kExitFound;
}

// ---- The icon group and the manifest, as resources of the file

int printIconSizes(HMODULE module) {
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(kProgramIconGroupId), RT_GROUP_ICON);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const auto* bytes = loaded ? static_cast<const unsigned char*>(::LockResource(loaded)) : nullptr;
    const DWORD size = found ? ::SizeofResource(module, found) : 0;
    if (!bytes || size < kIconGroupHeaderSize) return missing("the program has no icon group 1");
    uint16_t count = 0;
    std::memcpy(&count, bytes + kIconGroupCountOffset, sizeof count);
    if (size < kIconGroupHeaderSize + count * kIconGroupEntrySize) return missing("the icon group is cut short");
    std::string sizes;
    for (size_t i = 0; i < count; ++i) {
        const unsigned width = bytes[kIconGroupHeaderSize + i * kIconGroupEntrySize];
        sizes += (sizes.empty() ? "" : ",") + std::to_string(width == 0 ? kIconWidthOfZero : width);
    }
    printLine("IconSizes", sizes);
    return kExitFound;
}

int printManifest(HMODULE module) {
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(kProgramManifestId), RT_MANIFEST);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const auto* bytes = loaded ? static_cast<const unsigned char*>(::LockResource(loaded)) : nullptr;
    if (!bytes) return missing("the program has no manifest RT_MANIFEST 1");
    const DWORD size = ::SizeofResource(module, found);
    std::string hex;
    hex.reserve(size * 2);
    constexpr const char* kDigits = "0123456789abcdef";
    for (DWORD i = 0; i < size; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0xf];
    }
    printLine("Manifest", hex);
    return kExitFound;
}

// ---- The activation context the loader makes from the manifest at start-up

int printManifestSettings(const std::wstring& program) {
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = program.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(kProgramManifestId);
    ActivationContext context(::CreateActCtxW(&request));
    if (!context.valid()) return missing("Windows makes no activation context from the manifest");
    for (const tSetting& setting : kManifestSettings) {
        wchar_t value[kSettingCapacity] = {};
        SIZE_T written = 0;
        if (::QueryActCtxSettingsW(0, context.get(), setting.nameSpace, setting.name, value, kSettingCapacity,
                                   &written)) {
            printLine(utf8(setting.name), utf8(value));
        }
    }
    return kExitFound;
}

}  // namespace

int main() {
    int count = 0;
    UniqueArguments arguments(::CommandLineToArgvW(::GetCommandLineW(), &count));
    if (!arguments || count != 2) {
        std::fputs("usage: lumo-resource-probe PROGRAM.exe\n", stderr);
        return kExitUsage;
    }
    const std::wstring program = arguments.get()[1];
    if (int result = printVersionBlock(program); result != kExitFound) return result;

    UniqueModule module(
        ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module) return missing("the program cannot be opened for its resources");
    if (int result = printIconSizes(module.get()); result != kExitFound) return result;
    if (int result = printManifest(module.get()); result != kExitFound) return result;
    return printManifestSettings(program);
}
