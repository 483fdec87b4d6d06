/*
 * Keeps the drive list and the observers in one process-wide state behind one mutex. rescan
 * replaces the list, drop removes a name from it, and drives hands out a copy. notifyObservers
 * doesn't touch the list, so a caller whose observers should see the new state must update it
 * before notifying.
 */
#include "gp/notify/VolumeList.h"

#include "gp/notify/MountedDrives.h"

#include <algorithm>
#include <mutex>

namespace Orv::GP {

namespace {

struct ObserverEntry {
    int id;
    std::string driveFilter;
    VolumeList::Observer observer;
};

struct State {
    std::mutex mutex;
    std::vector<VolumeList::tDrive> drives;
    std::vector<ObserverEntry> observers;
    int nextObserverId = 1;
};

State& state() {
    static State instance;
    return instance;
}

}  // namespace

std::vector<VolumeList::tDrive> VolumeList::drives() {
    std::lock_guard lock(state().mutex);
    return state().drives;
}

void VolumeList::rescan() {
    // The system is read before the lock is taken, so a slow read doesn't hold up other callers.
    std::vector<tDrive> found = MountedDrives::list();
    std::lock_guard lock(state().mutex);
    state().drives = std::move(found);
}

void VolumeList::drop(const std::string& drive) {
    std::lock_guard lock(state().mutex);
    std::erase_if(state().drives, [&](const tDrive& d) { return d.name == drive; });
}

int VolumeList::addObserver(std::string driveFilter, Observer observer) {
    std::lock_guard lock(state().mutex);
    // Ids count up from 1, and removing an observer doesn't free its id for the next one.
    int id = state().nextObserverId++;
    state().observers.push_back({id, std::move(driveFilter), std::move(observer)});
    return id;
}

void VolumeList::removeObserver(int id) {
    std::lock_guard lock(state().mutex);
    std::erase_if(state().observers, [id](const ObserverEntry& e) { return e.id == id; });
}

void VolumeList::notifyObservers(int removed, const std::string& drive) {
    // Observers run without the lock, so one may register or remove observers from its call.
    std::vector<ObserverEntry> observers;
    {
        std::lock_guard lock(state().mutex);
        // Because the round runs on a copy, an observer removed during it is still called, and one
        // added waits for the next round.
        observers = state().observers;
    }
    for (auto it = observers.rbegin(); it != observers.rend(); ++it) {
        if (it->driveFilter.empty() || it->driveFilter == drive) it->observer(removed, drive);
    }
}

}  // namespace Orv::GP
