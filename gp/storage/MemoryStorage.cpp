/*
 * Moves a position through a block of memory and copies bytes in or out there, leaving the outcome
 * in the inherited state. The block is either the caller's, used in place, or a buffer allocated
 * here that write enlarges through grow. The position never passes the size, nor the size the
 * capacity, so the unsigned differences taken between them cannot wrap. Both ways of opening close
 * first, which frees an owned block and merely forgets a borrowed one.
 */
#include "gp/storage/MemoryStorage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Orv::GP {

MemoryStorage::~MemoryStorage() { close(); }

void MemoryStorage::openBorrowed(const void* data, uint32_t size, uint32_t mode) {
    close();
    // A borrowed block is never written by a read-only storage; the cast only lets mode 3
    // callers write into their own buffer.
    m_data = static_cast<uint8_t*>(const_cast<void*>(data));
    m_size = size;
    m_capacity = size;
    m_ownsData = false;
    m_mode = mode;
    m_state = eGood;
}

void MemoryStorage::openOwned(uint32_t growthStep, float growthFactor) {
    close();
    m_ownsData = true;
    // Cleared on each call, so setFixedSize(true) has to come after openOwned. No memory is
    // allocated until a write needs room.
    m_fixedSize = false;
    m_growthStep = growthStep;
    m_growthFactor = growthFactor;
    m_mode = eModeReadWrite;
    m_state = eGood;
}

void MemoryStorage::close() {
    if (m_ownsData) std::free(m_data);
    m_data = nullptr;
    m_size = m_capacity = m_position = 0;
    m_ownsData = false;
    m_mode = eModeNone;
    m_state = eClosed;
}

size_t MemoryStorage::read(void* destination, size_t count) {
    if (!canTransfer()) return 0;
    size_t available = m_size - m_position;
    size_t copied = std::min(count, available);
    if (copied != 0) std::memcpy(destination, m_data + m_position, copied);
    m_position += static_cast<uint32_t>(copied);
    if (copied < count) {
        m_state = eFailed;
    } else if (m_position == m_size) {
        m_state = eAtEnd;
    }
    return copied;
}

bool MemoryStorage::grow(uint64_t required) {
    if (!m_ownsData || m_fixedSize) return false;
    if (required > std::numeric_limits<uint32_t>::max()) return false;
    uint64_t capacity = m_capacity;
    if (m_growthStep != 0) {
        // Rounds up to a whole number of steps: 100 bytes with a step of 64 give 163 / 64 * 64 =
        // 128.
        capacity = (required + m_growthStep - 1) / m_growthStep * m_growthStep;
    } else {
        if (capacity == 0) capacity = 16;
        while (capacity < required) {
            // With the default factor 0.5 and 50 bytes required, the capacity goes 16, 25, 38, 58.
            // The + 1 makes it advance even with a factor of 0.
            capacity = static_cast<uint64_t>(static_cast<double>(capacity) * (1.0 + m_growthFactor)) + 1;
        }
    }
    // The required size was checked against the same limit above, so the cut capacity still covers
    // it.
    capacity = std::min<uint64_t>(capacity, std::numeric_limits<uint32_t>::max());
    auto* grown = static_cast<uint8_t*>(std::malloc(capacity));
    // The old block is still in place here, so write can go on to fill the room it has left.
    if (grown == nullptr) return false;
    if (m_position != 0) std::memcpy(grown, m_data, m_position);
    std::free(m_data);
    m_data = grown;
    m_capacity = static_cast<uint32_t>(capacity);
    return true;
}

size_t MemoryStorage::write(const void* source, size_t count) {
    if (!canTransfer()) return 0;
    // A read-only storage may sit on the program's read-only data: refuse instead of faulting.
    if ((m_mode & eModeWrite) == 0) {
        m_state = eFailed;
        return 0;
    }
    uint64_t end = uint64_t{m_position} + count;
    size_t written = count;
    if (end > m_capacity && !grow(end)) {
        // Fills what room there is and fails: with capacity 10 and position 8, a write of 5 stores
        // and returns 2.
        written = m_capacity - m_position;
        m_state = eFailed;
    }
    if (written != 0) std::memcpy(m_data + m_position, source, written);
    m_position += static_cast<uint32_t>(written);
    m_size = std::max(m_size, m_position);
    if (m_state != eFailed) m_state = eGood;
    return written;
}

int64_t MemoryStorage::tell64() { return m_state == eClosed ? -1 : int64_t{m_position}; }

void MemoryStorage::seek64(int64_t offset, int origin) {
    // A closed storage has no bytes to point into; a seek must not make it look open.
    if (m_state == eClosed) return;
    int64_t target;
    switch (origin) {
    case eFromStart: target = offset; break;
    case eFromCurrent:
        if (m_state == eClosed || m_state == eFailed) return;
        target = int64_t{m_position} + offset;
        break;
    case eFromEnd: target = int64_t{m_size} + offset; break;
    default: target = m_position; break;
    }
    // The size itself is a valid target and gives eAtEnd; a target outside the block fails and
    // leaves the position where it was.
    if (target < 0 || target > int64_t{m_size}) {
        m_state = eFailed;
        return;
    }
    m_position = static_cast<uint32_t>(target);
    m_state = m_position == m_size ? eAtEnd : eGood;
}

}  // namespace Orv::GP
