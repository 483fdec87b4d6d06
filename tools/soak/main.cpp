// lumo-soak: simulated updates in a row, each with a controller drawn from the seed, through the
// upgrade logic and then through the whole program on the off-screen window system. Every run
// must end as its controller's description predicts, within a bound worked out from it, and the
// program's resident memory must stay flat.

#include "gp/common/ProcessMemory.h"
#include "tools/soak/LogicSoakRun.h"
#include "tools/soak/PrivateRuntimeFolder.h"
#include "tools/soak/SoakRun.h"
#include "tools/soak/SoakScenario.h"
#include "tools/soak/SoakWatchdog.h"
#include "tools/soak/WizardSoakRun.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Orv;

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 64;
constexpr int kExitStuck = 70;
constexpr int kMemorySamplePeriod = 50;
// Memory may grow this much over a phase, from its sample after the first period (by then the
// libraries' caches and pools have filled; after the first run in a soak shorter than two
// periods) to its last: more is a leak.
constexpr double kFlatGrowthMb = 4.0;
constexpr double kDefaultTimeScale = 50.0;

constexpr std::string_view kUsage =
    "usage: lumo-soak [--runs N] [--seed S] [--time-scale X] [--phase logic|wizard|both] [--verbose]\n"
    "  Runs N simulated updates (default 200) with controllers drawn from the seed (default: a random\n"
    "  one), first through the upgrade logic, then through the wizard off-screen. The seed is printed\n"
    "  first: the same seed gives the same controllers again. Exit 0 when every run ended as\n"
    "  predicted and memory stayed flat, 1 when not, 70 when a run got stuck.\n";

struct Options {
    int runs = 200;
    uint64_t seed = 0;
    double timeScale = kDefaultTimeScale;
    bool logic = true;
    bool wizard = true;
    bool verbose = false;
};

template <class T>
bool parseNumber(std::string_view text, T& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    options.seed = std::random_device{}();
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const std::string_view value = i + 1 < argc ? argv[i + 1] : "";
        bool ok = true;
        if (option == "--runs") {
            ok = parseNumber(value, options.runs) && options.runs > 0;
        } else if (option == "--seed") {
            ok = parseNumber(value, options.seed);
        } else if (option == "--time-scale") {
            ok = parseNumber(value, options.timeScale) && options.timeScale >= 1;
        } else if (option == "--phase") {
            ok = value == "logic" || value == "wizard" || value == "both";
            options.logic = value != "wizard";
            options.wizard = value != "logic";
        } else if (option == "--verbose") {
            options.verbose = true;
            continue;
        } else {
            ok = false;
        }
        if (!ok) {
            std::cerr << "lumo-soak: bad option " << option << " " << value << "\n" << kUsage;
            return std::nullopt;
        }
        ++i;
    }
    return options;
}

double megabytes(std::optional<uint64_t> bytes) { return static_cast<double>(bytes.value_or(0)) / (1024.0 * 1024.0); }

struct MemorySample {
    int runs;  // done before the sample
    double residentMb;
    double heapMb;  // sanitizer builds only
};

// Resident memory is what the machine gives the program; under a sanitizer it grows by the
// sanitizer's quarantine of freed blocks for hundreds of megabytes, so there the heap in use is
// what must stay flat.
double judgedMb(const MemorySample& sample) {
    return GP::allocatorQuarantinesFreedMemory() ? sample.heapMb : sample.residentMb;
}
const char* judgedName() { return GP::allocatorQuarantinesFreedMemory() ? "heap in use" : "resident memory"; }

// One phase: every run of the seed's sequence through one way into the program.
struct PhaseResult {
    int failed = 0;
    std::vector<MemorySample> memory;
    std::map<std::string, int> faultsStruck;
};

void sampleMemory(PhaseResult& phase, int runs) {
    phase.memory.push_back({runs, megabytes(GP::residentSetBytes()), megabytes(GP::heapBytesInUse())});
}

