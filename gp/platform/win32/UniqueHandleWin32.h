#pragma once

#include <utility>

#include <windows.h>

namespace Orv::GP {

// A kernel object handle (an event, a thread, a file) with one owner: closed exactly once, when the
// owner is destroyed or resets it. Both null and INVALID_HANDLE_VALUE mean "none", because the
// system's functions answer failure with one or the other. Moving hands the handle over.
class UniqueHandleWin32 {
public:
    UniqueHandleWin32() = default;
    explicit UniqueHandleWin32(HANDLE handle) : m_handle(handle) {}
    ~UniqueHandleWin32() { reset(); }
    UniqueHandleWin32(UniqueHandleWin32&& other) noexcept : m_handle(other.release()) {}
    UniqueHandleWin32& operator=(UniqueHandleWin32&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandleWin32(const UniqueHandleWin32&) = delete;
    UniqueHandleWin32& operator=(const UniqueHandleWin32&) = delete;

    HANDLE get() const { return m_handle; }
    bool isValid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    explicit operator bool() const { return isValid(); }

    // Gives the handle up without closing it.
    HANDLE release() { return std::exchange(m_handle, nullptr); }
    // Closes the handle held, if any, and takes `handle` instead.
    void reset(HANDLE handle = nullptr) {
        HANDLE previous = std::exchange(m_handle, handle);
        if (previous != nullptr && previous != INVALID_HANDLE_VALUE && previous != handle) ::CloseHandle(previous);
    }

private:
    HANDLE m_handle = nullptr;
};

}  // namespace Orv::GP
