/*
 * Gives Label its type name, interned once at first use.
 */
#include "wisp/widgets/Label.h"

namespace Orv::Wisp {

GP::InternedName Label::typeName() const {
    static const GP::InternedName kType("Label");
    return kType;
}

}  // namespace Orv::Wisp
