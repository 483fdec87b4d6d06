#pragma once

#include "gp/text/InternedName.h"
#include "wisp/style/InternCache.h"
#include "wisp/style/StyleBlock.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Wisp {

class StyleParser2;

// The grammar of the stylesheet language, run over one text. It is a recursive-descent parser
// whose functions follow the rules of the language one to one: a function answers false when its
// rule does not match (the caller backtracks) and throws an expectation failure when a required
// part is missing after a commit point. Six rules catch those failures, report them, skip to a
// resynchronisation byte and carry on, so damaged texts still parse to the end.
//
// The line counter moves with the input position: when the parser backtracks, lines it counted
// on the abandoned path are taken back, so every line is counted once.
//
// Results go to the StyleParser2 through its callbacks: constants, imports, errors and completed
// rules.
class StyleGrammar {
public:
    StyleGrammar(StyleParser2& parser, std::string fileName);

    // Parses the whole text; true when the input was consumed to its end.
    bool parse(std::string_view text);

    int32_t line() const { return m_here.line; }

private:
    // The input position with the line state that belongs to it, so backtracking restores both.
    struct Mark {
        const char* position = nullptr;
        int32_t line = 1;
        int32_t statementLine = 1;
    };

    // A required part is missing: `expected` names it, `where` is where it was looked for.
    struct ExpectationFailure {
        Mark where;
        std::string_view expected;
    };

    // One simple selector while it is read: type, style, element, conditions, and how it was
    // joined to the simple selector before it.
    struct SimpleSelector {
        GP::InternedName typeName;
        GP::InternedName styleName;
        GP::InternedName elementName;
        std::vector<tStateSelector> states;
        std::vector<tAttrSelector> attributes;
        bool directChild = false;
    };

    enum class eResync { eConsume, eKeep };

    // Input primitives, defined here so the rules inline them.
    bool atEnd() const { return m_here.position == m_end; }
    char peekByte(size_t offset = 0) const {
        return static_cast<size_t>(m_end - m_here.position) > offset ? m_here.position[offset] : '\0';
    }
    bool literal(char c) {
        if (!atEnd() && *m_here.position == c) {
            ++m_here.position;
            return true;
        }
        return false;
    }
    // The literals of the language are a few bytes long: a plain loop beats a library call.
    bool startsWith(std::string_view text) const {
        if (static_cast<size_t>(m_end - m_here.position) < text.size()) {
            return false;
        }
        for (size_t i = 0; i < text.size(); ++i) {
            if (m_here.position[i] != text[i]) {
                return false;
            }
        }
        return true;
    }
    bool literal(std::string_view text) {
        if (startsWith(text)) {
            m_here.position += text.size();
            return true;
        }
        return false;
    }
    bool literalAnyCase(std::string_view text);
    void expectLiteral(char c, std::string_view name);
    [[noreturn]] void fail(std::string_view expected) const;
    void restore(const Mark& mark) { m_here = mark; }

    // Lexical rules.
    bool eol();
    void countLine();
    bool lineComment();
    bool blockComment();
    bool ws();
    void optionalWs() { ws(); }
    bool identifier(std::string_view& text);
    std::string_view identRest();
    bool quotedString(std::string& text);
    bool followedByWsThen(std::string_view anyOf);

    // Statements.
    void stylesheet();
    bool statement();
    bool style();
    bool styleBody();
    bool atDeclaration();
    bool importRule();
    bool constantRule();
    bool constantIdentifier(std::string_view& name);
    bool properties();
    bool declaration();
    bool semicolon();

    // Selectors.
    bool selectors();
    bool selector();
    bool selectorRelation(bool& directChild);
    bool simpleSelector(bool directChild);
    bool typeSelector(SimpleSelector& selector);
    bool attributeSelector(SimpleSelector& selector);
    bool attributeOperator(AttibuteSelector::eRule& rule);
    bool stateSelector(SimpleSelector& selector);
    void finishSelector();

    // Values.
    bool property(tPropertyValue& value);
    bool numericProperty(tPropertyValue& value);
    bool integerNumber(int32_t& number);
    bool realNumber(float& number);
    bool boolProperty(tPropertyValue& value);
    bool url(std::string& text);
    bool colorProperty(tPropertyValue& value);
    bool colorFunction(std::string_view name, size_t componentCount, uint32_t& colour);
    bool unsignedNumber(uint32_t& number, int base);
    bool constantProperty(tPropertyValue& value);
    Property::eUnit unit();

    GP::InternedName intern(std::string_view text) { return m_names.intern(text); }

    // Recovery and results.
    void recover(const ExpectationFailure& failure, char resync, eResync mode);
    void reportError(const std::string& message);
    bool statementPending() const { return !m_chain.empty() || !m_entries.empty(); }
    void clearPending();

    StyleParser2& m_parser;
    std::string m_fileName;
    GP::InternedName m_internedFileName;
    const char* m_begin = nullptr;
    const char* m_end = nullptr;
    Mark m_here;

    InternCache m_names;
    std::vector<SimpleSelector> m_chain;
    std::vector<SelectorEntry> m_entries;
    std::vector<PropertyRecord> m_records;
};

}  // namespace Orv::Wisp
