/*
 * Keeps one live sheet, filled with the built-in rules at construction and refilled when another
 * name is loaded, and a map of per-widget styles keyed by node address. A widget's entry is
 * refreshed against a sheet, and has to be forgotten before its address can be reused. The manager
 * constructed last is the current one.
 */
#include "wisp/style/StyleManager.h"

#include "wisp/style/DefaultStyleSheet.h"

namespace Orv::Wisp {

namespace {

StyleManager* g_current = nullptr;

}  // namespace

StyleManager::StyleManager(IStyleResources& resources) : m_resources(resources) {
    m_sheets.emplace_back(std::string(), std::make_unique<StyleSheet>(&resources));
    m_sheets.front().second->loadFromString(kDefaultStyleSheet);
    g_current = this;
}

StyleManager::~StyleManager() {
    // A manager constructed later may have taken over, and it must stay current.
    if (g_current == this) {
        g_current = nullptr;
    }
}

StyleManager* StyleManager::current() { return g_current; }

void StyleManager::loadStyleSheet(const std::string& name) {
    auto& [currentName, sheet] = m_sheets.front();
    if (name == currentName) {
        return;
    }
    // The name is recorded before the load, so a name whose resource is missing is not tried again
    // by the next call with it.
    currentName = name;
    // Only refusals during this load count: 3 before and 4 after means a second pass, 3 and 3 does
    // not.
    const uint32_t refusedBefore = m_resources.refusedInputs();
    loadInto(*sheet, name);
    // Part of the text was refused: the resources serve the built-in stylesheets from now on, and
    // the sheet is loaded again from them instead of a look that is half skin.
    if (m_resources.refusedInputs() != refusedBefore) loadInto(*sheet, name);
}

void StyleManager::loadInto(StyleSheet& sheet, const std::string& name) {
    if (GP::StreamPtr stream = m_resources.getStylesheetStream(name, true)) {
        sheet.loadFromStream(*stream, name);
    } else {
        sheet.clearCandidateCache();
    }
}

WidgetStyle& StyleManager::refreshWidgetStyle(const IStyleNode& node, StyleSheet& sheet) {
    WidgetStyle& style = m_widgetStyles[&node];
    style.refresh(sheet, node);
    return style;
}

const WidgetStyle* StyleManager::widgetStyle(const IStyleNode& node) const {
    auto found = m_widgetStyles.find(&node);
    return found == m_widgetStyles.end() ? nullptr : &found->second;
}

void StyleManager::forgetWidget(const IStyleNode& node) {
    m_widgetStyles.erase(&node);
    StyleSheet::dropCachedCandidatesEverywhere(&node);
}

}  // namespace Orv::Wisp
