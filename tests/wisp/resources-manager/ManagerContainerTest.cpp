#include "wisp/resources/ManagerContainer.h"

#include "resources/ProgramResources.h"
#include "wisp/style/StyleErrorListeners.h"
#include "wisp/style/StyleSheet.h"
#include "wisp/style/StyleValue.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>

namespace Orv::Wisp {
namespace {

namespace fs = std::filesystem;

// An uncompressed 24-bit TGA of one flat colour, stored top row first.
std::vector<uint8_t> flatTga(int width, int height, uint32_t colour) {
    std::vector<uint8_t> bytes = {
        0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(width), 0, static_cast<uint8_t>(height), 0, 24, 0x20};
    for (int i = 0; i < width * height; ++i) {
        bytes.insert(bytes.end(), {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                                   static_cast<uint8_t>(colour >> 16)});
    }
    return bytes;
}

const std::vector<uint8_t> kLogo = flatTga(4, 6, 0x102030);
const std::vector<uint8_t> kLogoTwice = flatTga(8, 12, 0x405060);
const std::string kStyles = "Label { width: 10px; }";

GP::ResourceEntry named(const char* type, const char* name, const std::vector<uint8_t>& bytes) {
    return {type, name, GP::ResourceEntry::kNamed, bytes.data(), bytes.size()};
}

// The program's two fonts, a picture with its "@2x" variant, and a stylesheet.
const std::vector<GP::ResourceEntry>& testEntries() {
    static const std::vector<GP::ResourceEntry> entries = [] {
        std::vector<GP::ResourceEntry> list = {
            named("PICTURE", "LOGO.TGA", kLogo),
            named("PICTURE", "LOGO@2X.TGA", kLogoTwice),
            {"STYLESHEET", "STYLES.TXT", GP::ResourceEntry::kNamed,
             reinterpret_cast<const unsigned char*>(kStyles.data()), kStyles.size()},
        };
        list.push_back(*programResources().find("TTFD", "TESSEL.TTF"));
        list.push_back(*programResources().find("TTFD", 1));
        return list;
    }();
    return entries;
}

const GP::ResourceModule kModule{testEntries()};

// A temporary folder tree, removed at the end of the test.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "lumo-skin-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }
    fs::path write(const fs::path& relative, const std::vector<uint8_t>& bytes) const {
        fs::create_directories((m_path / relative).parent_path());
        std::ofstream(m_path / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return m_path / relative;
    }

private:
    fs::path m_path;
};

// Collects what the manager reports.
class Reports {
public:
    Reports() : m_listener([this](const std::string& line) { m_lines.push_back(line); }) {}
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
    ScopedStyleErrorListener m_listener;
};

class SkinLookup : public testing::Test {
protected:
    void SetUp() override { ManagerContainer::setSkinFolderLookup(true); }
    void TearDown() override { ManagerContainer::setSkinFolderLookup(false); }

