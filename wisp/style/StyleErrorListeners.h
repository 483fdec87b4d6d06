#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Orv::Wisp {

// The process-wide list of listeners that receive every stylesheet error line and every
// resource-lookup message of the widget library. The library itself registers none: a program
// or a tool that wants to show or log these lines adds its own.
class StyleErrorListeners {
public:
    using Listener = std::function<void(const std::string& line)>;
    using Id = uint64_t;

    // Adds a listener; the id removes it again.
    static Id add(Listener listener);
    static void remove(Id id);

    // Passes the line to every listener, in the order they were added.
    static void notify(const std::string& line);
};

// Adds a listener for as long as this object lives (tests and tools use it).
class ScopedStyleErrorListener {
public:
    explicit ScopedStyleErrorListener(StyleErrorListeners::Listener listener)
        : m_id(StyleErrorListeners::add(std::move(listener))) {}
    ~ScopedStyleErrorListener() { StyleErrorListeners::remove(m_id); }
    ScopedStyleErrorListener(const ScopedStyleErrorListener&) = delete;
    ScopedStyleErrorListener& operator=(const ScopedStyleErrorListener&) = delete;

private:
    StyleErrorListeners::Id m_id;
};

}  // namespace Orv::Wisp
