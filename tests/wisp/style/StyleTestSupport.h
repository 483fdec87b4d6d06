#pragma once

#include "gp/storage/MemoryStorage.h"
#include "wisp/style/IStyleResources.h"
#include "wisp/style/StyleErrorListeners.h"
#include "wisp/style/StyleParser2.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orv::Wisp::Testing {

// A stream over a copy of some bytes.
class MemoryStream : public GP::Stream {
public:
    explicit MemoryStream(std::string bytes) : m_bytes(std::move(bytes)) {
        m_storage.openBorrowed(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()));
        setStorage(&m_storage);
    }

private:
    std::string m_bytes;
    GP::MemoryStorage m_storage;
};

// Collects every line sent to the style error listeners while it lives.
class ErrorLines {
public:
    ErrorLines() : m_listener([this](const std::string& line) { lines.push_back(line); }) {}
    std::vector<std::string> lines;

private:
    ScopedStyleErrorListener m_listener;
};

// Stylesheet texts by name, fonts by description and pictures by name, all recorded so tests
// can see what the compile step asked for. Fonts and pictures are never made.
class FakeStyleResources : public IStyleResources {
public:
    std::map<std::string, std::string> stylesheets;
    std::vector<UIA::FontDescription> fontRequests;
    std::vector<std::pair<std::string, UIA::PictureProperties>> pictureRequests;

    GP::StreamPtr getStylesheetStream(const std::string& name, bool) override {
        auto found = stylesheets.find(name);
        return found == stylesheets.end() ? nullptr : std::make_shared<MemoryStream>(found->second);
    }
    UIA::FontDescription defaultFontDescription() const override {
        UIA::FontDescription description;
        description.resourceId = 1;
        description.size = 12;
        return description;
    }
    FontPtr getFont(const UIA::FontDescription& description) override {
        fontRequests.push_back(description);
        return nullptr;
    }
    LazyPicture makeLazyPicture(const std::string& fileName, const UIA::PictureProperties& properties) override {
        pictureRequests.emplace_back(fileName, properties);
        return LazyPicture([](float) { return LazyPicture::PicturePtr(); });
    }
};

// The result of parsing one in-memory text.
struct Parsed {
    bool parsed = false;
    std::vector<StyleBlock> blocks;
    ConstantTable constants;
    std::vector<std::string> errors;  // listener lines
};

inline Parsed parseText(const std::string& text) {
    ErrorLines lines;
    StyleParser2 parser;
    Parsed result;
    result.parsed = parser.processString(text.c_str());
    result.blocks = std::move(parser.blocks());
    result.constants = parser.constants();
    result.errors = lines.lines;
    return result;
}

// The listener line of an error in an in-memory text (which has no path).
inline std::string stringError(int line, const std::string& message) {
    return "Stylesheet error: :" + std::to_string(line) + " - PARSER ERROR at line " + std::to_string(line) + ": " +
           message;
}

}  // namespace Orv::Wisp::Testing
