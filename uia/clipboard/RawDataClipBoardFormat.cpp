/*
 * Sizes the block from byteSize and lets the subclass fill it through copyBytes; if the allocation
 * fails, the block is left empty.
 */
#include "uia/clipboard/RawDataClipBoardFormat.h"

#include <new>
#include <stdexcept>

namespace Orv::UIA {

bool RawDataClipBoardFormat::writeBlock(std::vector<uint8_t>& block) const {
    try {
        block.assign(byteSize(), 0);
    } catch (const std::bad_alloc&) {
        block.clear();
        return false;
    } catch (const std::length_error&) {
        block.clear();
        return false;
    }
    copyBytes(block);
    return true;
}

}  // namespace Orv::UIA
