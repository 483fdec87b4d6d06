#pragma once

#include "gp/storage/IStorage.h"

namespace Orv::GP {

// A storage over a block of memory. It either borrows the block (a module resource, a caller's
// buffer) or owns it; only an owned block that is not of fixed size grows when written past its end.
class MemoryStorage : public IStorage {
public:
    MemoryStorage() = default;
    ~MemoryStorage() override;
    MemoryStorage(const MemoryStorage&) = delete;
    MemoryStorage& operator=(const MemoryStorage&) = delete;

    // Reads (and, for mode 3, writes) the caller's bytes in place; the caller keeps them alive.
    void openBorrowed(const void* data, uint32_t size, uint32_t mode = eModeRead);
    // An owned, growable buffer that starts empty, for writing.
    void openOwned(uint32_t growthStep = 0, float growthFactor = 0.5f);
    void close();

    size_t read(void* destination, size_t count) override;
    size_t write(const void* source, size_t count) override;
    int64_t tell64() override;
    void seek64(int64_t offset, int origin) override;

    const uint8_t* data() const { return m_data; }
    uint32_t size() const { return m_size; }
    void setFixedSize(bool fixed) { m_fixedSize = fixed; }

private:
    bool grow(uint64_t required);

    uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
    uint32_t m_capacity = 0;
    uint32_t m_position = 0;
    bool m_ownsData = false;
    bool m_fixedSize = false;
    uint32_t m_growthStep = 0;
    float m_growthFactor = 0.5f;
};

}  // namespace Orv::GP
