/*
 * Derives dialog text from a file type's extensions: a semicolon-joined pattern, a label built on
 * that pattern, and shell globs. It also settles the extension of a saved name: defaultExtension
 * picks a candidate from the types, and savedPath decides whether a chosen path gets the one it is
 * given. The methods keep no state, so they can be called in any order.
 */
#include "uia/dialogs/FileTypeFilters.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace Orv::UIA {

namespace {

constexpr std::string_view kAnyExtension = "*";
constexpr std::string_view kWildcards = "*?";

bool hasWildcard(std::string_view extension) { return extension.find_first_of(kWildcards) != std::string_view::npos; }

// "bin" -> "[bB][iI][nN]"; an extension that brings its own bracket expressions stays as it is.
std::string caseInsensitive(std::string_view extension) {
    if (extension.find('[') != std::string_view::npos) return std::string(extension);
    std::string glob;
    for (char c : extension) {
        // std::isalpha is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes.
        const auto letter = static_cast<unsigned char>(c);
        if (std::isalpha(letter)) {
            glob += '[';
            glob += static_cast<char>(std::tolower(letter));
            glob += static_cast<char>(std::toupper(letter));
            glob += ']';
        } else {
            glob += c;
        }
    }
    return glob;
}

}  // namespace

std::string FileTypeFilters::pattern(const tFileType& type) {
    std::string text;
    for (const std::string& extension : type.extensions) {
        if (!text.empty()) text += ';';
        text += "*." + extension;
    }
    return text;
}

std::string FileTypeFilters::displayName(const tFileType& type) {
    return type.description + " (" + pattern(type) + ")";
}

std::vector<std::string> FileTypeFilters::globs(const tFileType& type) {
    std::vector<std::string> globs;
    for (const std::string& extension : type.extensions) {
        globs.push_back(extension == kAnyExtension ? std::string(kAnyExtension) : "*." + caseInsensitive(extension));
    }
    return globs;
}

std::string FileTypeFilters::defaultExtension(const std::vector<tFileType>& types) {
    for (const tFileType& type : types) {
        // A type is judged by its first extension alone: {"*", "bin"} is passed over and the next
        // type is tried.
        if (!type.extensions.empty() && !hasWildcard(type.extensions.front())) return type.extensions.front();
    }
    return {};
}

std::string FileTypeFilters::savedPath(const std::string& chosen, std::string_view extension) {
    // Looks at the last path component, so in "/a.b/fw" the directory's dot does not keep "fw"
    // from being extended.
    const std::string name = std::filesystem::path(chosen).filename().string();
    if (extension.empty() || name.empty() || name.find('.') != std::string::npos) return chosen;
    std::string extended = chosen + "." + std::string(extension);
    // The error_code overload does not throw, and symlink_status does not follow links, so a
    // dangling link counts as an existing name.
    std::error_code error;
    // A name that cannot be checked is handed back as the user chose it.
    if (std::filesystem::symlink_status(extended, error).type() != std::filesystem::file_type::not_found) return chosen;
    return extended;
}

}  // namespace Orv::UIA
