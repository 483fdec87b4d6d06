#pragma once

#include "gp/storage/IStorage.h"

#include <memory>

namespace Orv::GP {

// Forwards every operation to an owned inner storage (the bytes of a module resource) and takes
// over its state afterwards.
class ResourceStorage : public IStorage {
public:
    void attach(std::unique_ptr<IStorage> inner, uint32_t mode);

    size_t read(void* destination, size_t count) override;
    size_t write(const void* source, size_t count) override;
    int64_t tell64() override;
    void seek64(int64_t offset, int origin) override;

private:
    void takeInnerState() { m_state = m_inner ? m_inner->state() : eClosed; }

    std::unique_ptr<IStorage> m_inner;
};

}  // namespace Orv::GP
