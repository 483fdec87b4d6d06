/*
 * Answers typed property questions for one widget by asking the sheet for the winning candidate
 * and converting its value. The getters go through value() and then read(), which falls back when
 * there is no candidate or the conversion gives nothing. No result is kept here between calls, so
 * a change of the widget's states shows in the next one.
 */
#include "wisp/style/StyleQuery.h"

#include "wisp/style/IStyleResources.h"
#include "wisp/style/StyleSheet.h"
#include "wisp/style/StyleValue.h"

#include <array>

namespace Orv::Wisp {

namespace {

// An empty optional from the reader counts as not found, just like a null value. The search does
// not go on to a weaker candidate in that case: the fallback is the answer.
template <class T, class Reader>
T read(const tPropertyValue* value, Reader reader, T fallback, bool* found) {
    std::optional<T> result;
    if (value) {
        result = reader(*value);
    }
    if (found) {
        *found = result.has_value();
    }
    return result ? *result : fallback;
}

struct BoxNames {
    GP::InternedName shorthand, left, right, top, bottom;
};

const BoxNames& boxNames(StyleQuery::eBox which) {
    // Built once, on the first call, so later boxes do not intern the ten names again.
    static const std::array<BoxNames, 2> names = [] {
        std::array<BoxNames, 2> made;
        const char* prefixes[] = {"margin", "outer-margin"};
        for (size_t i = 0; i < made.size(); ++i) {
            std::string prefix = prefixes[i];
            made[i] = BoxNames{GP::InternedName(prefix), GP::InternedName(prefix + "-left"),
                               GP::InternedName(prefix + "-right"), GP::InternedName(prefix + "-top"),
                               GP::InternedName(prefix + "-bottom")};
        }
        return made;
    }();
    return names[which == StyleQuery::eMargin ? 0 : 1];
}

}  // namespace

// The pointer leads into the sheet's lookup table, so it must not be kept across a reload of the
// sheet.
const tPropertyValue* StyleQuery::value(GP::InternedName name) const {
    const StyleCandidate* candidate = m_sheet.lookup(m_node, name);
    return candidate ? &candidate->value : nullptr;
}

int32_t StyleQuery::integer(GP::InternedName name, int32_t fallback, bool* found) const {
    return read<int32_t>(value(name), StyleValue::integer, fallback, found);
}

uint32_t StyleQuery::colour(GP::InternedName name, uint32_t fallback, bool* found) const {
    return read<uint32_t>(value(name), StyleValue::colour, fallback, found);
}

std::string StyleQuery::string(GP::InternedName name, const std::string& fallback, bool* found) const {
    return read<std::string>(value(name), StyleValue::text, fallback, found);
}

FontPtr StyleQuery::font(GP::InternedName name, bool* found) const {
    // A local flag is needed because the caller may pass no flag, yet a missing font must lead to
    // the default one. The caller's flag stays false for that default; without resources the
    // result is null.
    bool present = false;
    FontPtr font = read<FontPtr>(value(name), StyleValue::font, nullptr, &present);
    if (found) {
        *found = present;
    }
    if (!present && m_sheet.resources()) {
        IStyleResources& resources = *m_sheet.resources();
        return resources.getFont(resources.defaultFontDescription());
    }
    return font;
}

bool StyleQuery::boolean(GP::InternedName name, bool fallback, bool* found) const {
    return read<bool>(value(name), StyleValue::boolean, fallback, found);
}

StyleQuery::Box StyleQuery::box(eBox which) const { return box(which, Box{}); }

StyleQuery::Box StyleQuery::box(eBox which, Box fallback) const {
    const BoxNames& names = boxNames(which);
    Box result = fallback;
    bool found = false;
    int32_t all = integer(names.shorthand, 0, &found);
    // The flag tells a shorthand of 0 from a missing one. With a fallback of 5 on all sides,
    // margin 8 and margin-left 2 give 2 on the left and 8 elsewhere; margin-left 2 alone leaves
    // the others at 5.
    if (found) {
        result = Box{all, all, all, all};
    }
    result.left = integer(names.left, result.left);
    result.right = integer(names.right, result.right);
    result.top = integer(names.top, result.top);
    result.bottom = integer(names.bottom, result.bottom);
    return result;
}

}  // namespace Orv::Wisp
