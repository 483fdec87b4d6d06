#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>

namespace Orv::Testing {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

// For one test, a standard stream of this process (the C runtime's descriptor and Windows' standard
// handle alike) comes from or goes to another handle; both are put back at the end.
class RedirectedStandardStream {
public:
    RedirectedStandardStream(DWORD standardHandle, int descriptor, HANDLE replacement)
        : m_standardHandle(standardHandle),
          m_descriptor(descriptor),
          m_savedHandle(::GetStdHandle(standardHandle)),
          m_savedDescriptor(::_dup(descriptor)) {
        std::fflush(nullptr);
        const int opened = ::_open_osfhandle(reinterpret_cast<intptr_t>(replacement),
                                             descriptor == kStandardInput ? _O_RDONLY : _O_WRONLY);
        EXPECT_NE(opened, -1);
        EXPECT_EQ(::_dup2(opened, descriptor), 0);
        ::_close(opened);  // closes `replacement`; the descriptor keeps its own copy
        ::SetStdHandle(standardHandle, reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)));
    }
    ~RedirectedStandardStream() {
        std::cout.flush();
        std::fflush(nullptr);
        ::_dup2(m_savedDescriptor, m_descriptor);
        ::_close(m_savedDescriptor);
        ::SetStdHandle(m_standardHandle, m_savedHandle);
        std::cin.clear();
    }

private:
    DWORD m_standardHandle;
    int m_descriptor;
    HANDLE m_savedHandle;
    int m_savedDescriptor;
};

}  // namespace Orv::Testing
