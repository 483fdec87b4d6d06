// Entry point of the Lumo Updater program.

#include "resources/ProgramResources.h"

#include <cstring>
#include <iostream>

namespace {

constexpr int kExitUsage = 64;

void printUsage(std::ostream& out) {
    out << "Usage: lumo-updater [--version] [--help]\n"
           "Brings the firmware of an Arden Q32 controller up to the revision this program carries.\n";
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << Orv::programResources().versionValue("FileVersion").value_or("?.??.???") << "\n";
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            printUsage(std::cout);
            return 0;
        }
        std::cerr << "lumo-updater: unknown option " << argv[i] << "\n";
        printUsage(std::cerr);
        return kExitUsage;
    }
    printUsage(std::cout);
    return 0;
}