PhaseResult runPhase(const char* name, void (*way)(Soak::SoakRun&), GP::Clock::Duration Soak::SoakScenario::*bound,
                     const Options& options, Soak::SoakWatchdog& watchdog) {
    PhaseResult phase;
    std::mt19937_64 random(options.seed);
    for (int run = 0; run < options.runs; ++run) {
        if (run % kMemorySamplePeriod == 0 || run == 1) sampleMemory(phase, run);
        const Soak::SoakScenario scenario = Soak::SoakScenario::draw(random);
        bool passed = false;
        {
            Soak::SoakRun soakRun(name, run, scenario, options.timeScale, watchdog, std::cout, scenario.*bound);
            way(soakRun);
            passed = soakRun.finish();
        }
        if (!passed) ++phase.failed;
        if (scenario.faultStrikes) ++phase.faultsStruck[scenario.faultName.substr(0, scenario.faultName.find('@'))];
        if (options.verbose) {
            std::cout << name << " run " << run << (passed ? " ok" : " FAILED") << ": " << scenario.description << "\n";
        }
    }
    sampleMemory(phase, options.runs);
    std::cout << std::fixed << std::setprecision(1) << name << ": " << options.runs << " runs, " << phase.failed
              << " failed\n"
              << name << ": resident memory" << (GP::allocatorQuarantinesFreedMemory() ? " / heap in use" : "")
              << ", after N runs:";
    for (const MemorySample& sample : phase.memory) {
        std::cout << " " << sample.runs << ": " << sample.residentMb;
        if (GP::allocatorQuarantinesFreedMemory()) std::cout << "/" << sample.heapMb;
        std::cout << " MB";
    }
    std::cout << "\n" << name << ": faults that struck:";
    for (const auto& [fault, count] : phase.faultsStruck) std::cout << " " << fault << " " << count;
    std::cout << std::endl;
    return phase;
}

bool memoryStayedFlat(const char* name, const PhaseResult& phase) {
    auto settled = std::find_if(phase.memory.begin(), phase.memory.end(),
                                [](const MemorySample& s) { return s.runs == kMemorySamplePeriod; });
    if (settled == phase.memory.end() || settled + 1 == phase.memory.end()) {
        settled =
            std::find_if(phase.memory.begin(), phase.memory.end(), [](const MemorySample& s) { return s.runs == 1; });
    }
    if (settled == phase.memory.end()) return true;  // a single run has nothing to compare
    const double growth = judgedMb(phase.memory.back()) - judgedMb(*settled);
    if (growth <= kFlatGrowthMb) return true;
    std::cout << name << ": " << judgedName() << " grew by " << growth << " MB after run " << settled->runs
              << ", more than " << kFlatGrowthMb << " MB\n";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> options = parse(argc, argv);
    if (!options) return kExitUsage;
    std::cout << "lumo-soak: seed " << options->seed << ", " << options->runs << " runs, time scale "
              << options->timeScale << std::endl;
    Soak::PrivateRuntimeFolder runtimeFolder;
    if (!runtimeFolder.made()) {
        std::cerr << "lumo-soak: cannot make a private scope for its running instance\n";
        return kExitFailed;
    }
    Soak::SoakWatchdog watchdog(kExitStuck);
    bool passed = true;
    if (options->logic) {
        PhaseResult logic =
            runPhase("logic", &Soak::runThroughLogic, &Soak::SoakScenario::logicBound, *options, watchdog);
        passed = logic.failed == 0 && memoryStayedFlat("logic", logic) && passed;
    }
    if (options->wizard) {
        PhaseResult wizard =
            runPhase("wizard", &Soak::runThroughWizard, &Soak::SoakScenario::wizardBound, *options, watchdog);
        passed = wizard.failed == 0 && memoryStayedFlat("wizard", wizard) && passed;
    }
    std::cout << "lumo-soak: " << (passed ? "passed" : "FAILED") << " (seed " << options->seed << ")" << std::endl;
    return passed ? 0 : kExitFailed;
}
