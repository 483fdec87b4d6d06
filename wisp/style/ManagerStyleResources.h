#pragma once

#include "wisp/style/IStyleResources.h"

#include <memory>

namespace Orv::Wisp {

class ManagerContainer;

// Serves style sheets from the widget library's resource manager: stylesheet streams, the
// default font, fonts by description and pictures decoded on first use.
//
// Pictures made here may outlive the manager (a widget's style record, a copy kept by a test):
// their loaders reach the manager through a weak handle that this object's destruction expires,
// so a picture whose manager was replaced loads nothing instead of touching freed memory.
class ManagerStyleResources : public IStyleResources {
public:
    explicit ManagerStyleResources(ManagerContainer& manager)
        : m_manager(manager), m_handle(std::make_shared<ManagerContainer*>(&manager)) {}
    ManagerStyleResources(const ManagerStyleResources&) = delete;
    ManagerStyleResources& operator=(const ManagerStyleResources&) = delete;

    GP::StreamPtr getStylesheetStream(const std::string& name, bool reportMissing) override;
    uint32_t refusedInputs() const override;
    UIA::FontDescription defaultFontDescription() const override;
    FontPtr getFont(const UIA::FontDescription& description) override;
    LazyPicture makeLazyPicture(const std::string& fileName, const UIA::PictureProperties& properties) override;

private:
    ManagerContainer& m_manager;
    std::shared_ptr<ManagerContainer*> m_handle;
};

}  // namespace Orv::Wisp
