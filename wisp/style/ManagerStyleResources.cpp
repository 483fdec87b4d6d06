#include "wisp/style/ManagerStyleResources.h"

#include "wisp/resources/ManagerContainer.h"

namespace Orv::Wisp {

GP::StreamPtr ManagerStyleResources::getStylesheetStream(const std::string& name, bool reportMissing) {
    return m_manager.getResourceStream(name, ManagerContainer::eStylesheetResource, reportMissing);
}

UIA::FontDescription ManagerStyleResources::defaultFontDescription() const {
    return m_manager.defaultFontDescription();
}

FontPtr ManagerStyleResources::getFont(const UIA::FontDescription& description) {
    return m_manager.getFont(description);
}

LazyPicture ManagerStyleResources::makeLazyPicture(const std::string& fileName,
                                                   const UIA::PictureProperties& properties) {
    ManagerContainer* manager = &m_manager;
    return LazyPicture(
        [manager, fileName, properties](float scale) { return manager->loadPicture(fileName, properties, scale); });
}

}  // namespace Orv::Wisp
