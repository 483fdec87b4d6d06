/*
 * Keeps one C library stream and records the outcome of each transfer in m_state, which read and
 * write consult before they touch the stream. Opening first closes whatever was open, so one
 * object can serve several files in turn. openRegularFile checks the path's type and size and then
 * goes through open, so both ways in set up the same fields. After a failure, a seek from the
 * start or the end makes the storage usable again.
 */
#include "gp/storage/FileStorage.h"

#include "gp/GpPlatform.h"

#include <algorithm>
#include <system_error>

namespace Orv::GP {

FileStorage::~FileStorage() { close(); }

bool FileStorage::open(const std::filesystem::path& path, uint32_t mode, int lock) {
    close();

    std::error_code error;
    auto status = std::filesystem::status(path, error);
    bool exists = std::filesystem::exists(status);
    // A missing file may also set the error, and the modes that create files must get past it. A
    // refusal here leaves the state eClosed, while a failed open or lock below leaves eFailed.
    if (error && status.type() != std::filesystem::file_type::not_found) return false;

    const char* fopenMode = nullptr;
    switch (mode) {
    case eModeRead:
        // Some C libraries open a folder for reading and fail only at the first read, so it is
        // refused beforehand.
        if (std::filesystem::is_directory(status)) return false;
        fopenMode = "rb";
        break;
    case eModeWrite: fopenMode = "wb"; break;
    // "r+b" keeps the contents but needs an existing file; "w+b" creates one, and would empty a
    // file already there.
    case eModeReadWrite: fopenMode = exists ? "r+b" : "w+b"; break;
    default: return false;
    }

    m_file = openUninheritedFile(path, fopenMode);
    if (m_file == nullptr) {
        m_state = eFailed;
        return false;
    }

    if (lock == eLockExclusiveOrFail || lock == eLockExclusiveWait) {
        if (!lockFileExclusively(m_file, lock == eLockExclusiveWait)) {
            std::fclose(m_file);
            m_file = nullptr;
            m_state = eFailed;
            return false;
        }
    }

    std::fseek(m_file, 0, SEEK_END);
    // ftell answers -1 on failure, which counts as size 0 rather than wrapping to a huge unsigned
    // value.
    m_size = static_cast<uint64_t>(std::max<long>(std::ftell(m_file), 0));
    std::fseek(m_file, 0, SEEK_SET);

    m_mode = mode;
    m_state = eGood;
    m_locked = lock != eLockNone;
    m_path = path;
    return true;
}

FileStorage::eReadOpen FileStorage::openRegularFile(const std::filesystem::path& path, uint64_t maxBytes) {
    close();
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // Tested before the error, since a missing file can set that too and would then be reported as
    // eFailed.
    if (status.type() == std::filesystem::file_type::not_found) return eReadOpen::eMissing;
    if (error) return eReadOpen::eFailed;
    if (!std::filesystem::is_regular_file(status)) return eReadOpen::eNotRegularFile;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return eReadOpen::eFailed;
    if (size > maxBytes) return eReadOpen::eTooLarge;
    if (!open(path, eModeRead)) return eReadOpen::eFailed;
    // Swapped or grown between the look and the open.
    if (m_size > maxBytes) {
        close();
        return eReadOpen::eTooLarge;
    }
    return eReadOpen::eOpened;
}

const char* FileStorage::describe(eReadOpen result) {
    switch (result) {
    case eReadOpen::eOpened: return "opened";
    case eReadOpen::eMissing: return "does not exist";
    case eReadOpen::eNotRegularFile: return "is not a regular file";
    case eReadOpen::eTooLarge: return "is too large";
    case eReadOpen::eFailed: break;
    }
    return "cannot be read";
}

void FileStorage::close() {
    if (m_file != nullptr) {
        if (m_locked) {
            // Buffered bytes go out while the lock is still held, so the next holder does not read
            // the file without them.
            std::fflush(m_file);
            unlockFile(m_file);
        }
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_mode = eModeNone;
    m_state = eClosed;
    m_size = 0;
    m_locked = false;
    m_path.clear();
}

size_t FileStorage::read(void* destination, size_t count) {
    if (!canTransfer()) return 0;
    size_t got = std::fread(destination, 1, count, m_file);
    // Reading exactly the 10 bytes of a 10-byte file gives 10 and eAtEnd. Asking for 20 also
    // returns 10, but leaves eFailed, and further reads return 0 until a seek.
    if (got == count) {
        // The C library only notices the end on the next read, so look one byte ahead.
        int next = std::fgetc(m_file);
        if (next == EOF) {
            m_state = eAtEnd;
        } else {
            std::ungetc(next, m_file);
            m_state = eGood;
        }
    } else {
        m_state = eFailed;
    }
    return got;
}

size_t FileStorage::write(const void* source, size_t count) {
    if (!canTransfer()) return 0;
    size_t written = std::fwrite(source, 1, count, m_file);
    if (written == count) {
        m_state = eGood;
        return written;
    }
    // A short write reports 0, although part of the bytes may have been taken.
    m_state = eFailed;
    return 0;
}

bool FileStorage::flush() {
    if (m_file == nullptr) return false;
    if (std::fflush(m_file) == 0) return true;
    m_state = eFailed;
    return false;
}

int64_t FileStorage::tell64() {
    if (m_state == eClosed) return -1;
    int64_t position = ::ftello(m_file);
    if (position < 0) m_state = eFailed;
    return position;
}

void FileStorage::seek64(int64_t offset, int origin) {
    if (m_file == nullptr) return;
    // After a failure the current position is not relied on, so only a seek from the start or the
    // end recovers.
    if (origin == eFromCurrent && (m_state == eClosed || m_state == eFailed)) return;
    int whence;
    switch (origin) {
    case eFromStart: whence = SEEK_SET; break;
    case eFromCurrent: whence = SEEK_CUR; break;
    case eFromEnd: whence = SEEK_END; break;
    default: return;
    }
    if (::fseeko(m_file, static_cast<off_t>(offset), whence) != 0) {
        m_state = eFailed;
        return;
    }
    // eAtEnd stays as it is even when the seek moved away from the end; the next read or write
    // sets the state anew.
    if (m_state == eClosed || m_state == eFailed) m_state = eGood;
}

}  // namespace Orv::GP
