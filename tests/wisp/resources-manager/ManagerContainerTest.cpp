/*
 * Checks where a ManagerContainer takes pictures, stylesheets and fonts from: a skin folder on
 * disk or a resource module compiled into the program. The skin tests plant files in a temporary
 * folder, hand its path to a new manager and tell by size, mode and trace text which source
 * answered. The other tests give no skin path and check name lookup, sharing and scaling against a
 * small module built from byte vectors in memory. Skin lookup is a static switch, so the fixture
 * that turns it on has to turn it off again. The last two tests cover pictures that load on
 * demand, with and without a living manager.
 */
#include "wisp/resources/ManagerContainer.h"

#include "gp/common/Trace.h"
#include "resources/ProgramResources.h"
#include "wisp/style/StyleErrorListeners.h"
#include "wisp/style/StyleSheet.h"
#include "wisp/style/StyleValue.h"

#include "tests/support/TemporaryFolder.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <algorithm>
#include <fstream>
#include <functional>

namespace Orv::Wisp {
namespace {

namespace fs = std::filesystem;

// An uncompressed 24-bit TGA of one flat colour, stored top row first.
std::vector<uint8_t> flatTga(int width, int height, uint32_t colour) {
    // Width and height get one byte each with a zero after it, so neither may exceed 255. The
    // header takes 18 bytes and each pixel 3, so the 4 by 6 picture is 18 + 72 = 90 bytes long.
    std::vector<uint8_t> bytes = {
        0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(width), 0, static_cast<uint8_t>(height), 0, 24, 0x20};
    for (int i = 0; i < width * height; ++i) {
        // The lowest byte goes first, as TGA stores blue, green, red: 0x102030 is written as 0x30,
        // 0x20, 0x10.
        bytes.insert(bytes.end(), {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                                   static_cast<uint8_t>(colour >> 16)});
    }
    return bytes;
}

// The two pictures differ in colour as well as in size, so a single pixel shows which of them was
// loaded. The module entries point into these vectors and into the string below, so their contents
// must not change while the tests run.
const std::vector<uint8_t> kLogo = flatTga(4, 6, 0x102030);
const std::vector<uint8_t> kLogoTwice = flatTga(8, 12, 0x405060);
const std::string kStyles = "Label { width: 10px; }";

// The entry keeps pointers to the names and the bytes and owns nothing, so what is passed in must
// live as long as the entry does.
GP::ResourceEntry named(const char* type, const char* name, const std::vector<uint8_t>& bytes) {
    return {type, name, GP::ResourceEntry::kNamed, bytes.data(), bytes.size()};
}

// The program's two fonts, a picture with its "@2x" variant, and a stylesheet.
const std::vector<GP::ResourceEntry>& testEntries() {
    // Filled on the first call and kept for the rest of the run, so the reference returned stays
    // valid.
    static const std::vector<GP::ResourceEntry> entries = [] {
        std::vector<GP::ResourceEntry> list = {
            named("PICTURE", "LOGO.TGA", kLogo),
            named("PICTURE", "LOGO@2X.TGA", kLogoTwice),
            {"STYLESHEET", "STYLES.TXT", GP::ResourceEntry::kNamed,
             reinterpret_cast<const unsigned char*>(kStyles.data()), kStyles.size()},
        };
        // Both fonts must exist in the program's resources, as the result of find is dereferenced
        // unchecked. One is looked up by name and the other by number 1, which is also the id in
        // the default font description.
        list.push_back(*programResources().find("TTFD", "TESSEL.TTF"));
        list.push_back(*programResources().find("TTFD", 1));
        return list;
    }();
    return entries;
}

// Must stay below kLogo, kLogoTwice and kStyles: globals in one file are initialised from top to
// bottom, and building this one reads the addresses and sizes of those.
const GP::ResourceModule kModule{testEntries()};

// A temporary folder tree, removed at the end of the test.
class TemporaryFolder {
public:
    const fs::path& path() const { return m_folder.path(); }
    // Creates the folders on the way, replaces a file that is there already and returns the full
    // path.
    fs::path write(const fs::path& relative, const std::vector<uint8_t>& bytes) const {
        fs::create_directories((path() / relative).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before the path is returned.
        std::ofstream(path() / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path() / relative;
    }

private:
    Orv::Testing::TemporaryFolder m_folder{"lumo-skin"};
};

// Collects what the manager reports.
class Reports {
public:
    // The listener calls back into this object. The lines are declared before it, so they exist
    // before the first report and are destroyed after the listener has gone.
    Reports() : m_listener([this](const std::string& line) { m_lines.push_back(line); }) {}
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
    ScopedStyleErrorListener m_listener;
};

using TraceLines = Orv::Testing::TraceCapture;

// The switch is static and so shared by the whole process; turning it off in TearDown keeps the
// skin lookup from reaching tests outside this fixture.
class SkinLookup : public testing::Test {
protected:
    void SetUp() override { ManagerContainer::setSkinFolderLookup(true); }
    void TearDown() override { ManagerContainer::setSkinFolderLookup(false); }

    TemporaryFolder folder;
};

// Leaves the stream at its end, so a caller that wants to read must seek back first. The stream
// must not be null.
int64_t streamSize(const GP::StreamPtr& stream) {
    stream->storage()->seek64(0, GP::IStorage::eFromEnd);
    return stream->storage()->tell64();
}

TEST_F(SkinLookup, TheNamedSkinServesItsFilesAndNamesWithSlashesReachSubfolders) {
    // The two files differ in length, 3 and 4 bytes, so the size alone tells which one was served.
    folder.write("skin/pictures/Logo_Orv.png", {1, 2, 3});
    folder.write("skin/pictures/buttons/ok.png", {1, 2, 3, 4});
    ManagerContainer manager(kModule, folder.path() / "skin");
    Reports reports;
    GP::StreamPtr logo = manager.getResourceStream("Logo_Orv.png", ManagerContainer::ePictureResource, true);
    ASSERT_TRUE(logo);
    EXPECT_EQ(streamSize(logo), 3);
    EXPECT_EQ(manager.resourceMode(), ManagerContainer::eModeSkinFolder);
    EXPECT_EQ(manager.skinFolderPath(), folder.path() / "skin");
    GP::StreamPtr nested = manager.getResourceStream("buttons/ok.png", ManagerContainer::ePictureResource, true);
    ASSERT_TRUE(nested);
    EXPECT_EQ(streamSize(nested), 4);
    EXPECT_TRUE(manager.getResourceStream("./buttons/ok.png", ManagerContainer::ePictureResource, true));
    // A file the skin lacks is missing, as the skin replaces the built-in resources.
    EXPECT_FALSE(manager.getResourceStream("LOGO.TGA", ManagerContainer::ePictureResource, true));
    // Comparing the whole list also shows that the three requests before this one reported
    // nothing.
    EXPECT_EQ(reports.lines(), std::vector<std::string>{"Wisp::ManagerContainer::getResourceStream - can't find "
                                                        "resource: " +
                                                        (folder.path() / "skin" / "pictures" / "LOGO.TGA").string()});
    // A missing file is not a refusal: it leaves the count at zero and the skin in use.
    EXPECT_EQ(manager.refusedSkinInputs(), 0u);
}

TEST_F(SkinLookup, WithoutAUsableSkinFolderTheProgramsResourcesServeAndTheDecisionIsMadeOnce) {
    // A plain file, for the case in which the skin path exists but is not a folder.
    folder.write("file", {0});
    struct Case {
        const char* named;
        const char* trace;
    };
    const Case cases[] = {{"", ""}, {"nothing-here", "is not a folder"}, {"file", "is not a folder"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        TraceLines trace;
        // A case without a name has to pass an empty path, because joining an empty name to the
        // folder would give the temporary folder itself, which does exist.
        ManagerContainer manager(kModule, *c.named ? folder.path() / c.named : fs::path());
        EXPECT_TRUE(manager.getResourceStream("logo.tga", ManagerContainer::ePictureResource, true));
        EXPECT_EQ(manager.resourceMode(), ManagerContainer::eModeBuiltIn);
        EXPECT_TRUE(manager.skinFolderSearched());
        EXPECT_NE(trace.text().find(c.trace), std::string::npos) << trace.text();
        // A skin folder that appears later is not looked for again.
        if (std::string_view(c.named) == "nothing-here") folder.write("nothing-here/pictures/logo.tga", {1});
        EXPECT_TRUE(manager.getResourceStream("logo.tga", ManagerContainer::ePictureResource, true));
        EXPECT_EQ(manager.resourceMode(), ManagerContainer::eModeBuiltIn);
    }
}

TEST_F(SkinLookup, SwitchedOffLookupIgnoresTheNamedSkin) {
    // Undoes what SetUp switched on, before the manager is made. The skin planted next is a usable
    // one, so only the switch can be the reason that it is ignored.
    ManagerContainer::setSkinFolderLookup(false);
    folder.write("skin/pictures/logo.tga", {1});
    ManagerContainer manager(kModule, folder.path() / "skin");
    EXPECT_TRUE(manager.getResourceStream("logo.tga", ManagerContainer::ePictureResource, true));
    EXPECT_EQ(manager.resourceMode(), ManagerContainer::eModeBuiltIn);
    EXPECT_FALSE(manager.skinFolderSearched());
}

// Whatever a skin offers that could read outside it, block the start or fill the memory ends the
// skin: the built-in resource of that name serves, and every later request too, after one trace
// line that says why.
TEST_F(SkinLookup, WhatASkinMayNotOfferFallsBackToTheBuiltInResources) {
    // These files lie where the escaping names would lead. From skin/pictures, "../secret.txt" is
    // the one inside the skin and "../../secret.txt" the one beside it. Since the files exist, a
    // null stream cannot be put down to a missing file.
    folder.write("secret.txt", {1, 2});
    folder.write("skin/secret.txt", {1, 2});
    // This name is in the skin but not in the module, so failing to get it later proves that the
    // skin has been dropped.
    folder.write("skin/pictures/other.tga", {1});
    // The name to ask for, a step that prepares the pictures folder for it, and the words the
    // trace must contain.
    struct Case {
        std::string name;
        std::function<void(const fs::path& pictures)> plant;
        const char* why;
    };
    const auto nothing = [](const fs::path&) {};
    const Case cases[] = {
        {"../secret.txt", nothing, "reaches outside it"},
        {"../../secret.txt", nothing, "reaches outside it"},
        {"sub/../../secret.txt", nothing, "reaches outside it"},
        {"..\\secret.txt", nothing, "reaches outside it"},
        {"C:secret.txt", nothing, "reaches outside it"},
        {(folder.path() / "secret.txt").string(), nothing, "reaches outside it"},
        {"", nothing, "reaches outside it"},
#if !defined(_WIN32)  // FIFOs are POSIX's
        {"logo.tga", [](const fs::path& pictures) { ASSERT_EQ(mkfifo((pictures / "logo.tga").c_str(), 0600), 0); },
         "is not a regular file"},
#endif
        {"logo.tga", [](const fs::path& pictures) { fs::create_directory(pictures / "logo.tga"); },
         "is not a regular file"},
        {"logo.tga",
         [](const fs::path& pictures) {
             // The empty file has to be there first, since resize_file changes an existing file
             // and does not create one.
             std::ofstream(pictures / "logo.tga").close();
             fs::resize_file(pictures / "logo.tga", SkinFolder::kMaxFileBytes + 1);  // sparse: costs no disk
         },
         "is too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pictures = folder.path() / "skin/pictures";
        // The case before may have left a FIFO, a folder or a huge file under this name, and the
        // next one could not be planted over it. remove_all deals with each of these and does not
        // mind if there is nothing.
        fs::remove_all(pictures / "logo.tga");
        c.plant(pictures);
        // Capturing starts before the manager is made, so lines from its construction would be
        // counted as well.
        TraceLines trace;
        // A new manager for each case, because a refusal ends the skin for the manager that met it
        // and would decide the cases after it.
        ManagerContainer manager(kModule, folder.path() / "skin");
        GP::StreamPtr stream = manager.getResourceStream(c.name, ManagerContainer::ePictureResource, false);
        EXPECT_EQ(manager.resourceMode(), ManagerContainer::eModeBuiltIn);
        EXPECT_EQ(manager.refusedSkinInputs(), 1u);
        if (c.name == "logo.tga") {
            ASSERT_TRUE(stream) << "the built-in picture of that name";
            // The built-in picture has 90 bytes, unlike what was planted: a FIFO, a folder or a
            // file above the limit.
            EXPECT_EQ(streamSize(stream), static_cast<int64_t>(kLogo.size()));
        } else {
            EXPECT_FALSE(stream);
        }
        const std::string lines = trace.text();
        EXPECT_NE(lines.find("Skin: the skin folder " + (folder.path() / "skin").string() + " is no longer used"),
                  std::string::npos)
            << lines;
        EXPECT_NE(lines.find(c.why), std::string::npos) << lines;
        // One line break means one trace line, so the reason is given together with the message
        // about the folder and not repeated.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
        EXPECT_FALSE(manager.getResourceStream("other.tga", ManagerContainer::ePictureResource, false))
            << "the skin is not used any more";
    }
    fs::remove_all(folder.path() / "skin/pictures/logo.tga");
}

// A skin stylesheet that imports a file outside the skin gives the built-in look, not an empty
// one: the import is refused and the stylesheet is loaded again from the built-in resources.
TEST_F(SkinLookup, AStylesheetImportingFromOutsideTheSkinGivesTheBuiltInLook) {
    const std::string outside = (folder.path() / "outside.txt").string();
    // The outside file is a valid stylesheet with a rule for Bar, so an import that was followed
    // would show up as a block of its own.
    folder.write("outside.txt", {'B', 'a', 'r', '{', '}'});
    // The same file is named twice, once by its absolute path and once relative to
    // skin/stylesheets, from where two steps up lead to the temporary folder.
    for (const std::string& import : {outside, std::string("../../outside.txt")}) {
        SCOPED_TRACE(import);
        const std::string text = "@import url('" + import + "');\n";
        folder.write("skin/stylesheets/styles.txt", std::vector<uint8_t>(text.begin(), text.end()));
        TraceLines trace;
        ManagerContainer manager(kModule, folder.path() / "skin");
        manager.styleManager().loadStyleSheet("styles.txt");
        const std::vector<StyleBlock>& blocks = manager.styleManager().styleSheet().blocks();
        // The built-in stylesheet has one rule, the one for Label, so one block is exactly what it
        // gives when loaded alone.
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].selectors[0].fileName, GP::InternedName("styles.txt"));
        EXPECT_EQ(manager.resourceMode(), ManagerContainer::eModeBuiltIn);
    }
}

TEST(BuiltInResources, MissingResourceIsReportedOnlyWhenAsked) {
    ManagerContainer manager(kModule, {});
    Reports reports;
    EXPECT_FALSE(manager.getResourceStream("Nowhere.txt", ManagerContainer::eStylesheetResource, true));
    EXPECT_FALSE(manager.getResourceStream("Nowhere.txt", ManagerContainer::eStylesheetResource, false));
    // Two requests but one line: the last argument decides whether a missing resource is reported.
    ASSERT_EQ(reports.lines().size(), 1u);
    EXPECT_EQ(reports.lines()[0],
              "Wisp::ManagerContainer::getStreamFromGPResources - can't load linked resource "
              "Nowhere.txt");
    // The entry is stored as STYLES.TXT, so this also shows that case does not matter in a name.
    EXPECT_TRUE(manager.getResourceStream("styles.txt", ManagerContainer::eStylesheetResource, true));
}

TEST(BuiltInResources, OneDecodedPicturePerNameWithTheFirstRulesProperties) {
    ManagerContainer manager(kModule, {});
    // The two descriptions disagree on the frame count, so the result tells which of them was
    // used.
    UIA::PictureProperties twoFrames;
    twoFrames.setFrameCount(2);
    twoFrames.setVerticalMargins(true);
    twoFrames.setTopMargin(1);
    UIA::PictureProperties threeFrames;
    threeFrames.setFrameCount(3);

    auto first = manager.loadPicture("Logo.tga", twoFrames, 1.0f);
    auto second = manager.loadPicture("Logo.tga", threeFrames, 1.0f);
    ASSERT_TRUE(first);
    // Both calls return the same object, so the properties of the second are ignored and the
    // picture keeps those of the first.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->frameCount(), 2u);
    // The picture is 6 pixels high, so two frames are 3 high each; with the second description
    // they would be 2.
    EXPECT_EQ(first->frameHeight(), 3);
    EXPECT_EQ(first->topMargin(), 1);
    // The file holds no alpha, so the pixel comes out opaque, with 0xFF in front of the colour.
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
    // The same name at scale 1 is reported, as there is no plainer picture left to fall back on.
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
    // Equal descriptions give the same font object, while the default description below gives
    // another.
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
    // The name is kept as the caller wrote it, although the entry it finds is in capitals.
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
    // The style follows the manager's hinting default, so the test asks for that too instead of
    // fixing one value.
    EXPECT_EQ(description.style, ManagerContainer::hintingDefault() ? 16u : 0u);
}

}  // namespace
}  // namespace Orv::Wisp

namespace Orv::Wisp {
namespace {

// A picture a stylesheet named, kept after its manager is gone, loads nothing instead of reaching
// into the freed manager.
TEST(StylePictures, APictureOutlivingItsManagerLoadsNothing) {
    // Held by a pointer so that the test can end the manager while the picture lives on. It uses
    // the program's own resources because the picture named below is not in the small test module.
    auto manager = std::make_unique<ManagerContainer>(programResources());
    StyleSheet& sheet = manager->styleManager().styleSheet();
    ASSERT_TRUE(sheet.loadFromString(R"(Bar { image: url("Logo_Orv.png"); })"));
    // The rule writes "image", but its value is looked up under "picture", which is the name the
    // sheet files it by.
    const std::vector<StyleCandidate>* candidates = sheet.candidates(GP::InternedName("picture"));
    ASSERT_TRUE(candidates && !candidates->empty());
    // The picture is kept by value, so it can outlive the sheet it came from.
    std::optional<LazyPicture> picture = StyleValue::picture(candidates->front().value);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->get(2.0f)) << "the manager is there: the @2x picture loads";
    // The sheet and the candidates were reached through the manager, so neither may be used from
    // here on.
    manager.reset();
    EXPECT_FALSE(picture->get(3.0f)) << "no cached scale at or above 3, and no manager to ask";
    // Only scale 2 was loaded while the manager was there; a cached picture also serves smaller
    // scales, so scale 1 needs no loading.
    EXPECT_TRUE(picture->get(1.0f)) << "what was cached stays";
}

// A scale without its own picture falls back to the picture for scale 1, loaded once.
TEST(StylePictures, AMissingScaleFallsBackToScaleOne) {
    int loads = 0;
    // An empty picture will do, since the test compares pointers and does not look at pixels.
    auto plain = std::make_shared<UIA::Picture>();
    // The loader has a picture for scale 1 only. The first get calls it with 2, receives null and
    // calls it with 1; the second get finds that result cached, so the count stays at 2.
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
