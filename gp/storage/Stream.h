#pragma once

#include "gp/storage/IStorage.h"

#include <cstdint>
#include <memory>

namespace Orv::GP {

// Typed reads over a storage. Byte order 1 means multi-byte values are stored little-endian; any
// other value means big-endian. When fewer bytes than asked could be read, the storage is in state
// eFailed and the value returned must not be used.
class Stream {
public:
    enum eByteOrder : int { eBigEndian = 0, eLittleEndian = 1 };

    explicit Stream(IStorage* storage = nullptr) : m_storage(storage) {}
    virtual ~Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    IStorage* storage() const { return m_storage; }
    void setByteOrder(int order) { m_byteOrder = order; }
    int byteOrder() const { return m_byteOrder; }

    size_t read(void* destination, size_t count) { return m_storage->read(destination, count); }
    uint16_t readU16();
    uint32_t readU32();
    int32_t readI32() { return static_cast<int32_t>(readU32()); }

protected:
    void setStorage(IStorage* storage) { m_storage = storage; }

private:
    uint64_t readOrdered(size_t count);

    IStorage* m_storage;
    int m_byteOrder = eLittleEndian;
};

using StreamPtr = std::shared_ptr<Stream>;

}  // namespace Orv::GP
