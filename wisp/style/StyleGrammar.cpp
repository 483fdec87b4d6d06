/*
 * Reads stylesheet text by recursive descent with backtracking, moving one cursor, m_here, that
 * carries the byte position and the line numbers. A rule function mostly returns false when its
 * construct does not start here and throws once it has committed to it; an enclosing rule then
 * reports the failure, skips to a resynchronisation byte and carries on. Selector parts gather in
 * m_chain and become m_entries, declarations gather in m_records, and the closing brace hands both
 * to the parser. Imports and constants go to the parser as soon as they are read, and constants
 * are looked up while values are read.
 */
#include "wisp/style/StyleGrammar.h"

#include "wisp/style/StyleParser2.h"

#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace Orv::Wisp {

namespace {

// Separate bits let one mask test several classes at once; a byte with no bit set cannot be part
// of a name.
enum eCharClass : uint8_t { eLetter = 1, eDigit = 2, eUnderscore = 4, eHyphen = 8 };

// Character classes by byte, so the tight loops over names and numbers test one table entry.
constexpr std::array<uint8_t, 256> kCharClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (int c = 'a'; c <= 'z'; ++c) {
        classes[c] = eLetter;
        classes[c - 'a' + 'A'] = eLetter;
    }
    for (int c = '0'; c <= '9'; ++c) {
        classes[c] = eDigit;
    }
    classes['_'] = eUnderscore;
    classes['-'] = eHyphen;
    return classes;
}();

// The cast matters where char is signed: a byte above 127 would otherwise give a negative index.
uint8_t charClass(char c) { return kCharClasses[static_cast<unsigned char>(c)]; }
bool isDigit(char c) { return charClass(c) == eDigit; }
// Digits and hyphens may follow but not lead: "a-2" is a name, "2a" is not.
bool isIdentStart(char c) { return (charClass(c) & (eLetter | eUnderscore)) != 0; }
bool isIdentRest(char c) { return charClass(c) != 0; }
char lowerCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int digitValue(char c, int base) {
    int value = -1;
    if (isDigit(c)) {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    // The base is applied last: 'f' has the value 15, which is a digit in base 16 but gives -1 in
    // base 10.
    return value < base ? value : -1;
}

// Names of required parts as the messages show them; parts without an entry show their name.
std::string_view friendlyName(std::string_view expected) {
    static constexpr std::pair<std::string_view, std::string_view> kFriendly[] = {
        {"eoi", "statement, whitespace or eoi"},
        {"{", "selector relation operator or {"},
        {"}", "} or ;"},
        {"symbols", "keyword"},
        {"ConstIdentifier", "const identifier"},
        {"Attribute", "attribute declaration"},
        {"QuotedString", "string"},
    };
    for (const auto& [name, text] : kFriendly) {
        if (name == expected) {
            return text;
        }
    }
    return expected;
}

// Reals are kept as float; values beyond its range become infinities rather than undefined
// conversions.
float toFloat(double value) {
    // For example, 1e39 fits a double but not a float, so it becomes infinity here.
    if (value > std::numeric_limits<float>::max()) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -std::numeric_limits<float>::max()) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

}  // namespace

StyleGrammar::StyleGrammar(StyleParser2& parser, std::string fileName)
    : m_parser(parser), m_fileName(std::move(fileName)), m_internedFileName(m_fileName) {}

// The text must stay alive during the call, because the cursor and the names read from it point
// into it. The result says only that the end was reached; errors that were reported and recovered
// from do not change it.
bool StyleGrammar::parse(std::string_view text) {
    m_begin = text.data();
    m_end = text.data() + text.size();
    m_here = Mark{m_begin, 1, 1};
    m_chain.clear();
    m_entries.clear();
    m_records.clear();
    stylesheet();
    return atEnd();
}

// ---------------------------------------------------------------------------------------------
// Input primitives

bool StyleGrammar::literalAnyCase(std::string_view text) {
    // Only the input is folded to lower case, so the text passed in must already be lower case. On
    // a mismatch the cursor stays where it was.
    if (static_cast<size_t>(m_end - m_here.position) < text.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (lowerCase(m_here.position[i]) != text[i]) {
            return false;
        }
    }
    m_here.position += text.size();
    return true;
}

