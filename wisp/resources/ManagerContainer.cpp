/*
 * Serves the widget library with streams, fonts and pictures, and keeps the one manager of the
 * process. The first stream request settles whether a named skin folder or the program's built-in
 * resources are used; a refused skin input switches to the built-in ones for good. getFont and
 * loadPicture sit on top of getResourceStream and cache only what was made successfully, so a
 * failed request is tried afresh next time. The skin folder switch therefore has to be set before
 * the first stream is asked for.
 */
#include "wisp/resources/ManagerContainer.h"

#include "gp/common/Trace.h"
#include "gp/storage/FileStream.h"
#include "gp/storage/ResourceStream.h"
#include "wisp/style/StyleErrorListeners.h"

#include <fmt/format.h>

#include <atomic>
#include <cmath>

namespace Orv::Wisp {

namespace {

struct KindInfo {
    const char* folder;        // below the skin folder
    const char* resourceType;  // of the built-in resources
};

// Indexed by the value of eResourceKind, so the order has to follow that enum: eStylesheetResource
// is 1 and finds the second entry.
constexpr KindInfo kKinds[] = {
    {"pictures", "PICTURE"},
    {"stylesheets", "STYLESHEET"},
    {"fonts", "TTFd"},
};

const KindInfo& kindInfo(ManagerContainer::eResourceKind kind) { return kKinds[static_cast<size_t>(kind)]; }

// Process-wide and separate from the manager, so they can be set before one exists and survive its
// replacement.
std::atomic<bool> g_skinFolderLookup{false};
std::atomic<bool> g_hintingDefault{true};

std::unique_ptr<ManagerContainer>& currentInstance() {
    static std::unique_ptr<ManagerContainer> manager;
    return manager;
}

// Static because the manager keeps a reference to its module, not a copy.
const GP::ResourceModule& noResources() {
    static const GP::ResourceModule empty{std::span<const GP::ResourceEntry>{}};
    return empty;
}

// Rounds to the nearest pixel, halves away from zero: a margin of 5 at scale 1.5 is 7.5 and
// becomes 8.
int32_t scaledMargin(int32_t margin, float scale) {
    return static_cast<int32_t>(std::lroundf(static_cast<float>(margin) * scale));
}

}  // namespace

ManagerContainer& ManagerContainer::instance() {
    if (!currentInstance()) currentInstance() = std::make_unique<ManagerContainer>(noResources());
    return *currentInstance();
}

// The new manager is complete before the old one is destroyed. References obtained earlier from
// instance() dangle afterwards, and the program module has to outlive the manager.
ManagerContainer& ManagerContainer::createInstance(const GP::ResourceModule& programModule,
                                                   std::filesystem::path skinFolder) {
    currentInstance() = std::make_unique<ManagerContainer>(programModule, std::move(skinFolder));
    return *currentInstance();
}

// A later call of instance() makes a fresh manager without built-in resources.
void ManagerContainer::destroyInstance() { currentInstance().reset(); }

void ManagerContainer::setSkinFolderLookup(bool lookup) { g_skinFolderLookup = lookup; }

bool ManagerContainer::skinFolderLookup() { return g_skinFolderLookup; }

void ManagerContainer::setHintingDefault(bool hinting) { g_hintingDefault = hinting; }

bool ManagerContainer::hintingDefault() { return g_hintingDefault; }

ManagerContainer::ManagerContainer(const GP::ResourceModule& programModule, std::filesystem::path skinFolder)
    : m_programModule(programModule), m_namedSkinFolder(std::move(skinFolder)) {}

// Starts from the built-in mode, so that every early return leaves a valid decision and this does
// not run again. The searched flag is raised once lookup is on and lowered only when the folder
// proves to exist.
void ManagerContainer::decideResourceMode() {
    m_resourceMode = eModeBuiltIn;
    if (!skinFolderLookup()) return;
    m_skinFolderSearched = true;
    if (m_namedSkinFolder.empty()) return;
    // With an error code the check does not throw on a path that cannot be examined; such a path
    // counts as no folder.
    std::error_code error;
    if (!std::filesystem::is_directory(m_namedSkinFolder, error)) {
        GP::trace(kTraceChannel, fmt::format("the skin folder {} is not a folder; the built-in resources are used",
                                             m_namedSkinFolder.string()));
        return;
    }
    m_skinFolder = m_namedSkinFolder;
    m_skinFolderSearched = false;
    m_resourceMode = eModeSkinFolder;
}

// The trace line comes first because it names the folder that is cleared next. The mode never
// returns to undecided, so the skin cannot come back during this manager's life.
void ManagerContainer::refuseSkin(const std::string& why) {
    GP::trace(kTraceChannel, fmt::format("the skin folder {} is no longer used: {}; the built-in resources are used",
                                         m_skinFolder.string(), why));
    m_skinFolder.clear();
    m_resourceMode = eModeBuiltIn;
    ++m_refusedSkinInputs;
}

GP::StreamPtr ManagerContainer::getResourceStream(std::string_view name, eResourceKind kind, bool reportMissing) {
    if (m_resourceMode == eModeUndecided) decideResourceMode();
    if (m_resourceMode == eModeBuiltIn) return getStreamFromGPResources(name, kind, reportMissing);

    // An empty path means the name would leave the skin folder, which costs the skin its place
    // even if other files in it are fine.
    const std::filesystem::path path = SkinFolder::resolve(m_skinFolder, kindInfo(kind).folder, name);
    if (path.empty()) {
        refuseSkin(fmt::format("the name \"{}\" reaches outside it", name));
        return getStreamFromGPResources(name, kind, reportMissing);
    }
    auto stream = std::make_shared<GP::FileStream>();
    const GP::FileStorage::eReadOpen opened = SkinFolder::open(stream->fileStorage(), path);
    if (opened == GP::FileStorage::eReadOpen::eOpened) return stream;
    // A file that is merely missing does not count against the skin. It is not looked up among the
    // built-in resources either: the answer is null and the skin stays in use.
    if (opened != GP::FileStorage::eReadOpen::eMissing) {
        refuseSkin(fmt::format("{} {}", path.string(), GP::FileStorage::describe(opened)));
        return getStreamFromGPResources(name, kind, reportMissing);
    }
    if (reportMissing) {
        StyleErrorListeners::notify(
            fmt::format("Wisp::ManagerContainer::getResourceStream - can't find resource: {0}", path.string()));
    }
    return nullptr;
}

GP::StreamPtr ManagerContainer::getStreamFromGPResources(std::string_view name, eResourceKind kind,
                                                         bool reportMissing) {
    // Looked up first so that a missing variant (a scale's "@2x" picture) costs no error line;
    // the foundation's registry of linked resources holds nothing in this program.
    if (m_programModule.find(kindInfo(kind).resourceType, name) != nullptr) {
        auto stream = std::make_shared<GP::ResourceStream>();
        if (GP::openResource(*stream, m_programModule, name, kindInfo(kind).resourceType)) return stream;
    }
    if (reportMissing) {
        StyleErrorListeners::notify(
            fmt::format("Wisp::ManagerContainer::getStreamFromGPResources - can't load linked resource {}", name));
    }
    return nullptr;
}

// The reference into the map stays valid while the font is made, since inserting into a std::map
// moves no entries. An unusable font leaves the entry null, which the next request takes as not
// made yet.
std::shared_ptr<UIA::Font> ManagerContainer::getFont(const UIA::FontDescription& description) {
    std::shared_ptr<UIA::Font>& entry = m_fonts[description];
    if (entry) return entry;
    std::shared_ptr<UIA::Font> font;
    // A resource id or a family name is resolved by the font itself with the program's module;
    // only a plain name goes through the stream lookup and can come from the skin.
    if (description.resourceId != 0 || (description.style & UIA::FontDescription::eFamilyName)) {
        font = std::make_shared<UIA::Font>(description, m_programModule);
    } else if (GP::StreamPtr stream = getResourceStream(description.name, eFontResource, true)) {
        font = std::make_shared<UIA::Font>(description, *stream);
    }
    if (font && font->isUsable()) entry = font;
    return entry;
}

UIA::FontDescription ManagerContainer::defaultFontDescription() const {
    UIA::FontDescription description;
    // A nonzero id makes getFont take the program module's path, so the default font does not
    // depend on the skin folder.
    description.resourceId = 1;
    description.size = 12;
    description.style = hintingDefault() ? uint32_t{UIA::FontDescription::eHinting} : 0u;
    return description;
}

std::shared_ptr<const UIA::Picture> ManagerContainer::loadPicture(const std::string& fileName,
                                                                  const UIA::PictureProperties& properties,
                                                                  float scale) {
    const std::string name = UIA::Picture::highResolutionName(fileName, scale);
    // The key is the name after scaling, so each scale's variant is cached separately. On a hit
    // the given properties are ignored and those of the first load stay in force.
    if (auto found = m_pictures.find(name); found != m_pictures.end()) return found->second.second;
    // Only the scale 1 file is reported when missing; other scales are optional variants.
    GP::StreamPtr stream = getResourceStream(name, ePictureResource, scale == 1.0f);
    if (!stream) return nullptr;
    auto picture = std::make_shared<UIA::Picture>();
    if (!picture->load(*stream, true)) return nullptr;
    picture->setFrameCount(properties.frameCount());
    picture->setFrameOrientation(properties.frameOrientation());
    // Stylesheet margins are meant for scale 1 and have to grow with the picture's pixels: 4
    // becomes 8 for a picture at scale 2.
    picture->setTopMargin(scaledMargin(properties.topMargin(), scale));
    picture->setBottomMargin(scaledMargin(properties.bottomMargin(), scale));
    picture->setLeftMargin(scaledMargin(properties.leftMargin(), scale));
    picture->setRightMargin(scaledMargin(properties.rightMargin(), scale));
    picture->setVerticalMargins(properties.hasVerticalMargins());
    picture->setHorizontalMargins(properties.hasHorizontalMargins());
    picture->computeEmptyParts();
    // Reached only after a successful load, so a missing or undecodable file is looked up again on
    // the next request.
    m_pictures.emplace(name, std::make_pair(properties, picture));
    return picture;
}

}  // namespace Orv::Wisp