    TemporaryFolder besideProgram;
    TemporaryFolder currentFolder;
};

int64_t streamSize(const GP::StreamPtr& stream) {
    stream->storage()->seek64(0, GP::IStorage::eFromEnd);
    return stream->storage()->tell64();
}

TEST_F(SkinLookup, SkinBesideTheProgramWinsAndNamesWithSlashesReachSubfolders) {
    besideProgram.write("skin/pictures/Logo_Orv.png", {1, 2, 3});
    besideProgram.write("skin/pictures/buttons/ok.png", {1, 2, 3, 4});
    currentFolder.write("skin/pictures/Logo_Orv.png", {1});
    ManagerContainer manager(kModule, {besideProgram.path(), currentFolder.path()});

    GP::StreamPtr logo = manager.getResourceStream("Logo_Orv.png", ManagerContainer::ePictureResource, true);
    ASSERT_TRUE(logo);
    EXPECT_EQ(streamSize(logo), 3);
    EXPECT_EQ(manager.resourceMode(), ManagerContainer::eModeSkinFolder);
    EXPECT_EQ(manager.skinFolderPath(), besideProgram.path() / "skin");
    GP::StreamPtr nested = manager.getResourceStream("buttons/ok.png", ManagerContainer::ePictureResource, true);
    ASSERT_TRUE(nested);
    EXPECT_EQ(streamSize(nested), 4);
}

TEST_F(SkinLookup, CurrentFolderIsTheSecondChoiceAndAFileNamedSkinCounts) {
    currentFolder.write("skin", {0});
    ManagerContainer manager(kModule, {besideProgram.path(), currentFolder.path()});
    Reports reports;
    EXPECT_FALSE(manager.getResourceStream("LOGO.TGA", ManagerContainer::ePictureResource, true))
        << "a skin folder replaces the built-in resources";
    EXPECT_EQ(manager.skinFolderPath(), currentFolder.path() / "skin");
    ASSERT_EQ(reports.lines().size(), 1u);
    EXPECT_EQ(reports.lines()[0], "Wisp::ManagerContainer::getResourceStream - can't find resource: " +
                                      (currentFolder.path() / "skin/pictures/LOGO.TGA").string());
}

TEST_F(SkinLookup, WithoutSkinFolderTheProgramsResourcesAreUsedAndTheSearchIsDoneOnce) {
    ManagerContainer manager(kModule, {besideProgram.path(), currentFolder.path()});
    EXPECT_TRUE(manager.getResourceStream("logo.tga", ManagerContainer::ePictureResource, true));
    EXPECT_EQ(manager.resourceMode(), ManagerContainer::eModeBuiltIn);
    EXPECT_TRUE(manager.skinFolderSearched());
    // A skin folder that appears later is not looked for again.
    besideProgram.write("skin/pictures/logo.tga", {1});
    EXPECT_TRUE(manager.getResourceStream("logo.tga", ManagerContainer::ePictureResource, true));
    EXPECT_EQ(manager.resourceMode(), ManagerContainer::eModeBuiltIn);
}

TEST_F(SkinLookup, SwitchedOffLookupIgnoresASkinFolder) {
    ManagerContainer::setSkinFolderLookup(false);
    besideProgram.write("skin/pictures/logo.tga", {1});
    ManagerContainer manager(kModule, {besideProgram.path()});
    EXPECT_TRUE(manager.getResourceStream("logo.tga", ManagerContainer::ePictureResource, true));
    EXPECT_EQ(manager.resourceMode(), ManagerContainer::eModeBuiltIn);
    EXPECT_FALSE(manager.skinFolderSearched());
}

TEST_F(SkinLookup, NamesThatWouldLeaveTheSkinFolderAreRefusedLikeMissingOnes) {
    besideProgram.write("skin/pictures/inside.png", {1});
    besideProgram.write("secret.txt", {1, 2});
    besideProgram.write("skin/secret.txt", {1, 2});
    ManagerContainer manager(kModule, {besideProgram.path()});
    Reports reports;
    const std::string escaping[] = {
        "../../secret.txt", "../secret.txt", "sub/../../secret.txt", (besideProgram.path() / "secret.txt").string(), "",
    };
    for (const std::string& name : escaping) {
        EXPECT_FALSE(manager.getResourceStream(name, ManagerContainer::ePictureResource, true)) << name;
    }
    EXPECT_EQ(reports.lines().size(), std::size(escaping));
    EXPECT_TRUE(manager.getResourceStream("./inside.png", ManagerContainer::ePictureResource, true));
}

TEST(BuiltInResources, MissingResourceIsReportedOnlyWhenAsked) {
    ManagerContainer manager(kModule, {});
    Reports reports;
    EXPECT_FALSE(manager.getResourceStream("Nowhere.txt", ManagerContainer::eStylesheetResource, true));
    EXPECT_FALSE(manager.getResourceStream("Nowhere.txt", ManagerContainer::eStylesheetResource, false));
    ASSERT_EQ(reports.lines().size(), 1u);
    EXPECT_EQ(reports.lines()[0],
              "Wisp::ManagerContainer::getStreamFromGPResources - can't load linked resource "
              "Nowhere.txt");
    EXPECT_TRUE(manager.getResourceStream("styles.txt", ManagerContainer::eStylesheetResource, true));
}

TEST(BuiltInResources, OneDecodedPicturePerNameWithTheFirstRulesProperties) {
    ManagerContainer manager(kModule, {});
    UIA::PictureProperties twoFrames;
    twoFrames.setFrameCount(2);
    twoFrames.setVerticalMargins(true);
    twoFrames.setTopMargin(1);
    UIA::PictureProperties threeFrames;
    threeFrames.setFrameCount(3);

    auto first = manager.loadPicture("Logo.tga", twoFrames, 1.0f);
    auto second = manager.loadPicture("Logo.tga", threeFrames, 1.0f);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->frameCount(), 2u);
    EXPECT_EQ(first->frameHeight(), 3);
    EXPECT_EQ(first->topMargin(), 1);
    EXPECT_EQ(first->pixelAt(0, 0), 0xFF102030u);
}

TEST(BuiltInResources, ScaledPictureUsesTheVariantAndScalesTheMarginsQuietlyWhenMissing) {
    ManagerContainer manager(kModule, {});
    Reports reports;
    UIA::PictureProperties properties;
    properties.setHorizontalMargins(true);
    properties.setLeftMargin(3);
    auto twice = manager.loadPicture("Logo.tga", properties, 2.0f);
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->width(), 8);
    EXPECT_EQ(twice->leftMargin(), 6);
    EXPECT_EQ(twice->pixelAt(0, 0), 0xFF405060u);

