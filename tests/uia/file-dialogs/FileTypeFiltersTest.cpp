/*
 * Table-driven checks of the text work behind a file dialog: patterns, display names and globs of
 * file types, the default extension, the path a file is saved under, and file URIs turned into
 * paths. Each test walks its own table and labels a failure with the row's input. Only the save
 * path test touches the disk, because its result depends on which files exist.
 */
#include "uia/dialogs/FileTypeFilters.h"
#include "uia/dialogs/FileUri.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace Orv::UIA {
namespace {

using tFileType = FileDialogRequest::tFileType;

const tFileType kFirmware{"Firmware images", {"bin", "dfu"}};
const tFileType kAllFiles{"All files", {"*"}};
const tFileType kNoExtensions{"Nothing", {}};

TEST(FileTypeFilters, NamesAndGlobsOfATypeList) {
    struct tCase {
        tFileType type;
        std::string pattern;
        std::string displayName;
        std::vector<std::string> globs;
    };
    // In globs a letter becomes a class of both cases, so bin gives [bB][iI][nN], while digits,
    // dots and ? stay as they are. An extension that already holds a bracket is left whole, since
    // classes cannot nest: [ab]x keeps its plain x. The bare * gives the glob *, which also
    // matches names without a dot.
    const tCase cases[] = {
        {kFirmware, "*.bin;*.dfu", "Firmware images (*.bin;*.dfu)", {"*.[bB][iI][nN]", "*.[dD][fF][uU]"}},
        {kAllFiles, "*.*", "All files (*.*)", {"*"}},
        {{"Backups", {"b?k", "tar.gz", "v2"}},
         "*.b?k;*.tar.gz;*.v2",
         "Backups (*.b?k;*.tar.gz;*.v2)",
         {"*.[bB]?[kK]", "*.[tT][aA][rR].[gG][zZ]", "*.[vV]2"}},
        {{"Own classes", {"[ab]x"}}, "*.[ab]x", "Own classes (*.[ab]x)", {"*.[ab]x"}},
        {kNoExtensions, "", "Nothing ()", {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.type.description);
        EXPECT_EQ(FileTypeFilters::pattern(c.type), c.pattern);
        EXPECT_EQ(FileTypeFilters::displayName(c.type), c.displayName);
        EXPECT_EQ(FileTypeFilters::globs(c.type), c.globs);
    }
}

TEST(FileTypeFilters, TheDefaultExtensionIsTheFirstTypesFirstExtensionWithoutAWildcard) {
    struct tCase {
        std::vector<tFileType> types;
        std::string expected;
    };
    // Types are tried in order, and one is passed over when its first extension is missing or a
    // wildcard, so All files before Firmware images still gives bin.
    const tCase cases[] = {
        {{kFirmware, kAllFiles}, "bin"},
        {{kAllFiles, kFirmware}, "bin"},
        {{{"Wild first", {"*", "txt"}}, kAllFiles}, ""},  // only each type's first extension counts
        {{kNoExtensions, {"Logs", {"log"}}}, "log"},
        {{{"Any one letter", {"?"}}}, ""},
        {{}, ""},
    };
    for (const tCase& c : cases) {
        // front() is undefined on an empty list, so the row without types gets a label of its own.
        EXPECT_EQ(FileTypeFilters::defaultExtension(c.types), c.expected)
            << (c.types.empty() ? std::string("no types") : c.types.front().description);
    }
}

TEST(FileTypeFilters, ASavedNameWithoutExtensionGetsTheDefaultUnlessThatFileExists) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lumo-saved-path-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "dir.v1");
    // The temporary stream is closed at the end of this statement, so taken.bin is on disk before
    // savedPath looks for it.
    std::ofstream(folder / "taken.bin") << "kept";
    const std::string base = folder.string() + "/";
    struct tCase {
        std::string chosen;
        std::string extension;
        std::string expected;
    };
    // A trailing dot counts as an extension, so "archive." stays as typed.
    const tCase cases[] = {
        {base + "backup", "bin", base + "backup.bin"},
        {base + "backup.dfu", "bin", base + "backup.dfu"},
        {base + "archive.", "bin", base + "archive."},
        {base + "dir.v1/backup", "bin", base + "dir.v1/backup.bin"},  // a dot in the folder is no extension
        {base + "taken", "bin", base + "taken"},                      // never a file nobody asked to replace
        {base + "backup", "", base + "backup"},
    };
    for (const tCase& c : cases) {
        EXPECT_EQ(FileTypeFilters::savedPath(c.chosen, c.extension), c.expected) << c.chosen;
    }
    std::filesystem::remove_all(folder);
}

TEST(FileUri, LocalFileUrisGiveTheirDecodedPathAndEverythingElseNothing) {
    struct tCase {
        std::string uri;
        std::optional<std::string> path;
    };
    // The last row passes its length, 15, because a string built from the bare literal would end
    // at the NUL and test /tmp/a instead.
    const tCase cases[] = {
        {"file:///home/ann/a.bin", "/home/ann/a.bin"},
        {"file:///home/ann/My%20Files/%C3%A9t%C3%A9.bin", "/home/ann/My Files/\xC3\xA9t\xC3\xA9.bin"},
        {"FILE://localhost/tmp/x", "/tmp/x"},
        {"file://LocalHost/tmp/x", "/tmp/x"},
        {"file:///tmp/100%25", "/tmp/100%"},
        {"file:///", "/"},
        {"file:///tmp/a%00b", std::nullopt},      // a NUL would cut the path short
        {"file:///tmp/a%2", std::nullopt},        // escape cut off
        {"file:///tmp/a%zz", std::nullopt},       // not hexadecimal
        {"file:///tmp/a#section", std::nullopt},  // a fragment names no file
        {"file://server/share/a.bin", std::nullopt},
        {"file://localhostile/a.bin", std::nullopt},
        {"file://", std::nullopt},
        {"file:relative/a.bin", std::nullopt},
        {"https://example.com/a.bin", std::nullopt},
        {"/home/ann/a.bin", std::nullopt},
        {"", std::nullopt},
        {std::string("file:///tmp/a\0b", 15), std::nullopt},
    };
    for (const tCase& c : cases) EXPECT_EQ(filePathFromUri(c.uri), c.path) << c.uri;
}

}  // namespace
}  // namespace Orv::UIA
