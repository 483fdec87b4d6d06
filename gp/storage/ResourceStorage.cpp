/*
 * Passes calls to the inner storage it owns and then copies that storage's state, so the checks
 * made here reflect its last result. Until attach supplies an inner storage the state is eClosed
 * and calls do nothing.
 */
#include "gp/storage/ResourceStorage.h"

namespace Orv::GP {

void ResourceStorage::attach(std::unique_ptr<IStorage> inner, uint32_t mode) {
    m_inner = std::move(inner);
    m_mode = mode;
    takeInnerState();
}

size_t ResourceStorage::read(void* destination, size_t count) {
    // This also guards the pointer, since takeInnerState gives eClosed when there is no inner
    // storage.
    if (!canTransfer()) return 0;
    size_t got = m_inner->read(destination, count);
    takeInnerState();
    return got;
}

size_t ResourceStorage::write(const void* source, size_t count) {
    if (!canTransfer()) return 0;
    size_t written = m_inner->write(source, count);
    takeInnerState();
    return written;
}

int64_t ResourceStorage::tell64() {
    if (m_state == eClosed) return -1;
    int64_t position = m_inner->tell64();
    takeInnerState();
    return position;
}

void ResourceStorage::seek64(int64_t offset, int origin) {
    if (!m_inner) return;
    if (origin == eFromCurrent && (m_state == eClosed || m_state == eFailed)) return;
    m_inner->seek64(offset, origin);
    takeInnerState();
}

}  // namespace Orv::GP
