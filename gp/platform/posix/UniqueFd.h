#pragma once

#include <utility>

namespace Orv::GP {

// A descriptor (a file, socket, eventfd or monitor) with one owner: closed exactly once, when the
// owner is destroyed or resets it. Closing is done by the platform code.
// Moving hands the descriptor over and leaves the source empty (-1).
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int descriptor) : m_descriptor(descriptor) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_descriptor(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_descriptor; }
    bool isValid() const { return m_descriptor >= 0; }
    explicit operator bool() const { return isValid(); }

    // Gives the descriptor up without closing it.
    int release() { return std::exchange(m_descriptor, -1); }
    // Closes the descriptor held, if any, and takes `descriptor` instead.
    void reset(int descriptor = -1);

private:
    int m_descriptor = -1;
};

}  // namespace Orv::GP
