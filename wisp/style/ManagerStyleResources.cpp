/*
 * Forwards what style sheets ask for to the resource manager, adding only the resource kind for
 * stylesheet streams. Pictures are the exception: they get a loader that calls the manager later,
 * once a scale is known.
 */
#include "wisp/style/ManagerStyleResources.h"

#include "wisp/resources/ManagerContainer.h"

namespace Orv::Wisp {

GP::StreamPtr ManagerStyleResources::getStylesheetStream(const std::string& name, bool reportMissing) {
    return m_manager.getResourceStream(name, ManagerContainer::eStylesheetResource, reportMissing);
}

uint32_t ManagerStyleResources::refusedInputs() const { return m_manager.refusedSkinInputs(); }

UIA::FontDescription ManagerStyleResources::defaultFontDescription() const {
    return m_manager.defaultFontDescription();
}

FontPtr ManagerStyleResources::getFont(const UIA::FontDescription& description) {
    return m_manager.getFont(description);
}

LazyPicture ManagerStyleResources::makeLazyPicture(const std::string& fileName,
                                                   const UIA::PictureProperties& properties) {
    // The loader captures this weak copy, not `this`; the shared pointer behind it holds only the
    // manager's address and does not own the manager.
    std::weak_ptr<ManagerContainer*> handle = m_handle;
    return LazyPicture([handle, fileName, properties](float scale) -> LazyPicture::PicturePtr {
        std::shared_ptr<ManagerContainer*> manager = handle.lock();
        return manager ? (*manager)->loadPicture(fileName, properties, scale) : nullptr;
    });
}

}  // namespace Orv::Wisp
