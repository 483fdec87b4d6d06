#pragma once

#include <cstddef>
#include <cstdint>

namespace Orv::GP {

// A positioned byte store: a file, a block of memory or a resource of the program.
//
// The state tells what the last operation left behind. Reading or writing up to the end gives
// eAtEnd without closing; any failure gives eFailed, after which reads and writes return 0 until
// a seek from the start or the end brings the storage back to eGood or eAtEnd.
class IStorage {
public:
    enum eMode : uint32_t { eModeNone = 0, eModeRead = 1, eModeWrite = 2, eModeReadWrite = 3 };
    enum eState : uint32_t { eClosed = 0, eGood = 1, eAtEnd = 2, eFailed = 3 };
    enum eOrigin : int { eFromStart = 0, eFromCurrent = 1, eFromEnd = 2 };

    virtual ~IStorage() = default;

    virtual bool isOpen() const { return m_state != eClosed; }
    // Returns the number of bytes read; 0 unless the state is eGood or eAtEnd.
    virtual size_t read(void* destination, size_t count) = 0;
    // Returns the number of bytes written; 0 unless the state is eGood or eAtEnd.
    virtual size_t write(const void* source, size_t count) = 0;
    virtual int64_t tell() { return tell64(); }
    // The position, or -1 when it cannot be told.
    virtual int64_t tell64() = 0;
    virtual void seek(int32_t offset, int origin) { seek64(static_cast<int64_t>(offset), origin); }
    virtual void seek64(int64_t offset, int origin) = 0;

    uint32_t mode() const { return m_mode; }
    uint32_t state() const { return m_state; }

protected:
    bool canTransfer() const { return m_state == eGood || m_state == eAtEnd; }

    uint32_t m_mode = eModeNone;
    uint32_t m_state = eClosed;
};

}  // namespace Orv::GP