void StyleGrammar::expectLiteral(char c, std::string_view name) {
    if (!literal(c)) {
        fail(name);
    }
}

// The exception carries a copy of the cursor, which recover() uses to go back to the exact place
// of the failure.
void StyleGrammar::fail(std::string_view expected) const { throw ExpectationFailure{m_here, expected}; }

// ---------------------------------------------------------------------------------------------
// Lexical rules

void StyleGrammar::countLine() {
    ++m_here.line;
    // While a statement is pending, statementLine stays behind as line advances, so entries and
    // records keep the earlier line instead of the one the cursor has reached.
    if (!statementPending()) {
        m_here.statementLine = m_here.line;
    }
}

bool StyleGrammar::eol() {
    // The two-byte ending is tried first; otherwise "\r\n" would count as two lines.
    if (literal("\r\n") || literal('\n') || literal('\r')) {
        countLine();
        return true;
    }
    return false;
}

bool StyleGrammar::lineComment() {
    if (!literal("//")) {
        return false;
    }
    // The line end is left unread, so that eol() counts it.
    while (!atEnd() && *m_here.position != '\n' && *m_here.position != '\r') {
        ++m_here.position;
    }
    return true;
}

bool StyleGrammar::blockComment() {
    Mark start = m_here;
    if (!literal("/*")) {
        return false;
    }
    while (!atEnd()) {
        if (literal("*/")) {
            return true;
        }
        // Line ends inside the comment go through eol() to keep the line count right.
        if (!eol()) {
            ++m_here.position;
        }
    }
    // An unclosed comment is given back whole, including the lines counted in it. The slash then
    // remains for the caller, which finds neither white space nor a comment there.
    restore(start);
    return false;
}

bool StyleGrammar::ws() {
    bool matched = false;
    while (!atEnd()) {
        char c = *m_here.position;
        if (c == ' ' || c == '\t') {
            ++m_here.position;
        } else if (c == '\n' || c == '\r') {
            eol();
        } else if (c != '/' || !(lineComment() || blockComment())) {
            return matched;
        }
        matched = true;
    }
    return matched;
}

// Look-ahead: white space followed by one of the given bytes. Nothing is consumed and no line is
// counted.
bool StyleGrammar::followedByWsThen(std::string_view anyOf) {
    Mark start = m_here;
    bool found = ws() && !atEnd() && anyOf.find(*m_here.position) != std::string_view::npos;
    restore(start);
    return found;
}

bool StyleGrammar::identifier(std::string_view& text) {
    if (atEnd() || !isIdentStart(*m_here.position)) {
        return false;
    }
    // The text returned is a view into the input, not a copy; what has to outlast the parse is
    // interned or copied by the callers.
    const char* start = m_here.position++;
    while (!atEnd() && isIdentRest(*m_here.position)) {
        ++m_here.position;
    }
    text = std::string_view(start, static_cast<size_t>(m_here.position - start));
    return true;
}

// Unlike identifier(), this accepts a leading digit or hyphen and may return an empty name.
std::string_view StyleGrammar::identRest() {
    const char* start = m_here.position;
    while (!atEnd() && isIdentRest(*m_here.position)) {
        ++m_here.position;
    }
    return std::string_view(start, static_cast<size_t>(m_here.position - start));
}

