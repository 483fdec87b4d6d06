#include "gp/text/TextShortening.h"

#include <gtest/gtest.h>

namespace Orv::GP {
namespace {

// Every byte is 10 pixels wide, so widths and offsets are easy to follow.
int32_t widthOf(std::string_view text) { return static_cast<int32_t>(text.size()) * 10; }
size_t offsetFitting(std::string_view text, int32_t width) {
    return std::min(text.size(), static_cast<size_t>(std::max(width, 0) / 10));
}

TEST(TextShortening, FitsTextsIntoWidths) {
    struct Case {
        TextShortening::eMode mode;
        const char* text;
        int32_t width;
        const char* expected;
    };
    const Case cases[] = {
        {TextShortening::eNone, "Installed Firmware", 50, "Installed Firmware"},
        {TextShortening::eEnd, "Installed Firmware", 180, "Installed Firmware"},
        {TextShortening::eEnd, "Installed Firmware", 179, "Installed Firm..."},
        // The blank before the cut goes, so the ellipsis follows the word.
        {TextShortening::eEnd, "Installed Firmware", 130, "Installed..."},
        {TextShortening::eEnd, "Installed Firmware", 30, "..."},
        {TextShortening::eEnd, "Installed Firmware", 20, ".."},
        {TextShortening::eEnd, "Installed Firmware", -5, ""},
        // Both ends stay: the start takes its half, the end what the start left.
        {TextShortening::eMiddle, "AQ32-0001-LONG-SERIAL", 210, "AQ32-0001-LONG-SERIAL"},
        {TextShortening::eMiddle, "AQ32-0001-LONG-SERIAL", 200, "AQ32-000...NG-SERIAL"},
        {TextShortening::eMiddle, "AQ32-0001-LONG-SERIAL", 110, "AQ32...RIAL"},
        {TextShortening::eMiddle, "AQ32-0001-LONG-SERIAL", 40, "...L"},
        // The end has room for two bytes, but never for half a character.
        {TextShortening::eMiddle, "A\u00e9\u00e9\u00e9\u00e9Z", 60, "A...Z"},
        {TextShortening::eMiddle, "AQ32-0001-LONG-SERIAL", 20, ".."},
    };
    for (const Case& c : cases) {
        TextShortening shortening(c.mode);
        EXPECT_EQ(shortening.shorten(c.text, c.width, widthOf, offsetFitting), c.expected)
            << c.text << " in " << c.width;
    }
}

}  // namespace
}  // namespace Orv::GP
