#pragma once

#include "gp/storage/Stream.h"
#include "gp/text/InternedName.h"
#include "wisp/style/IStyleNode.h"
#include "wisp/style/IStyleResources.h"
#include "wisp/style/StyleBlock.h"
#include "wisp/style/StyleCandidate.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Orv::Wisp {

class StyleParser2;

// A compiled stylesheet: for every property name, the values that rules offer, in precedence
// order (highest specificity first; among equals, the rule written first). A lookup answers the
// first candidate that applies to a widget in its current states.
//
// For each widget the sheet caches, per property, the candidates whose names and ancestor names
// match it. The cache entry of a widget must be dropped when its style name, pane or children
// change and when it is destroyed; attribute and state changes need no drop, because attribute
// and state conditions are tested at every lookup.
class StyleSheet {
public:
    using CandidateList = std::vector<const StyleCandidate*>;

    explicit StyleSheet(IStyleResources* resources);
    ~StyleSheet();
    StyleSheet(const StyleSheet&) = delete;
    StyleSheet& operator=(const StyleSheet&) = delete;

    IStyleResources* resources() const { return m_resources; }

    // Parses an in-memory text (the built-in default stylesheet) and compiles it.
    bool loadFromString(const char* text);
    // Parses a stylesheet stream and its imports; when it counts as parsed, compiles it and
    // takes over its constants, otherwise the previous rules stay. The cache is cleared in
    // every case.
    bool loadFromStream(GP::Stream& stream, const std::string& name);

    // Replaces all rules by the parser's and takes over its constants.
    void compile(StyleParser2& parser);

    // The candidate of the property that applies to the widget now, or null.
    const StyleCandidate* lookup(const IStyleNode& node, GP::InternedName property);
    // The candidates of the property whose names, ancestors and attribute conditions match the
    // widget, states ignored, in precedence order.
    CandidateList matchingCandidates(const IStyleNode& node, GP::InternedName property);

    // All candidates of a property in precedence order.
    const std::vector<StyleCandidate>* candidates(GP::InternedName property) const;
    const ConstantTable& constants() const { return m_constants; }
    const std::vector<StyleBlock>& blocks() const { return m_blocks; }

    void dropCachedCandidates(const IStyleNode* node);
    void clearCandidateCache();
    // Drops the widget's cached candidates in every style sheet of the process.
    static void dropCachedCandidatesEverywhere(const IStyleNode* node);

private:
    const CandidateList& staticCandidates(const IStyleNode& node, GP::InternedName property);

    IStyleResources* m_resources;
    std::vector<StyleBlock> m_blocks;
    std::unordered_map<GP::InternedName, std::vector<StyleCandidate>> m_lookup;
    ConstantTable m_constants;
    std::unordered_map<const IStyleNode*, std::unordered_map<GP::InternedName, CandidateList>> m_cache;
};

}  // namespace Orv::Wisp
