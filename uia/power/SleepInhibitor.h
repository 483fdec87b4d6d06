#pragma once

#include <memory>
#include <string>

namespace Orv::UIA {

// Keeps the machine from going to sleep, shutting down or suspending on a closed lid while the
// object lives, so work that must not be cut off (writing a device's firmware) can finish. The
// lock is released when the object goes.
class SleepInhibitor {
public:
    // Who holds the lock and why, as the system shows it to the user.
    struct tReason {
        std::string who;
        std::string why;
    };

    virtual ~SleepInhibitor() = default;

    // False when the lock holds sleep and shutdown only, because closing the lid was not ours to
    // block.
    virtual bool blocksLidSwitch() const = 0;
};

}  // namespace Orv::UIA