    EXPECT_FALSE(manager.loadPicture("Missing.png", properties, 2.0f));
    EXPECT_TRUE(reports.lines().empty()) << "a missing variant is not reported";
    EXPECT_FALSE(manager.loadPicture("Missing.png", properties, 1.0f));
    EXPECT_EQ(reports.lines().size(), 1u);
}

TEST(BuiltInResources, FontsAreSharedPerDescription) {
    ManagerContainer manager(kModule, {});
    UIA::FontDescription byName;
    byName.name = "tessel.ttf";
    byName.resourceId = 0;
    byName.size = 13;
    auto font = manager.getFont(byName);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->isUsable());
    EXPECT_EQ(font, manager.getFont(byName));

    auto defaultFont = manager.getFont(manager.defaultFontDescription());
    ASSERT_TRUE(defaultFont);
    EXPECT_NE(defaultFont, font);

    UIA::FontDescription family = byName;
    family.style = UIA::FontDescription::eFamilyName;
    family.name = "Liberation Sans";
    EXPECT_FALSE(manager.getFont(family)) << "no system font is looked up by family";
}

TEST(BuiltInResources, StyleManagerLoadsStylesheetsThroughTheManager) {
    ManagerContainer manager(kModule, {});
    Reports reports;
    manager.styleManager().loadStyleSheet("Styles.txt");
    EXPECT_EQ(manager.styleManager().name(), "Styles.txt");
    EXPECT_TRUE(reports.lines().empty());
    manager.styleManager().loadStyleSheet("Missing.txt");
    ASSERT_EQ(reports.lines().size(), 1u);
    EXPECT_EQ(reports.lines()[0],
              "Wisp::ManagerContainer::getStreamFromGPResources - can't load linked resource Missing.txt");
}

TEST(BuiltInResources, DefaultFontDescription) {
    ManagerContainer manager(kModule, {});
    const UIA::FontDescription description = manager.defaultFontDescription();
    EXPECT_EQ(description.name, "");
    EXPECT_EQ(description.resourceId, 1);
    EXPECT_EQ(description.size, 12);
    EXPECT_EQ(description.style, ManagerContainer::hintingDefault() ? 16u : 0u);
}

}  // namespace
}  // namespace Orv::Wisp

namespace Orv::Wisp {
namespace {

// A picture a stylesheet named, kept after its manager is gone, loads nothing instead of reaching
// into the freed manager.
TEST(StylePictures, APictureOutlivingItsManagerLoadsNothing) {
    auto manager = std::make_unique<ManagerContainer>(programResources(), std::vector<std::filesystem::path>{});
    StyleSheet& sheet = manager->styleManager().styleSheet();
    ASSERT_TRUE(sheet.loadFromString(R"(Bar { image: url("Logo_Orv.png"); })"));
    const std::vector<StyleCandidate>* candidates = sheet.candidates(GP::InternedName("picture"));
    ASSERT_TRUE(candidates && !candidates->empty());
    std::optional<LazyPicture> picture = StyleValue::picture(candidates->front().value);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->get(2.0f)) << "the manager is there: the @2x picture loads";
    manager.reset();
    EXPECT_FALSE(picture->get(3.0f)) << "no cached scale at or above 3, and no manager to ask";
    EXPECT_TRUE(picture->get(1.0f)) << "what was cached stays";
}

// A scale without its own picture falls back to the picture for scale 1, loaded once.
TEST(StylePictures, AMissingScaleFallsBackToScaleOne) {
    int loads = 0;
    auto plain = std::make_shared<UIA::Picture>();
    LazyPicture picture([&](float scale) -> LazyPicture::PicturePtr {
        ++loads;
        return scale == 1.0f ? plain : nullptr;
    });
    EXPECT_EQ(picture.get(2.0f), plain);
    EXPECT_EQ(picture.get(1.0f), plain);
    EXPECT_EQ(loads, 2) << "scale 2 asked once, scale 1 loaded once and then cached";
}

}  // namespace
}  // namespace Orv::Wisp
