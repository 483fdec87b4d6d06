#pragma once

#include "uia/window/WindowImpl.h"

namespace Orv::UIA::DETAIL {

// Holds a dispatch open on a window implementation for as long as it lives, so that a handler that
// destroys the window cannot delete the implementation (and an owner that goes with it) while the
// code that called the handler still runs; the deletion waits for the guard's end.
class DispatchGuard {
public:
    explicit DispatchGuard(WindowImpl* impl) : m_impl(impl) {
        if (m_impl) m_impl->beginDispatch();
    }
    ~DispatchGuard() {
        if (m_impl) m_impl->endDispatch();
    }
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;

private:
    WindowImpl* m_impl;
};

}  // namespace Orv::UIA::DETAIL
