#pragma once

#include "wisp/style/IStyleNode.h"
#include "wisp/style/IStyleResources.h"
#include "wisp/style/StyleSheet.h"
#include "wisp/style/WidgetStyle.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orv::Wisp {

// The named style sheets of the widget library and the WidgetStyle of every styled widget. It
// holds one sheet, made with the empty name and the built-in default rules; loading a stylesheet
// by name replaces that sheet's rules.
//
// The resource manager owns the one StyleManager; while it lives it is the process's current
// one, which panes without a sheet of their own use.
class StyleManager {
public:
    explicit StyleManager(IStyleResources& resources);
    ~StyleManager();
    StyleManager(const StyleManager&) = delete;
    StyleManager& operator=(const StyleManager&) = delete;

    static StyleManager* current();

    const std::string& name() const { return m_sheets.front().first; }
    StyleSheet& styleSheet() { return *m_sheets.front().second; }

    // Loads the stylesheet resource of that name, unless it is the one loaded already. A missing
    // resource leaves the rules as they were; a text that does not count as parsed too.
    void loadStyleSheet(const std::string& name);

    // Finds or creates the widget's WidgetStyle and refreshes it against the sheet.
    WidgetStyle& refreshWidgetStyle(const IStyleNode& node, StyleSheet& sheet);
    // The widget's WidgetStyle, or null before its first style update.
    const WidgetStyle* widgetStyle(const IStyleNode& node) const;

    // Forgets a widget that is being destroyed: its WidgetStyle and its cached candidates in
    // every style sheet.
    void forgetWidget(const IStyleNode& node);

private:
    void loadInto(StyleSheet& sheet, const std::string& name);

    IStyleResources& m_resources;
    std::vector<std::pair<std::string, std::unique_ptr<StyleSheet>>> m_sheets;
    std::map<const IStyleNode*, WidgetStyle> m_widgetStyles;
};

}  // namespace Orv::Wisp