bool StyleGrammar::quotedString(std::string& text) {
    char quote = peekByte();
    if (atEnd() || (quote != '\'' && quote != '"')) {
        return false;
    }
    ++m_here.position;
    const char* start = m_here.position;
    // There are no escapes: a backslash is an ordinary byte, and the first matching quote ends the
    // string. A string cannot run over a line end, so a forgotten quote fails on its own line.
    while (!atEnd() && *m_here.position != quote && *m_here.position != '\n' && *m_here.position != '\r') {
        ++m_here.position;
    }
    const char* stop = m_here.position;
    if (!literal(quote)) {
        fail(quote == '\'' ? "'" : "\"");
    }
    // Assigned only once the closing quote is found, so a failure leaves the caller's text
    // unchanged.
    text.assign(start, stop);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Statements

void StyleGrammar::stylesheet() {
    for (;;) {
        try {
            // Statements and white space alternate freely. The loop stops when neither can be
            // read, and whatever is left then is an error.
            while (statement() || ws()) {}
            if (!atEnd()) {
                fail("eoi");
            }
            return;
        } catch (const ExpectationFailure& failure) {
            // Consuming the line feed guarantees progress: each pass either ends or starts further
            // on in the text.
            recover(failure, '\n', eResync::eConsume);
        }
    }
}

bool StyleGrammar::statement() { return style() || atDeclaration(); }

bool StyleGrammar::style() {
    // After a bad rule the next one is tried right behind the skipped brace. If white space comes
    // first, this returns false and stylesheet() reads the space before trying again.
    for (;;) {
        Mark start = m_here;
        try {
            if (styleBody()) {
                return true;
            }
            restore(start);
            return false;
        } catch (const ExpectationFailure& failure) {
            recover(failure, '}', eResync::eConsume);
            // The pieces of a rule that could not be read are dropped: attaching them to the
            // next rule would apply its declarations to the wrong widgets.
            clearPending();
        }
    }
}

bool StyleGrammar::styleBody() {
    // Once a selector has been read the text is taken to be a rule, so from here on anything
    // missing is a failure and no longer a reason to return false.
    if (!selectors()) {
        return false;
    }
    optionalWs();
    expectLiteral('{', "{");
    optionalWs();
    // The result is ignored because an empty block is allowed.
    properties();
    // properties() gives back a semicolon that no declaration follows, so the one after the last
    // declaration is taken here.
    literal(';');
    optionalWs();
    expectLiteral('}', "}");
    // A rule without usable selectors or without declarations is read to its end but not handed
    // on.
    if (!m_entries.empty() && !m_records.empty()) {
        // The pending lists keep their capacity for the next rule; the rule gets lists of its
        // exact size.
        m_parser.addStatement(std::vector<SelectorEntry>(std::make_move_iterator(m_entries.begin()),
                                                         std::make_move_iterator(m_entries.end())),
                              std::vector<PropertyRecord>(std::make_move_iterator(m_records.begin()),
                                                          std::make_move_iterator(m_records.end())));
    }
    // The elements have been moved from by now, so they must go before the next rule adds its own.
    clearPending();
    return true;
}

void StyleGrammar::clearPending() {
    m_chain.clear();
    m_entries.clear();
    m_records.clear();
    // The next statement starts here at the earliest.
    m_here.statementLine = m_here.line;
}

bool StyleGrammar::atDeclaration() {
    if (!importRule() && !constantRule()) {
        return false;
    }
    // The import or definition has already reached the parser at this point; a missing semicolon
    // is reported but does not undo it.
    optionalWs();
    expectLiteral(';', ";");
    return true;
}

bool StyleGrammar::importRule() {
    if (!literal("@import")) {
        return false;
    }
    // The separator is required: "@importurl(...)" fails here.
    if (!ws()) {
        fail("WS");
    }
    std::string name;
    if (!url(name)) {
        fail("URL");
    }
    m_parser.importStylesheet(m_here.line, name);
    return true;
}

bool StyleGrammar::constantRule() {
    if (!literal("@define")) {
        return false;
    }
    if (!ws()) {
        fail("WS");
    }
    std::string_view name;
    if (!constantIdentifier(name)) {
        fail("unnamed-rule");
    }
    if (!ws()) {
        fail("WS");
    }
    tPropertyValue value;
    // A value written as another constant is looked up inside property(), before the new constant
    // is defined. In "@define $a $a;" the right side therefore cannot see this definition.
    if (!property(value)) {
        fail("Property");
    }
    m_parser.defineConstant(m_here.line, tConstant{std::string(name), std::move(value), m_here.line});
    return true;
}

bool StyleGrammar::constantIdentifier(std::string_view& name) {
    if (!literal('$')) {
        return false;
    }
    if (!identifier(name)) {
        fail("Identifier");
    }
    return true;
}

bool StyleGrammar::properties() {
    if (!declaration()) {
        return false;
    }
    for (;;) {
        // Marked before the semicolon so that it can be given back to styleBody() when the block
        // ends after it.
        Mark beforeSeparator = m_here;
        if (!semicolon()) {
            return true;
        }
        if (!declaration()) {
            restore(beforeSeparator);
            return true;
        }
    }
}

bool StyleGrammar::semicolon() {
    if (!literal(';')) {
        return false;
    }
    optionalWs();
    return true;
}

bool StyleGrammar::declaration() {
    std::string_view name;
    if (!identifier(name)) {
        return false;
    }
    GP::InternedName propertyName = intern(name);
    tPropertyValue value;
    // A failure is caught here so that it costs only the rest of this block, while the
    // declarations already read and the rule itself survive.
    try {
        optionalWs();
        expectLiteral(':', ":");
        optionalWs();
        if (!property(value)) {
            fail("Property");
        }
        optionalWs();
    } catch (const ExpectationFailure& failure) {
        // The closing brace is kept so that styleBody() can end the rule as usual. In "a: 1; b: ?;
        // c: 2 }" the record for a stays, b is recorded with a default value, and c is skipped.
        recover(failure, '}', eResync::eKeep);
        value = tPropertyValue{};
    }
    m_records.push_back(PropertyRecord{propertyName, std::move(value), m_here.statementLine});
    return true;
}

// ---------------------------------------------------------------------------------------------
// Selectors

bool StyleGrammar::selectors() {
    if (!selector()) {
        return false;
    }
    for (;;) {
        Mark beforeComma = m_here;
        if (!literal(',')) {
            return true;
        }
        optionalWs();
        if (!selector()) {
            // The comma is given back, so a list ending in one fails in styleBody(), where the
            // opening brace is expected.
            restore(beforeComma);
            return true;
        }
    }
}

bool StyleGrammar::selector() {
    Mark start = m_here;
    try {
        // The first part has nothing to its left, so it cannot be a direct child.
        if (!simpleSelector(false)) {
            restore(start);
            return false;
        }
        for (;;) {
            Mark beforeRelation = m_here;
            bool directChild = false;
            if (!selectorRelation(directChild)) {
                break;
            }
            if (!simpleSelector(directChild)) {
                // With no part after it, the relation is given back. For "Panel :: {" styleBody()
                // then meets "::" where it needs the brace.
                restore(beforeRelation);
                break;
            }
        }
        optionalWs();
    } catch (const ExpectationFailure& failure) {
        recover(failure, '\n', eResync::eConsume);
        // A selector that could not be read whole selects nothing: its first parts alone would
        // select more widgets than the author meant.
        m_chain.clear();
        // True lets the list and the block go on after the skipped line, so selectors on other
        // lines still count. If none was readable, m_entries stays empty and styleBody() drops the
        // rule.
        return true;
    }
    finishSelector();
    return true;
}

bool StyleGrammar::selectorRelation(bool& directChild) {
    // Two relations exist: "::", with or without space around it, makes the right part a direct
    // child, and plain white space allows widgets in between. "::" is looked for first, since the
    // space before it would otherwise pass for the second kind.
    Mark start = m_here;
    optionalWs();
    if (literal("::")) {
        optionalWs();
        directChild = true;
        return true;
    }
    restore(start);
    // White space before "," or "{" ends the selector instead of joining two parts.
    if (followedByWsThen(",{") || !ws()) {
        return false;
    }
    directChild = false;
    return true;
}

bool StyleGrammar::simpleSelector(bool directChild) {
    SimpleSelector selector;
    selector.directChild = directChild;
    // The order of the parts is fixed: type or "*", style name, element name, conditions, states.
    // The type cannot be left out, so ".big" alone is not a selector, and in "*#ok.big" the ".big"
    // stays unread.
    if (!typeSelector(selector)) {
        return false;
    }
    if (literal('.')) {
        selector.styleName = intern(identRest());
    }
    if (literal('#')) {
        selector.elementName = intern(identRest());
    }
    while (attributeSelector(selector)) {}
    while (stateSelector(selector)) {}
    // Added only when the whole part was read, so a failure leaves no half-filled part in the
    // chain.
    m_chain.push_back(std::move(selector));
    return true;
}

bool StyleGrammar::typeSelector(SimpleSelector& selector) {
    std::string_view name;
    if (!literal('*') && !identifier(name)) {
        return false;
    }
    if (literal('<')) {
        optionalWs();
        std::string_view argument;
        if (!identifier(argument)) {
            fail("Identifier");
        }
        optionalWs();
        expectLiteral('>', ">");
        // The name is put together again without the inner white space, so "List< Item >" and
        // "List<Item>" give the same interned name.
        selector.typeName = intern(std::string(name).append("<").append(argument).append(">"));
    } else {
        selector.typeName = intern(name);
    }
    return true;
}

bool StyleGrammar::attributeSelector(SimpleSelector& selector) {
    if (!literal('[')) {
        return false;
    }
    tAttrSelector condition;
    try {
        optionalWs();
        std::string_view name;
        if (!identifier(name)) {
            fail("Attribute");
        }
        AttibuteSelector::eRule rule = AttibuteSelector::eNoRule;
        // White space may stand just inside the brackets but not around the operator: "[ a=b ]" is
        // read, while "[a = b]" fails at the first space after the name.
        if (!attributeOperator(rule)) {
            fail("symbols");
        }
        std::string_view value;
        if (!identifier(value)) {
            fail("Identifier");
        }
        optionalWs();
        expectLiteral(']', "]");
        condition = tAttrSelector{intern(name), rule, std::string(value)};
    } catch (const ExpectationFailure& failure) {
        // Skipping ends behind the bracket, so further conditions and states of the same selector
        // are still read.
        recover(failure, ']', eResync::eConsume);
        // A condition that could not be read stays in the selector with no attribute name, so
        // it never passes: the rule then applies to nothing rather than to too much.
        condition = tAttrSelector{};
    }
    selector.attributes.push_back(std::move(condition));
    return true;
}

bool StyleGrammar::attributeOperator(AttibuteSelector::eRule& rule) {
    static constexpr std::pair<std::string_view, AttibuteSelector::eRule> kOperators[] = {
        {"^=", AttibuteSelector::eBeginsWith},   {"$=", AttibuteSelector::eEndsWith},
        {"*=", AttibuteSelector::eContainsText}, {"!=", AttibuteSelector::eNotEqual},
        {"=", AttibuteSelector::eEquals},
    };
    for (const auto& [text, value] : kOperators) {
        if (literal(text)) {
            rule = value;
            return true;
        }
    }
    return false;
}

bool StyleGrammar::stateSelector(SimpleSelector& selector) {
    // The double colon has to be ruled out before a single one is consumed: in "Panel::Button" it
    // belongs to selectorRelation(), in "Panel:hover" it starts a state.
    if (startsWith("::") || !literal(':')) {
        return false;
    }
    bool negated = literal('!');
    std::string_view name;
    if (!identifier(name)) {
        fail("Identifier");
    }
    selector.states.push_back(tStateSelector{negated, intern(name)});
    return true;
}

void StyleGrammar::finishSelector() {
    if (m_chain.empty()) {
        return;
    }
    // Groups the conditions by attribute name. Several on one attribute are all kept, in the order
    // written.
    auto toConditions = [](const std::vector<tAttrSelector>& list) {
        AttributeConditions conditions;
        for (const tAttrSelector& condition : list) {
            conditions[condition.name].push_back(condition);
        }
        return conditions;
    };

    SelectorEntry entry;
    entry.fileName = m_internedFileName;
    entry.line = m_here.statementLine;

    // The last part written is the widget the rule styles; the parts before it describe its
    // ancestors.
    const SimpleSelector& subject = m_chain.back();
    entry.typeName = subject.typeName;
    entry.styleName = subject.styleName;
    entry.elementName = subject.elementName;
    entry.attributes = toConditions(subject.attributes);
    for (const tStateSelector& state : subject.states) {
        if (auto index = StyleState::fromName(state.name)) {
            // One slot per state: if a selector names the same state twice, the later mention
            // wins.
            entry.states[*index] = state.negated ? StyleState::eMustBeOff : StyleState::eMustBeOn;
        }
    }
    // Runs from the nearest ancestor to the farthest. Three parts give the indexes 1 and 0; a
    // single part gives none, as the test sees 0 before the decrement takes effect.
    for (size_t i = m_chain.size() - 1; i-- > 0;) {
        const SimpleSelector& element = m_chain[i];
        AncestorCondition ancestor;
        ancestor.typeName = element.typeName;
        ancestor.styleName = element.styleName;
        ancestor.elementName = element.elementName;
        ancestor.attributes = toConditions(element.attributes);
        // The relation is stored on its right-hand part, hence i + 1. For "Window Panel::Button",
        // Panel comes first with directParent true, then Window with false.
        ancestor.directParent = m_chain[i + 1].directChild;
        entry.ancestors.push_back(std::move(ancestor));
    }
    m_entries.push_back(std::move(entry));
    m_chain.clear();
}

// ---------------------------------------------------------------------------------------------
// Values

bool StyleGrammar::property(tPropertyValue& value) {
    // The order of attempts decides the meaning. "inf" and "nan" are numbers, "true" is a boolean,
    // and "url" and "rgb" open a call; each would also pass as a name, so plain words come last.
    if (numericProperty(value) || boolProperty(value)) {
        return true;
    }
    std::string text;
    if (url(text)) {
        value = tPropertyValue{std::move(text), Property::eUrl};
        return true;
    }
    if (colorProperty(value) || constantProperty(value)) {
        return true;
    }
    std::string_view word;
    if (identifier(word)) {
        value = tPropertyValue{std::string(word), Property::eString};
        return true;
    }
    return false;
}

bool StyleGrammar::numericProperty(tPropertyValue& value) {
    int32_t integer = 0;
    float real = 0;
    // Integers are tried first, so "10;" is stored as int32_t and "10.0;" as float. What
    // integerNumber() turns down is left unread for realNumber().
    if (integerNumber(integer)) {
        value.value = integer;
    } else if (realNumber(real)) {
        value.value = real;
    } else {
        return false;
    }
    optionalWs();
    // Space before the unit is allowed, so "10 px" equals "10px".
    value.unit = unit();
    return true;
}

// An integer only when it is the whole value: the number, an optional unit, then ";" or "}".
bool StyleGrammar::integerNumber(int32_t& number) {
    Mark start = m_here;
    const char* p = m_here.position;
    bool negative = false;
    if (p != m_end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* digits = p;
    int64_t magnitude = 0;
    // The negative range is one larger: -2147483648 is accepted, while 2147483648 is refused here
    // and then read as a real.
    const int64_t limit =
        negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min()) : std::numeric_limits<int32_t>::max();
    while (p != m_end && isDigit(*p)) {
        magnitude = magnitude * 10 + (*p - '0');
        // Testing after each digit keeps the 64-bit magnitude from overflowing, however long the
        // number is. Only p has moved, so returning needs no restore.
        if (magnitude > limit) {
            return false;
        }
        ++p;
    }
    if (p == digits) {
        return false;
    }
    m_here.position = p;
    // What follows is read only to look ahead. In "1.5;" the digit is followed by ".", so it is no
    // integer; in "1 px;" the semicolon is reached and it is.
    Mark afterNumber = m_here;
    optionalWs();
    unit();
    optionalWs();
    bool whole = !atEnd() && (*m_here.position == ';' || *m_here.position == '}');
    if (!whole) {
        restore(start);
        return false;
    }
    // The unit is given back because numericProperty() reads it for both kinds of number.
    restore(afterNumber);
    // Negated while still 64 bits wide, since 2147483648 does not fit int32_t before the sign is
    // applied.
    number = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

// A real in the usual notation, including "inf", "infinity" and "nan" in any case.
bool StyleGrammar::realNumber(float& number) {
    const char* p = m_here.position;
    // Past the end this yields a zero byte, which is no digit, sign, point or letter, so the scans
    // below stop without tests of their own.
    auto at = [&](const char* q) { return q < m_end ? *q : '\0'; };
    auto wordAt = [&](const char* q, std::string_view word) {
        if (static_cast<size_t>(m_end - q) < word.size()) {
            return false;
        }
        for (size_t i = 0; i < word.size(); ++i) {
            if (lowerCase(q[i]) != word[i]) {
                return false;
            }
        }
        return true;
    };

    bool negative = false;
    if (at(p) == '+' || at(p) == '-') {
        negative = at(p) == '-';
        ++p;
    }
    const char* mantissa = p;
    while (isDigit(at(p))) {
        ++p;
    }
    bool gotDigits = p > mantissa;
    if (!gotDigits) {
        if (wordAt(p, "nan")) {
            p += 3;
            // "nan" may carry text in parentheses, which is skipped. Without a closing parenthesis
            // nothing is consumed and the number is refused.
            if (at(p) == '(') {
                const char* close = p;
                while (close < m_end && *close != ')') {
                    ++close;
                }
                if (close == m_end) {
                    return false;
                }
                p = close + 1;
            }
            m_here.position = p;
            number = negative ? -std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::quiet_NaN();
            return true;
        }
        if (wordAt(p, "inf")) {
            p += 3;
            // Both spellings are accepted; testing for the rest avoids leaving "inity" behind.
            if (wordAt(p, "inity")) {
                p += 5;
            }
            m_here.position = p;
            number = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
            return true;
        }
    }
    if (at(p) == '.') {
        const char* fraction = p + 1;
        const char* q = fraction;
        while (isDigit(at(q))) {
            ++q;
        }
        // Digits are needed on at least one side of the point: "5." and ".5" are numbers, "." is
        // not.
        if (q == fraction && !gotDigits) {
            return false;
        }
        p = q;
    } else if (!gotDigits) {
        return false;
    }
    if (at(p) == 'e' || at(p) == 'E') {
        const char* q = p + 1;
        if (at(q) == '+' || at(q) == '-') {
            ++q;
        }
        const char* exponentDigits = q;
        while (isDigit(at(q))) {
            ++q;
        }
        // The exponent counts only if it has digits. "2e+" is read as 2, with "e+" left unread.
        if (q > exponentDigits) {
            p = q;
        }
    }

    double parsed = 0;
    // The conversion starts behind the sign, because from_chars does not accept a leading plus. It
    // must stop exactly where the scan above did, or the number is refused.
    auto [stop, error] = std::from_chars(mantissa, p, parsed);
    if (error == std::errc::result_out_of_range) {
        // Beyond double's range: a large exponent gives infinity, a large negative one zero.
        bool tiny =
            std::string_view(mantissa, static_cast<size_t>(p - mantissa)).find("e-") != std::string_view::npos ||
            std::string_view(mantissa, static_cast<size_t>(p - mantissa)).find("E-") != std::string_view::npos;
        parsed = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (error != std::errc() || stop != p) {
        return false;
    }
    m_here.position = p;
    number = toFloat(negative ? -parsed : parsed);
    return true;
}

Property::eUnit StyleGrammar::unit() {
    if (literal("px")) {
        return Property::ePixels;
    }
    if (literal('%')) {
        return Property::ePercent;
    }
    return Property::eNone;
}

bool StyleGrammar::boolProperty(tPropertyValue& value) {
    if (literal("true")) {
        value = tPropertyValue{true, Property::eBool};
        return true;
    }
    if (literal("false")) {
        value = tPropertyValue{false, Property::eBool};
        return true;
    }
    return false;
}

bool StyleGrammar::url(std::string& text) {
    if (!literalAnyCase("url")) {
        return false;
    }
    optionalWs();
    expectLiteral('(', "(");
    optionalWs();
    if (!quotedString(text)) {
        fail("QuotedString");
    }
    // Marked before the white space, so a missing parenthesis is reported right after the string
    // and not on some later line.
    Mark beforeParen = m_here;
    optionalWs();
    if (!literal(')')) {
        restore(beforeParen);
        fail(")");
    }
    return true;
}

bool StyleGrammar::colorProperty(tPropertyValue& value) {
    uint32_t colour = 0;
    // The longer name goes first: "rgb" would match the start of "rgba(" and then fail for want of
    // a parenthesis.
    if (colorFunction("rgba", 4, colour) || colorFunction("rgb", 3, colour)) {
        value = tPropertyValue{colour, Property::eColor};
        return true;
    }
    if (literal('#')) {
        uint32_t number = 0;
        if (!unsignedNumber(number, 16)) {
            fail("unsigned-integer");
        }
        // The colour is made opaque and only the lowest 24 bits of the number are used: "#FF8000"
        // gives 0xFFFF8000, and so does "#12FF8000".
        value = tPropertyValue{0xFF000000u + (number & 0xFFFFFFu), Property::eColor};
        return true;
    }
    return false;
}

bool StyleGrammar::colorFunction(std::string_view name, size_t componentCount, uint32_t& colour) {
    if (!literalAnyCase(name)) {
        return false;
    }
    optionalWs();
    expectLiteral('(', "(");
    optionalWs();
    std::vector<uint32_t> components;
    uint32_t component = 0;
    if (!unsignedNumber(component, 10)) {
        fail("ColorComponents");
    }
    components.push_back(component);
    optionalWs();
    // Any number of components is collected, and the count is checked after the closing
    // parenthesis, so a wrong count does not leave the cursor in the middle of the call.
    for (;;) {
        Mark beforeComma = m_here;
        if (!literal(',')) {
            break;
        }
        optionalWs();
        if (!unsignedNumber(component, 10)) {
            // The comma is given back, so "rgb(1,2,)" is reported as missing its parenthesis at
            // the second comma.
            restore(beforeComma);
            break;
        }
        components.push_back(component);
        optionalWs();
    }
    Mark beforeParen = m_here;
    optionalWs();
    if (!literal(')')) {
        restore(beforeParen);
        fail(")");
    }
    if (components.size() != componentCount) {
        reportError("invalid color declaration");
        colour = 0;
        // The text was read whole, so this counts as success with colour 0: the error is reported,
        // but nothing has to be skipped.
        return true;
    }
    // The layout is alpha, red, green, blue from the top byte down: rgba(255,128,0,64) gives
    // 0x40FF8000. Only the low byte of a component counts, so 300 acts as 44.
    uint32_t alpha = componentCount == 4 ? components[3] << 24 : 0xFF000000u;
    colour = alpha | (components[0] & 0xFFu) << 16 | (components[1] & 0xFFu) << 8 | (components[2] & 0xFFu);
    return true;
}

bool StyleGrammar::unsignedNumber(uint32_t& number, int base) {
    const char* p = m_here.position;
    uint64_t value = 0;
    int digit = 0;
    while (p != m_end && (digit = digitValue(*p, base)) >= 0) {
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        // Before each step the value fits 32 bits, so one more digit cannot overflow the 64-bit
        // sum. A number that is too large is refused with the cursor unmoved.
        if (value > std::numeric_limits<uint32_t>::max()) {
            return false;
        }
        ++p;
    }
    if (p == m_here.position) {
        return false;
    }
    m_here.position = p;
    number = static_cast<uint32_t>(value);
    return true;
}

bool StyleGrammar::constantProperty(tPropertyValue& value) {
    std::string_view name;
    if (!constantIdentifier(name)) {
        return false;
    }
    // The lookup happens as the value is read; a constant defined further down in this text has
    // not yet reached the parser.
    value = m_parser.resolveConstant(name, m_here.line);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Recovery and results

// Reports the failure where it was detected, then skips to the resynchronisation byte outside
// comments, counting the lines it passes.
void StyleGrammar::recover(const ExpectationFailure& failure, char resync, eResync mode) {
    // Going back also resets the line number, which reportError() takes from the cursor.
    restore(failure.where);
    reportError("Expecting " + std::string(friendlyName(failure.expected)));
    while (!atEnd()) {
        // Comments are passed over first, so a brace inside one does not end the skip. The line
        // feed after a line comment is left for the code below, where it can still be the
        // resynchronisation byte.
        if (startsWith("//")) {
            while (!atEnd() && *m_here.position != '\n') {
                ++m_here.position;
            }
            continue;
        }
        if (literal("/*")) {
            while (!atEnd() && !startsWith("*/")) {
                // Line feeds in a block comment are counted but do not end the skip, even when
                // '\n' is the byte sought.
                if (*m_here.position == '\n') {
                    countLine();
                }
                ++m_here.position;
            }
            literal("*/");
            continue;
        }
        char c = *m_here.position;
        // Counted before the comparison, so when the line feed itself is consumed the cursor
        // already has the number of the next line.
        if (c == '\n') {
            countLine();
        }
        if (c == resync) {
            // Callers that go on behind the byte consume it; declaration() keeps it for
            // styleBody(). If the byte never comes, the skip runs to the end of the text.
            if (mode == eResync::eConsume) {
                ++m_here.position;
            }
            return;
        }
        ++m_here.position;
    }
}

void StyleGrammar::reportError(const std::string& message) {
    m_parser.reportError(m_here.line, "PARSER ERROR at line " + std::to_string(m_here.line) + ": " + message);
}

}  // namespace Orv::Wisp
