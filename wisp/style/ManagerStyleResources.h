#pragma once

#include "wisp/style/IStyleResources.h"

namespace Orv::Wisp {

class ManagerContainer;

// Serves style sheets from the widget library's resource manager: stylesheet streams, the
// default font, fonts by description and pictures decoded on first use.
class ManagerStyleResources : public IStyleResources {
public:
    explicit ManagerStyleResources(ManagerContainer& manager) : m_manager(manager) {}

    GP::StreamPtr getStylesheetStream(const std::string& name, bool reportMissing) override;
    UIA::FontDescription defaultFontDescription() const override;
    FontPtr getFont(const UIA::FontDescription& description) override;
    LazyPicture makeLazyPicture(const std::string& fileName, const UIA::PictureProperties& properties) override;

private:
    ManagerContainer& m_manager;
};

}  // namespace Orv::Wisp
