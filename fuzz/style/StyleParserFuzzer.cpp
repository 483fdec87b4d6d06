// Feeds arbitrary bytes to the stylesheet parser as a stylesheet stream, compiles what it made
// and resolves a few properties on a small widget chain, so the grammar, the recovery rules, the
// compile step and the matcher all meet damaged input.

#include "gp/storage/MemoryStorage.h"
#include "wisp/style/IStyleNode.h"
#include "wisp/style/StyleSheet.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace Orv;

class FuzzNode : public Wisp::IStyleNode {
public:
    FuzzNode(const char* type, const char* style, const char* element, const FuzzNode* parent)
        : m_type(type), m_style(style), m_element(element), m_parent(parent) {}

    GP::InternedName typeName() const override { return m_type; }
    GP::InternedName styleName() const override { return m_style; }
    GP::InternedName elementName() const override { return m_element; }
    const IStyleNode* styleParent() const override { return m_parent; }
    const IStyleNode* styleRoot() const override { return m_parent ? m_parent->styleRoot() : this; }
    const std::string* attribute(GP::InternedName name) const override {
        static const GP::InternedName kState("state");
        static const std::string kValue("success");
        return name == kState ? &kValue : nullptr;
    }
    std::optional<bool> isHorizontal() const override { return false; }
    uint32_t styleStates() const override { return 0x9; }

private:
    GP::InternedName m_type, m_style, m_element;
    const FuzzNode* m_parent;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    GP::MemoryStorage storage;
    storage.openBorrowed(data, static_cast<uint32_t>(size));
    GP::Stream stream(&storage);

    Wisp::StyleSheet sheet(nullptr);
    sheet.loadFromStream(stream, "fuzz.txt");

    FuzzNode root("Bar", "FirmwareUpdaterMainWidget", "root", nullptr);
    FuzzNode panel("tree<Bar>", "Design", "FirmwareUpdaterInfoPanel", &root);
    FuzzNode label("Label", "Value", "FirmwareUpdaterButtonAction", &panel);
    for (const char* property : {"width", "background-color", "animation-index", "picture", "font"}) {
        GP::InternedName name(property);
        sheet.lookup(label, name);
        sheet.lookup(panel, name);
    }
    return 0;
}
