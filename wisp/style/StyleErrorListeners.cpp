/*
 * Keeps one list of callbacks for the whole process and passes lines to them. Adding and removing
 * change the list under its mutex; notifying copies the callbacks under that mutex and calls the
 * copies once it is released.
 */
#include "wisp/style/StyleErrorListeners.h"

#include <mutex>
#include <utility>
#include <vector>

namespace Orv::Wisp {

namespace {

struct ListenerList {
    std::mutex mutex;
    std::vector<std::pair<StyleErrorListeners::Id, StyleErrorListeners::Listener>> listeners;
    StyleErrorListeners::Id nextId = 1;
};

// Built on first use, so a listener added from another file's static initialiser already finds it
// constructed.
ListenerList& listenerList() {
    static ListenerList list;
    return list;
}

}  // namespace

StyleErrorListeners::Id StyleErrorListeners::add(Listener listener) {
    ListenerList& list = listenerList();
    std::lock_guard lock(list.mutex);
    Id id = list.nextId++;
    list.listeners.emplace_back(id, std::move(listener));
    return id;
}

void StyleErrorListeners::remove(Id id) {
    ListenerList& list = listenerList();
    std::lock_guard lock(list.mutex);
    std::erase_if(list.listeners, [id](const auto& entry) { return entry.first == id; });
}

void StyleErrorListeners::notify(const std::string& line) {
    // Listeners run outside the lock, so one may add or remove listeners while it is called.
    std::vector<Listener> listeners;
    {
        ListenerList& list = listenerList();
        std::lock_guard lock(list.mutex);
        for (const auto& entry : list.listeners) {
            listeners.push_back(entry.second);
        }
    }
    // These are copies, so a listener removed after the lock was released still gets this line.
    for (const Listener& listener : listeners) {
        listener(line);
    }
}

}  // namespace Orv::Wisp
