/*
 * Turns stylesheet bytes into a list of rules, a constants table and an error table. Files and
 * streams are read whole, checked for an encoding mark and handed to a fresh StyleGrammar, which
 * calls back here with constants, imports, errors and rules; strings skip the encoding check. An
 * import runs the same path recursively inside the callback, so nested texts share the tables,
 * while the current path and encoding are saved and restored around it.
 */
#include "wisp/style/StyleParser2.h"

#include "gp/storage/ConfinedPath.h"
#include "gp/storage/FileStream.h"
#include "wisp/style/IStyleResources.h"
#include "wisp/style/StyleErrorListeners.h"
#include "wisp/style/StyleGrammar.h"
#include "wisp/style/StyleSheet.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <system_error>

namespace Orv::Wisp {

namespace {

struct EncodingMark {
    int32_t encoding;
    size_t skipped;
};

// The encoding told by the first bytes of a stream; at least 4 bytes are needed to tell.
EncodingMark detectEncoding(std::string_view bytes) {
    if (bytes.size() < 4) {
        return {StyleParser2::eNoMark, 0};
    }
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        return {StyleParser2::eUtf8, 3};
    }
    if (byte(0) == 0xFE && byte(1) == 0xFF) {
        return {StyleParser2::eUtf16BigEndian, 2};
    }
    // The UTF-32 mark begins with the UTF-16 one, so the next two bytes decide: FF FE 00 00 is
    // UTF-32, FF FE 41 00 is UTF-16.
    if (byte(0) == 0xFF && byte(1) == 0xFE) {
        if (byte(2) == 0 && byte(3) == 0) {
            return {StyleParser2::eUtf32LittleEndian, 4};
        }
        return {StyleParser2::eUtf16LittleEndian, 2};
    }
    if (byte(0) == 0 && byte(1) == 0 && byte(2) == 0xFE && byte(3) == 0xFF) {
        return {StyleParser2::eUtf32BigEndian, 4};
    }
    return {StyleParser2::eNoMark, 0};
}

bool readWholeStream(GP::Stream& stream, std::string& bytes) {
    GP::IStorage* storage = stream.storage();
    if (!storage || !storage->isOpen()) {
        return false;
    }
    // The size is found by seeking to the end, so the storage must be seekable, and reading starts
    // at the beginning wherever the stream stood before.
    storage->seek64(0, GP::IStorage::eFromEnd);
    int64_t size = storage->tell64();
    storage->seek64(0, GP::IStorage::eFromStart);
    if (size < 0) {
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    return stream.read(bytes.data(), bytes.size()) == bytes.size();
}

}  // namespace

StyleParser2::StyleParser2(StyleSheet* target) : m_target(target) {}

bool StyleParser2::processFile(const std::filesystem::path& path) {
    GP::FileStream file;
    if (file.fileStorage().openRegularFile(path, kMaxFileBytes) != GP::FileStorage::eReadOpen::eOpened) {
        return false;
    }
    // Set before parsing, because errors are filed under this path and a parser without resources
    // resolves imports against its folder.
    m_currentPath = path;
    return processStream(file, path.filename().string());
}

bool StyleParser2::processStream(GP::Stream& stream, const std::string& fileName) {
    std::string bytes;
    if (!readWholeStream(stream, bytes)) {
        return false;
    }
    return parseBytes(bytes, fileName);
}

bool StyleParser2::processString(const char* text) {
    return parseText(text ? std::string_view(text) : std::string_view(), kStringFileName);
}

bool StyleParser2::parseBytes(std::string_view bytes, const std::string& fileName) {
    EncodingMark mark = detectEncoding(bytes);
    m_encoding = mark.encoding;
    if (mark.encoding != eNoMark && mark.encoding != eUtf8) {
        reportError(0, "Unsupported buffer encoding");
        return false;
    }
    return parseText(bytes.substr(mark.skipped), fileName);
}

bool StyleParser2::parseText(std::string_view text, const std::string& fileName) {
    StyleGrammar grammar(*this, fileName);
    return grammar.parse(text);
}

size_t StyleParser2::errorCount() const {
    size_t count = 0;
    for (const auto& [file, lines] : m_errors) {
        count += lines.size();
    }
    return count;
}

void StyleParser2::defineConstant(int32_t line, tConstant constant) {
    if (m_constants.contains(constant.name)) {
        reportError(line, fmt::format("PARSER ERROR at line {}: constant already defined", line));
        return;
    }
    // The key is copied first, because the constant is moved into the table, name included, by the
    // next call.
    std::string name = constant.name;
    m_constants.emplace(std::move(name), std::move(constant));
}

// Names are looked up while the text is parsed, so a constant has to be defined before the place
// that uses it.
tPropertyValue StyleParser2::resolveConstant(std::string_view name, int32_t line) {
    auto found = m_constants.find(std::string(name));
    if (found == m_constants.end()) {
        reportError(line, fmt::format("PARSER ERROR at line {}: use of undefined constant {}", line, name));
        // The result is then an integer 0 without a unit, so the caller still gets a value and
        // parsing can go on.
        return tPropertyValue{int32_t{0}, Property::eNone};
    }
    return found->second.value;
}

void StyleParser2::importStylesheet(int32_t line, const std::string& name) {
    std::string key = name;
    // Both kinds of slash give one key, so "skin\a" and "skin/a" count as the same import.
    std::replace(key.begin(), key.end(), '\\', '/');
    if (m_importedNames.contains(key)) {
        reportError(line, fmt::format("PARSER ERROR at line {}: recursive import of stylesheet {}", line, name));
        return;
    }
    // The name goes in before its text is parsed, so an imported text that imports itself,
    // directly or through others, meets its own name and the recursion ends. It stays in after a
    // success, which makes a second import of the same name an error as well.
    m_importedNames.insert(key);

    std::filesystem::path importingPath = m_currentPath;
    int32_t importingEncoding = m_encoding;
    std::string tried;
    bool loaded = importFrom(key, importingPath, tried);
    // Restored before a failure is reported, so that the error is filed under the importing text
    // and its next imports start from its own folder.
    m_currentPath = importingPath;
    m_encoding = importingEncoding;

    if (!loaded) {
        reportError(line, fmt::format("PARSER ERROR at line {}: Failed to import stylesheet {}", line, tried));
        // A failed name is released, so a later import of it is tried again instead of being
        // reported as recursive.
        m_importedNames.erase(key);
    }
}

// A parser bound to a style sheet imports through its resources, which keep every name inside
// the skin folder or among the built-in stylesheets; a parser on its own reads files, and takes a
// name relative to the folder of the importing file, only when it stays inside that folder. A name
// is never taken as a path of its own: an absolute one or one relative to the working directory
// would let a stylesheet read any file.
bool StyleParser2::importFrom(const std::string& name, const std::filesystem::path& importingPath, std::string& tried) {
    m_currentPath = name;
    tried = name;
    if (m_target && m_target->resources()) {
        GP::StreamPtr stream = m_target->resources()->getStylesheetStream(name, true);
        return stream && processStream(*stream, name);
    }
    const std::filesystem::path beside = GP::confinedPath(importingPath.parent_path(), name);
    if (beside.empty()) return false;
    tried = beside.string();
    return processFile(beside);
}

void StyleParser2::reportError(int32_t line, const std::string& message) {
    std::string path = m_currentPath.string();
    m_errors[path].emplace(line, message);
    StyleErrorListeners::notify(fmt::format("Stylesheet error: {0}:{1} - {2}", path, line, message));
}

// Rules are appended as they arrive, so those of an imported text stand before the ones that
// follow the import. StyleSheet::compile relies on this order to settle equal specificities.
void StyleParser2::addStatement(std::vector<SelectorEntry>&& selectors, std::vector<PropertyRecord>&& properties) {
    m_blocks.push_back(StyleBlock{std::move(selectors), std::move(properties)});
}

}  // namespace Orv::Wisp
