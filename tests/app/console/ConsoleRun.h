/*
 * Runs the console updater inside the test process against simulated controllers and returns its
 * exit code with everything it printed. A test fills the scripted input, then calls run() or
 * runAll(); both pass a callback to runWith(), which parses the descriptions, sets up the
 * simulation, builds the logic and lets the callback drive the console. The simulation stays after
 * the run so that request logs can be read, until the next run replaces it or TearDown() drops it.
 */
#pragma once

#include "app/console/AllControllersUpdater.h"
#include "app/console/ConsoleUpdater.h"
#include "app/console/IConsoleInput.h"
#include "app/console/IConsoleOutput.h"
#include "app/console/JsonConsoleOutput.h"
#include "app/console/SimulatedControllers.h"
#include "app/console/TextConsoleOutput.h"
#include "app/logic/LumoUpdaterUpgradeLogic.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Orv::Testing {

// Answers from a script, as a user at a terminal would give them, or none at all.
class ScriptedInput : public IConsoleInput {
public:
    bool interactive = false;
    std::deque<bool> answers;             // for yes/no questions and for retry (true = retry)
    int interruptAfterTicks = -1;         // Ctrl-C once this many progress ticks have passed
    std::function<bool()> interruptWhen;  // or Ctrl-C once this holds
    int questionsAsked = 0;

    bool isInteractive() const override { return interactive; }
    bool readYesNo(bool defaultAnswer) override { return next(defaultAnswer); }
    bool readRetry() override { return next(false); }
    void watchInterrupts(bool) override {}
    // interruptWhen fires once, since m_interrupted latches. Otherwise the tick count decides:
    // m_ticks is compared before it is raised, so interruptAfterTicks = 2 answers false to the
    // first two calls, true to the third and false again after that. A negative value counts
    // nothing.
    bool takeInterrupt() override {
        if (interruptWhen && !m_interrupted && interruptWhen()) return m_interrupted = true;
        return interruptAfterTicks >= 0 && m_ticks++ == interruptAfterTicks;
    }

private:
    // A question counts even when the script has run out; the fallback then answers it, which is
    // the caller's own default for yes/no and "no" for a retry.
    bool next(bool fallback) {
        ++questionsAsked;
        if (answers.empty()) return fallback;
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    int m_ticks = 0;
    bool m_interrupted = false;
};

struct ConsoleRun {
    int exitCode;
    std::string output;
};

class ConsoleUpdaterTest : public testing::Test {
protected:
    static constexpr double kTimeScale = 200;

    // One console run against the simulated controllers of the `--simulate` descriptions.
    ConsoleRun run(const std::vector<std::string>& descriptions, bool yes, std::optional<std::string> serial = {},
                   bool json = false) {
        return runWith(descriptions, json, [&](LumoUpdaterUpgradeLogic& logic, IConsoleOutput& output) {
            ConsoleUpdater::tOptions options;
            options.yes = yes;
            options.serial = serial;
            return ConsoleUpdater(logic, m_input, output, options).run();
        });
    }

    // `--all`: every controller plugged in.
    ConsoleRun runAll(const std::vector<std::string>& descriptions, bool yes, bool json = false) {
        return runWith(descriptions, json, [&](LumoUpdaterUpgradeLogic& logic, IConsoleOutput& output) {
            return AllControllersUpdater(logic, m_input, output, yes).run();
        });
    }

    ConsoleRun runWith(const std::vector<std::string>& descriptions, bool json,
                       const std::function<int(LumoUpdaterUpgradeLogic&, IConsoleOutput&)>& console) {
        std::vector<Keel2::SimDeviceConfig> configs;
        for (const std::string& description : descriptions) {
            std::string error;
            auto config = Keel2::SimDeviceConfig::parse(description, error);
            // A malformed description fails the test but still takes its place with a default
            // configuration, so the later controllers keep their port numbers.
            EXPECT_TRUE(config) << error;
            configs.push_back(config.value_or(Keel2::SimDeviceConfig{}));
        }
        m_simulation.emplace(configs, m_timeScale);
        std::ostringstream out;
        TextConsoleOutput text(out, false);
        JsonConsoleOutput jsonOutput(out);
        int exitCode = 0;
        {
            // The logic is gone before the output is read, and m_logic is cleared before that, so
            // interruptWhen never sees a dangling pointer.
            LumoUpdaterUpgradeLogic logic;
            m_logic = &logic;
            exitCode = console(logic, json ? static_cast<IConsoleOutput&>(jsonOutput) : text);
            m_logic = nullptr;
        }
        return {exitCode, out.str()};
    }

    // Ports count the descriptions of the latest run from 0; at() throws for one beyond them. Read
    // the log before the next run, which replaces the simulation.
    const Keel2::SimRequestLog& logOf(size_t port) { return m_simulation->bus().controllers().at(port)->requestLog(); }

    void TearDown() override { m_simulation.reset(); }

    ScriptedInput m_input;
    double m_timeScale = kTimeScale;
    std::optional<SimulatedControllers> m_simulation;
    LumoUpdaterUpgradeLogic* m_logic = nullptr;  // the logic of the run under way
};

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace Orv::Testing
