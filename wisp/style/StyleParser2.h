#pragma once

#include "gp/storage/Stream.h"
#include "wisp/style/StyleBlock.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Wisp {

class StyleSheet;

// Parses one load of a stylesheet: a main text and, recursively, the texts it imports, into one
// list of rules and one constants table. Errors are kept per file and line and passed to the
// style error listeners as "Stylesheet error: path:line - message".
//
// A parser is bound to the style sheet it loads (whose resource manager supplies imported texts),
// or to none; it lives for one load.
class StyleParser2 {
public:
    enum eEncoding : int32_t {
        eNoMark = 0,
        eUtf8 = 1,
        eUtf16BigEndian = 2,
        eUtf16LittleEndian = 3,
        eUtf32BigEndian = 4,
        eUtf32LittleEndian = 5
    };

    using ErrorTable = std::map<std::string, std::multimap<int32_t, std::string>>;

    // The file name that rules parsed from an in-memory text carry.
    static constexpr const char* kStringFileName = "(StyleParser2::processString)";

    explicit StyleParser2(StyleSheet* target = nullptr);

    // The largest stylesheet file that processFile reads.
    static constexpr uint64_t kMaxFileBytes = uint64_t{16} * 1024 * 1024;

    // Each answers true when the whole text was parsed. A file that cannot be opened (or is not a
    // regular file, or is larger than kMaxFileBytes) gives false and no error.
    bool processFile(const std::filesystem::path& path);
    bool processStream(GP::Stream& stream, const std::string& fileName);
    bool processString(const char* text);

    std::vector<StyleBlock>& blocks() { return m_blocks; }
    const std::vector<StyleBlock>& blocks() const { return m_blocks; }
    const ConstantTable& constants() const { return m_constants; }
    const ErrorTable& errors() const { return m_errors; }
    size_t errorCount() const;
    int32_t encoding() const { return m_encoding; }

    // Called by the grammar while it parses.
    void defineConstant(int32_t line, tConstant constant);
    tPropertyValue resolveConstant(std::string_view name, int32_t line);
    void importStylesheet(int32_t line, const std::string& name);
    void reportError(int32_t line, const std::string& message);
    void addStatement(std::vector<SelectorEntry>&& selectors, std::vector<PropertyRecord>&& properties);

private:
    bool parseBytes(std::string_view bytes, const std::string& fileName);
    bool parseText(std::string_view text, const std::string& fileName);
    bool importFrom(const std::string& name, const std::filesystem::path& importingPath, std::string& tried);

    StyleSheet* m_target;
    std::vector<StyleBlock> m_blocks;
    ConstantTable m_constants;
    ErrorTable m_errors;
    int32_t m_encoding = eNoMark;
    std::filesystem::path m_currentPath;
    std::set<std::string> m_importedNames;
};

}  // namespace Orv::Wisp
