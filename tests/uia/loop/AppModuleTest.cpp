/*
 * Runs the program's start-up entry, the language choice and the version text against test
 * doubles. Building a RecordingModule makes it the current module; runApplicationEntry finds it
 * there, and its init attaches a RecordingApplication that is started and, if that works, run,
 * before exit releases it. Module and application write to one log held by the test, so its
 * contents show the order of calls across both. The log must be declared before the module,
 * because the application still writes to it while being destroyed.
 */
#include "gp/common/ApplicationIdentity.h"
#include "uia/app/AppModule.h"
#include "uia/app/Application.h"
#include "uia/app/ApplicationEntry.h"
#include "uia/app/UserLanguage.h"
#include "uia/app/VersionString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orv::UIA {
namespace {

// versionString looks for the FileVersion line: this block yields 3.17.0, while kOtherBlock, which
// has no such line, yields the placeholder.
const unsigned char kVersionBlock[] = "CompanyName=Corvanta\nFileVersion=3.17.0\n";
const unsigned char kOtherBlock[] = "ProductVersion=1.0\n";
// The size leaves out the zero byte that ends the literal, so the entry covers the text alone.
const GP::ResourceEntry kWithVersion[] = {{"VERSION", "", 1, kVersionBlock, sizeof kVersionBlock - 1}};
const GP::ResourceEntry kWithoutFileVersion[] = {{"VERSION", "", 1, kOtherBlock, sizeof kOtherBlock - 1}};
const GP::ResourceModule kResources{kWithVersion};
const GP::ResourceModule kOtherResources{kWithoutFileVersion};
const GP::ResourceModule kNoResources{std::span<const GP::ResourceEntry>{}};

// Records what the start-up entry does with the module and its application, in order.
class RecordingApplication : public Application {
public:
    RecordingApplication(std::vector<std::string>& log, bool startResult) : m_log(log), m_startResult(startResult) {}
    ~RecordingApplication() override { m_log.push_back("deleted"); }

    bool start() override {
        m_log.push_back(module() != nullptr ? "start with module" : "start without module");
        return m_startResult;
    }
    void shutdown() override { m_log.push_back("shutdown"); }
    int run() override {
        m_log.push_back("run");
        return 0;
    }

private:
    std::vector<std::string>& m_log;
    bool m_startResult;
};

class RecordingModule : public AppModule {
public:
    RecordingModule(std::vector<std::string>& log, bool startResult, const GP::ResourceModule& resources = kResources)
        : AppModule(resources), m_log(log), m_startResult(startResult) {}

    bool init() override {
        m_log.push_back("init");
        return attachApplication(std::make_unique<RecordingApplication>(m_log, m_startResult));
    }
    void exit(bool started) override {
        m_log.push_back(started ? "exit started" : "exit not started");
        // Logged first, released second: the application's shutdown and deleted entries therefore
        // follow the exit entry.
        releaseApplication();
    }
    std::string localeName(bool) const override { return locale; }

