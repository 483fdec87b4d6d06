/*
 * Unpacks a revision with shifts and masks: 0x1234 reads 18.3.4, in decimal.
 */
#include "app/logic/RevisionText.h"

#include <boost/format.hpp>

namespace Orv {

std::string RevisionText::format(uint16_t revision) {
    return (boost::format("%d.%d.%d") % (revision >> 8) % ((revision >> 4) & 0xF) % (revision & 0xF)).str();
}

}  // namespace Orv
