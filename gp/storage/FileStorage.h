#pragma once

#include "gp/storage/IStorage.h"

#include <cstdio>
#include <filesystem>

namespace Orv::GP {

// A storage over a file on disk, read and written through the C library in binary mode.
class FileStorage : public IStorage {
public:
    enum eLock : int { eLockNone = 0, eLockExclusiveOrFail = 1, eLockExclusiveWait = 2 };

    FileStorage() = default;
    ~FileStorage() override;
    FileStorage(const FileStorage&) = delete;
    FileStorage& operator=(const FileStorage&) = delete;

    // Mode 1 reads an existing file, 2 creates or truncates, 3 updates (creating a missing file).
    bool open(const std::filesystem::path& path, uint32_t mode, int lock = eLockNone);

    enum class eReadOpen { eOpened, eMissing, eNotRegularFile, eTooLarge, eFailed };
    // Opens a file that outside input names for reading: only a regular file of at most
    // `maxBytes` bytes, never a FIFO or a device, whose open or read could block for good or never
    // end, nor a folder.
    eReadOpen openRegularFile(const std::filesystem::path& path, uint64_t maxBytes);
    // The refusal in words: "is not a regular file", "is larger than N bytes", ...
    static const char* describe(eReadOpen result);
    void close();

    size_t read(void* destination, size_t count) override;
    size_t write(const void* source, size_t count) override;
    // Hands what was written to the system; false when that failed (a full disk, say).
    bool flush();
    int64_t tell64() override;
    void seek64(int64_t offset, int origin) override;

    const std::filesystem::path& path() const { return m_path; }
    uint64_t sizeAtOpen() const { return m_size; }
    bool isLocked() const { return m_locked; }

private:
    std::filesystem::path m_path;
    std::FILE* m_file = nullptr;
    uint64_t m_size = 0;
    bool m_locked = false;
};

}  // namespace Orv::GP
