/*
 * Joins a stream to a file storage held in the same object, so open and close act on the storage
 * its typed reads use.
 */
#pragma once

#include "gp/storage/FileStorage.h"
#include "gp/storage/Stream.h"

namespace Orv::GP {

// A stream kind that carries its own FileStorage.
template <class StreamBase>
class FileStreamBase : public StreamBase {
public:
    // The base is built before the member, so it gets the address here.
    FileStreamBase() { StreamBase::setStorage(&m_fileStorage); }

    bool open(const std::filesystem::path& path, uint32_t mode, int lock = FileStorage::eLockNone) {
        return m_fileStorage.open(path, mode, lock);
    }
    void close() { m_fileStorage.close(); }
    FileStorage& fileStorage() { return m_fileStorage; }

private:
    FileStorage m_fileStorage;
};

class FileStream : public FileStreamBase<Stream> {};

}  // namespace Orv::GP
