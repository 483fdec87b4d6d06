#pragma once

#include <X11/X.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::UIA::DETAIL {

// The answer of a selection's owner, checked as it comes in: one value of the transfer property
// holding the whole answer, or an INCR announcement followed by chunks, each a new value of the
// same property, up to an empty one. The owner is another program, so each value is checked for
// its type and its item size, and the chunks together for their size. It holds no connection: the
// reader hands over what it took from the server, so any bytes can be checked without one.
class X11SelectionAnswer {
public:
    // One value of the transfer property as Xlib hands it over (32-bit items as longs).
    struct tValue {
        Atom type = None;
        int format = 0;
        std::string bytes;
    };

    enum class eStep {
        eComplete,     // the answer is whole: type() and bytes()
        eIncremental,  // an INCR transfer begins; its chunks follow
        eMore,         // a chunk was taken; more follow
        eFailed,       // the answer broke a rule: failure() says which
    };

    // An answer of one of `types` in 8-bit items, of at most `maxSize` bytes; `incr` is the INCR
    // type, which announces a transfer in chunks.
    X11SelectionAnswer(Atom incr, std::vector<Atom> types, size_t maxSize);

    // The value the owner's SelectionNotify pointed at.
    eStep takeValue(const tValue& value);
    // The next chunk of an INCR transfer; the empty one ends it.
    eStep takeChunk(const tValue& value);

    // What a complete answer holds; nothing before.
    Atom type() const { return m_complete ? m_type : None; }
    const std::string& bytes() const { return m_complete ? m_bytes : kNothing; }
    // Why the answer failed; empty while it has not.
    std::string_view failure() const { return m_failure; }

    // The complete answer as UTF-8 text: up to its first zero byte, as a C string would end, read
    // as Latin-1 when its type is `latin1Type` and as UTF-8 otherwise, leaving out what is not.
    std::string text(Atom latin1Type) const;

private:
    eStep fail(std::string_view why);
    bool isAsked(Atom type) const;

    static inline const std::string kNothing;

    Atom m_incr;
    std::vector<Atom> m_types;
    size_t m_maxSize;
    Atom m_type = None;
    std::string m_bytes;
    bool m_incremental = false;
    bool m_complete = false;
    std::string_view m_failure;
};

}  // namespace Orv::UIA::DETAIL
