/*
 * Compiles parsed rules into a table that lists the candidates of each property from strongest to
 * weakest, and finds the one that applies to a widget. A query first narrows the list by names and
 * ancestors, a result cached per widget and property, and then tests the changeable conditions
 * afresh. Candidates point into the blocks and cached lists point into the table, so a reload
 * drops both before replacing what they point to. A registry of live sheets lets a widget be
 * dropped from all caches at once.
 */
#include "wisp/style/StyleSheet.h"

#include "wisp/style/SelectorMatcher.h"
#include "wisp/style/StyleCompiler.h"
#include "wisp/style/StyleParser2.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>

namespace Orv::Wisp {

namespace {

// Every live sheet, so that a widget's cached candidates can be dropped wherever it was cached.
struct SheetRegistry {
    std::mutex mutex;
    std::vector<StyleSheet*> sheets;
};

SheetRegistry& registry() {
    // Created inside the first sheet's constructor, so it is destroyed after the sheets, even
    // those with static lifetime.
    static SheetRegistry instance;
    return instance;
}

}  // namespace

StyleSheet::StyleSheet(IStyleResources* resources) : m_resources(resources) {
    SheetRegistry& all = registry();
    std::lock_guard lock(all.mutex);
    all.sheets.push_back(this);
}

StyleSheet::~StyleSheet() {
    SheetRegistry& all = registry();
    std::lock_guard lock(all.mutex);
    std::erase(all.sheets, this);
}

bool StyleSheet::loadFromString(const char* text) {
    StyleParser2 parser(this);
    bool parsed = parser.processString(text);
    // Only a parsed text replaces the rules; after a failure the old blocks and lookup table go on
    // serving.
    if (parsed) {
        compile(parser);
    }
    clearCandidateCache();
    return parsed;
}

bool StyleSheet::loadFromStream(GP::Stream& stream, const std::string& name) {
    StyleParser2 parser(this);
    bool parsed = parser.processStream(stream, name);
    if (parsed) {
        compile(parser);
    }
    clearCandidateCache();
    return parsed;
}

void StyleSheet::compile(StyleParser2& parser) {
    // The cache points into the lookup table, so it goes first.
    clearCandidateCache();
    m_lookup.clear();
    // The blocks must be in their final place before compiling, because each candidate keeps a
    // pointer to a selector entry inside them. Changing m_blocks later would leave those pointers
    // dangling.
    m_blocks = std::move(parser.blocks());
    parser.blocks().clear();
    m_constants = parser.constants();

    StyleCompiler compiler(m_resources);
    // Ordered by falling specificity: three rules written with 10, 1 and 10 come out as first,
    // third, second.
    std::map<GP::InternedName, std::multimap<uint32_t, StyleCandidate, std::greater<>>> compileTable;
    for (const StyleBlock& block : m_blocks) {
        StyleCompiler::Values values = compiler.compileBlock(block);
        for (const SelectorEntry& entry : block.selectors) {
            StyleCandidate prototype;
            prototype.entry = &entry;
            prototype.specificity = entry.specificity();
            prototype.states = entry.stateCondition();
            prototype.hasAttributeConditions = entry.hasAttributeConditions();
            for (const auto& [name, value] : values) {
                StyleCandidate candidate = prototype;
                candidate.name = name;
                candidate.value = value;
                // Equal keys go after the ones already there, so the rule written first wins.
                compileTable[name].emplace(candidate.specificity, std::move(candidate));
            }
        }
    }
    for (auto& [name, ordered] : compileTable) {
        std::vector<StyleCandidate>& list = m_lookup[name];
        list.reserve(ordered.size());
        for (auto& [specificity, candidate] : ordered) {
            list.push_back(std::move(candidate));
        }
    }
}

const std::vector<StyleCandidate>* StyleSheet::candidates(GP::InternedName property) const {
    auto found = m_lookup.find(property);
    return found == m_lookup.end() ? nullptr : &found->second;
}

// The list stays cached until it is dropped, so a widget whose names or ancestors change needs
// dropCachedCandidates before the next query. The widget's states and the attribute conditions are
// left out, since they may change between calls. An empty list is cached too, so a property
// without matching rules is filtered only once. The returned reference lives no longer than the
// cache entry.
const StyleSheet::CandidateList& StyleSheet::staticCandidates(const IStyleNode& node, GP::InternedName property) {
    auto& perProperty = m_cache[&node];
    auto cached = perProperty.find(property);
    if (cached != perProperty.end()) {
        return cached->second;
    }
    CandidateList list;
    if (const std::vector<StyleCandidate>* all = candidates(property)) {
        for (const StyleCandidate& candidate : *all) {
            if (SelectorMatcher::subjectNamesMatch(*candidate.entry, node) &&
                SelectorMatcher::ancestorsMatch(*candidate.entry, node, false)) {
                list.push_back(&candidate);
            }
        }
    }
    return perProperty.emplace(property, std::move(list)).first->second;
}

namespace {

bool attributesHold(const StyleCandidate& candidate, const IStyleNode& node) {
    // Spares a second ancestor walk for selectors without attribute conditions, whose ancestors
    // staticCandidates has already matched.
    if (!candidate.hasAttributeConditions) {
        return true;
    }
    const SelectorEntry& entry = *candidate.entry;
    return SelectorMatcher::attributesPass(entry.attributes, node) &&
           SelectorMatcher::ancestorsMatch(entry, node, true);
}

}  // namespace

const StyleCandidate* StyleSheet::lookup(const IStyleNode& node, GP::InternedName property) {
    const CandidateList& list = staticCandidates(node, property);
    if (list.empty()) {
        return nullptr;
    }
    const uint32_t states = node.styleStates();
    // The list keeps the table's order, so the first candidate that passes is the strongest one
    // and the search can stop there.
    for (const StyleCandidate* candidate : list) {
        if (candidate->states.holds(states) && attributesHold(*candidate, node)) {
            return candidate;
        }
    }
    return nullptr;
}

// States are not tested, so the result may hold candidates that do not apply at the moment. The
// order of strength is kept, so a caller can pick by state by taking the first that holds.
StyleSheet::CandidateList StyleSheet::matchingCandidates(const IStyleNode& node, GP::InternedName property) {
    CandidateList matching;
    for (const StyleCandidate* candidate : staticCandidates(node, property)) {
        if (attributesHold(*candidate, node)) {
            matching.push_back(candidate);
        }
    }
    return matching;
}

void StyleSheet::dropCachedCandidates(const IStyleNode* node) { m_cache.erase(node); }

void StyleSheet::clearCandidateCache() { m_cache.clear(); }

void StyleSheet::dropCachedCandidatesEverywhere(const IStyleNode* node) {
    SheetRegistry& all = registry();
    // Held through the whole walk, so no sheet can leave the registry and be destroyed while its
    // pointer is in use.
    std::lock_guard lock(all.mutex);
    for (StyleSheet* sheet : all.sheets) {
        sheet->dropCachedCandidates(node);
    }
}

}  // namespace Orv::Wisp
