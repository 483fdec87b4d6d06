// A selection owner's answer made of arbitrary values, taken as the reader takes them: the first
// value, then INCR chunks for as long as the answer asks for more. A complete answer has a type
// that was asked for, stays within the size bound and reads as valid UTF-8 text; a failed one
// says why and holds nothing.

#include "fuzz/common/FuzzInput.h"
#include "gp/text/Utf16Text.h"
#include "uia/platform/x11/X11SelectionAnswer.h"

#include <X11/Xatom.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Orv;
using UIA::DETAIL::X11SelectionAnswer;

namespace {

// Atoms as a server might number them; STRING is predefined.
constexpr Atom kIncr = 300;
constexpr Atom kUtf8String = 301;
constexpr Atom kUriList = 302;
constexpr Atom kOther = 303;
constexpr Atom kTypes[] = {kIncr, kUtf8String, XA_STRING, kUriList, kOther, None};
constexpr int kFormats[] = {8, 16, 32, 0};
// The bound of the answer, in steps of this many bytes, so that small inputs reach it.
constexpr size_t kSizeStep = 16;

// What the reader asks for: the targets of a text, then of a file list.
const std::vector<std::vector<Atom>> kAsked = {{kUtf8String}, {kUtf8String, XA_STRING}, {XA_STRING}, {kUriList}};

X11SelectionAnswer::tValue valueOf(Fuzz::FuzzInput& input) {
    X11SelectionAnswer::tValue value;
    value.type = kTypes[input.byte() % std::size(kTypes)];
    value.format = kFormats[input.byte() % std::size(kFormats)];
    const auto bytes = input.piece();
    value.bytes.assign(bytes.begin(), bytes.end());
    return value;
}

bool isAsked(Atom type, const std::vector<Atom>& asked) {
    for (Atom candidate : asked) {
        if (candidate == type) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::FuzzInput input({data, size});
    const std::vector<Atom>& asked = kAsked[input.byte() % kAsked.size()];
    const size_t maxSize = input.byte() * kSizeStep;
    X11SelectionAnswer answer(kIncr, asked, maxSize);

    X11SelectionAnswer::eStep step = answer.takeValue(valueOf(input));
    if (step == X11SelectionAnswer::eStep::eIncremental) {
        do {
            step = answer.takeChunk(valueOf(input));
        } while (step == X11SelectionAnswer::eStep::eMore && !input.empty());
    }

    switch (step) {
    case X11SelectionAnswer::eStep::eComplete: {
        if (!isAsked(answer.type(), asked) || answer.bytes().size() > maxSize || !answer.failure().empty()) {
            std::abort();
        }
        if (!GP::Utf16Text::fromUtf8Exactly(answer.text(XA_STRING))) std::abort();
        break;
    }
    case X11SelectionAnswer::eStep::eFailed:
        if (answer.failure().empty() || answer.type() != None || !answer.bytes().empty()) std::abort();
        if (!answer.text(XA_STRING).empty()) std::abort();
        break;
    default:
        // A transfer still under way holds nothing yet.
        if (answer.type() != None || !answer.bytes().empty()) std::abort();
        break;
    }
    return 0;
}
