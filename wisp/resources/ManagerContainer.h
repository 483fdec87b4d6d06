#pragma once

#include "gp/resources/ResourceModule.h"
#include "gp/storage/Stream.h"
#include "uia/font/Font.h"
#include "uia/font/FontDescription.h"
#include "uia/picture/Picture.h"
#include "uia/picture/PictureProperties.h"
#include "wisp/resources/SkinFolder.h"
#include "wisp/style/ManagerStyleResources.h"
#include "wisp/style/StyleManager.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orv::Wisp {

// The widget library's resource manager. It finds the bytes of pictures, stylesheets and fonts
// either in a skin folder on disk or among the resources built into the program, and keeps one
// decoded picture per file name and one font per font description for the program's life. It
// owns the StyleManager, which gets its stylesheets, fonts and pictures from here.
//
// Whether the skin folder is used is decided once, at the first stream request. Failures answer
// null; missing files and resources are reported to the StyleErrorListeners. A skin that offers
// something refused (a name reaching outside the folder, a file that is not a regular file or is
// too large) is dropped: that request and every later one are served from the built-in
// resources, and one trace line says why.
class ManagerContainer {
public:
    enum eResourceKind : int32_t { ePictureResource = 0, eStylesheetResource = 1, eFontResource = 2 };
    enum eResourceMode : int32_t { eModeUndecided = 0, eModeBuiltIn = 1, eModeSkinFolder = 2 };

    // Always on: a skin that is not used says why.
    static constexpr std::string_view kTraceChannel = "+Skin";

    // The manager of the process. Library initialisation makes it with createInstance; before
    // that, one without built-in resources is made on first use.
    static ManagerContainer& instance();
    // Makes the process's manager over the program's resource module and the skin folder the user
    // named (none: empty), replacing any earlier one.
    static ManagerContainer& createInstance(const GP::ResourceModule& programModule,
                                            std::filesystem::path skinFolder = {});
    // Drops the process's manager with everything it loaded.
    static void destroyInstance();

    // Whether a skin folder is used at all (off unless switched on before the first resource
    // request).
    static void setSkinFolderLookup(bool lookup);
    static bool skinFolderLookup();
    // Whether default fonts use the face's own hinting (on unless switched off).
    static void setHintingDefault(bool hinting);
    static bool hintingDefault();

    // `skinFolder` is the folder the user or a developer named to override the built-in resources;
    // empty for none.
    explicit ManagerContainer(const GP::ResourceModule& programModule, std::filesystem::path skinFolder = {});
    ManagerContainer(const ManagerContainer&) = delete;
    ManagerContainer& operator=(const ManagerContainer&) = delete;

    // The stream of a named resource of a kind, from the skin folder or the built-in resources.
    GP::StreamPtr getResourceStream(std::string_view name, eResourceKind kind, bool reportMissing);
    // The built-in path of getResourceStream; names match without regard to case.
    GP::StreamPtr getStreamFromGPResources(std::string_view name, eResourceKind kind, bool reportMissing);

    // The font of a description, made on the first request and shared afterwards; null when the
    // font layer could not make it (the next request tries again).
    std::shared_ptr<UIA::Font> getFont(const UIA::FontDescription& description);
    UIA::FontDescription defaultFontDescription() const;

    // The picture a stylesheet names, decoded for a display scale ("name@2x.ext" for scales other
    // than 1) with the rule's frames and margins. One decoded picture per file name: later rules
    // naming the same file share the first one. A missing variant for a scale other than 1 is not
    // reported, so the caller can fall back to scale 1 quietly.
    std::shared_ptr<const UIA::Picture> loadPicture(const std::string& fileName,
                                                    const UIA::PictureProperties& properties, float scale);

    StyleManager& styleManager() { return m_styleManager; }

    eResourceMode resourceMode() const { return m_resourceMode; }
    // The skin folder in use (mode 2), else empty.
    const std::filesystem::path& skinFolderPath() const { return m_skinFolder; }
    // True when the decision ran and found no usable skin folder.
    bool skinFolderSearched() const { return m_skinFolderSearched; }
    // How many times the skin offered something refused (each time the built-in resources served).
    uint32_t refusedSkinInputs() const { return m_refusedSkinInputs; }

private:
    void decideResourceMode();
    // Drops the skin folder for good, with one trace line saying why.
    void refuseSkin(const std::string& why);

    const GP::ResourceModule& m_programModule;
    std::filesystem::path m_namedSkinFolder;
    eResourceMode m_resourceMode = eModeUndecided;
    std::filesystem::path m_skinFolder;
    bool m_skinFolderSearched = false;
    uint32_t m_refusedSkinInputs = 0;
    std::map<UIA::FontDescription, std::shared_ptr<UIA::Font>> m_fonts;
    std::map<std::string, std::pair<UIA::PictureProperties, std::shared_ptr<const UIA::Picture>>> m_pictures;
    // Last, so that the style manager is made when everything it may ask for is ready.
    ManagerStyleResources m_styleResources{*this};
    StyleManager m_styleManager{m_styleResources};
};

}  // namespace Orv::Wisp
