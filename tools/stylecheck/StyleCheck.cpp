// wisp-stylecheck: checks stylesheets the way the program loads them, for skin authors.
//
//   wisp-stylecheck [--dump] FILE...
//
// Every error line is printed as the program's error listeners receive it. The exit status is 1
// when any stylesheet error was found or a file could not be read, else 0. With --dump, every
// rule is also printed with its selectors, their specificity and its declarations.

#include "resources/ProgramResources.h"
#include "tools/stylecheck/StyleDump.h"
#include "wisp/resources/ManagerContainer.h"
#include "wisp/style/ManagerStyleResources.h"
#include "wisp/style/StyleErrorListeners.h"
#include "wisp/style/StyleParser2.h"
#include "wisp/style/StyleSheet.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

int usage() {
    std::cerr << "usage: wisp-stylecheck [--dump] FILE...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace Orv;
    bool dump = false;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--dump") {
            dump = true;
        } else if (argument == "--help" || argument == "-h") {
            return usage();
        } else {
            files.emplace_back(argument);
        }
    }
    if (files.empty()) {
        return usage();
    }

    // Imports are resolved as in the program: as a path, then as a built-in stylesheet, then
    // beside the importing file.
    Wisp::ManagerContainer manager(programResources(), {});
    Wisp::ManagerStyleResources resources(manager);
    Wisp::StyleSheet sheet(&resources);
    Wisp::ScopedStyleErrorListener printer([](const std::string& line) { std::cout << line << '\n'; });

    bool failed = false;
    Tools::StyleDump dumper(std::cout);
    for (const std::filesystem::path& file : files) {
        Wisp::StyleParser2 parser(&sheet);
        if (!parser.processFile(file)) {
            if (parser.errorCount() == 0) {
                std::cout << "wisp-stylecheck: cannot read " << file.string() << '\n';
            }
            failed = true;
            continue;
        }
        failed = failed || parser.errorCount() > 0;
        if (dump) {
            for (const Wisp::StyleBlock& block : parser.blocks()) {
                dumper.write(block);
            }
        }
    }
    return failed ? 1 : 0;
}