    std::string locale;

private:
    std::vector<std::string>& m_log;
    bool m_startResult;
};

struct LanguageCase {
    const char* localeName;
    const char* userLocale;
    const char* code;
};

class LanguageCode : public testing::TestWithParam<LanguageCase> {};

// A locale name goes before the user's locale: FRA with de_DE.UTF-8 stays FRA. Otherwise the
// language part picks the code, so es_ES@euro gives SPA, while pt_BR and C fall back to ENG.
TEST_P(LanguageCode, ComesFromTheLocaleNameOrTheUsersLanguage) {
    EXPECT_EQ(languageCodeFor(GetParam().localeName, GetParam().userLocale), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Locales, LanguageCode,
                         testing::Values(LanguageCase{"", "de_DE.UTF-8", "DEU"}, LanguageCase{"", "de", "DEU"},
                                         LanguageCase{"", "pt_BR.UTF-8", "ENG"}, LanguageCase{"", "", "ENG"},
                                         LanguageCase{"", "C", "ENG"}, LanguageCase{"", "es_ES@euro", "SPA"},
                                         LanguageCase{"", "fr_CA", "FRA"}, LanguageCase{"", "it_IT", "ITA"},
                                         LanguageCase{"", "ja_JP.eucJP", "JPN"},
                                         LanguageCase{"FRA", "de_DE.UTF-8", "FRA"}));

TEST(ApplicationEntry, RunsInitTheLoopAndExitInOrder) {
    std::vector<std::string> log;
    RecordingModule module(log, true);
    ASSERT_EQ(currentModule(), &module);
    const char* argv[] = {"lumo-updater", "--simulate"};
    EXPECT_EQ(runApplicationEntry(2, argv), 0);
    // After a good start the one shutdown comes from releaseApplication inside exit, not from the
    // entry itself.
    EXPECT_EQ(log,
              (std::vector<std::string>{"init", "start with module", "run", "exit started", "shutdown", "deleted"}));
    EXPECT_EQ(std::vector<std::string>(commandLineArguments().begin(), commandLineArguments().end()),
              (std::vector<std::string>{"lumo-updater", "--simulate"}));
    // The flag outlives the application, which exit has already deleted.
    EXPECT_TRUE(module.applicationStarted());
}

TEST(ApplicationEntry, AFailedStartSkipsTheLoop) {
    std::vector<std::string> log;
    RecordingModule module(log, false);
    const char* argv[] = {"lumo-updater"};
    runApplicationEntry(1, argv);
    // The first shutdown answers the failed start and comes before exit; the second comes from
    // releaseApplication inside exit. An application's shutdown must therefore bear being called
    // twice.
    EXPECT_EQ(log, (std::vector<std::string>{"init", "start with module", "shutdown", "exit not started", "shutdown",
                                             "deleted"}));
    EXPECT_FALSE(module.applicationStarted());
}

TEST(ApplicationEntry, StoresTheLanguageCodeCutToFifteenCharacters) {
    std::vector<std::string> log;
    RecordingModule module(log, false);
    module.locale = "ABCDEFGHIJKLMNOPQRST";
    const char* argv[] = {"lumo-updater"};
    runApplicationEntry(1, argv);
    // The twenty letters are cut after O, the fifteenth. The application refuses to start here, so
    // the code is stored even when the loop is not reached.
    EXPECT_EQ(GP::ApplicationIdentity::languageCode(), "ABCDEFGHIJKLMNO");
}

TEST(AppModule, FirstModuleIsCurrentAndOwnsOneApplication) {
    std::vector<std::string> log;
    {
        RecordingModule first(log, true);
        RecordingModule second(log, true);
        EXPECT_EQ(currentModule(), &first);
        EXPECT_EQ(currentApplication(), nullptr);
        ASSERT_TRUE(first.init());
        EXPECT_EQ(currentApplication(), first.application());
        // Drops the entry that init wrote, so the list below starts with the refused application.
        log.clear();
        EXPECT_FALSE(first.attachApplication(std::make_unique<RecordingApplication>(log, true)))
            << "a module owns one application";
    }
    EXPECT_EQ(log, (std::vector<std::string>{"deleted", "shutdown", "deleted"}))
        << "the refused application goes at once; the owned one is shut down and deleted with its module";
    EXPECT_EQ(currentModule(), nullptr);
}

struct VersionCase {
    const GP::ResourceModule* resources;
    const char* text;
    bool found;
};

class VersionText : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionText, ComesFromTheModulesVersionBlock) {
    std::vector<std::string> log;
    RecordingModule module(log, true, *GetParam().resources);
    // The leading v shows that versionString appends: kResources gives v3.17.0. On failure the
    // placeholder is appended too, and the return value tells the cases apart.
    std::string text = "v";
    EXPECT_EQ(versionString(text), GetParam().found);
    EXPECT_EQ(text, std::string("v") + GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Blocks, VersionText,
                         testing::Values(VersionCase{&kResources, "3.17.0", true},
                                         VersionCase{&kOtherResources, "?.??.???", false},
                                         VersionCase{&kNoResources, "?.??.???", false}));

TEST(VersionString, WithoutAModuleIsUnknown) {
    std::string text;
    EXPECT_FALSE(versionString(text));
    EXPECT_EQ(text, "?.??.???");
}

}  // namespace
}  // namespace Orv::UIA
