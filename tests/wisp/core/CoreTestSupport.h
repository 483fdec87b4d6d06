/*
 * Gives the widget tests a probe widget and a fixture with a resource manager. The probe paints
 * one colour and keeps the mouse codes, keys and timer firings it receives, and probes given the
 * same log record their paints there in order. The fixture's SetUp creates the manager that
 * loadStyle writes to, so an overriding SetUp must call it first.
 */
#pragma once

#include "resources/ProgramResources.h"
#include "wisp/core/Pane.h"
#include "wisp/core/WidgetTemplate.h"
#include "wisp/draw/PaintContext.h"
#include "wisp/resources/ManagerContainer.h"
#include "wisp/style/StyleSheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orv::Wisp::Testing {

// A widget that fills itself with one colour and records what reaches it.
class ProbeWidget : public WidgetTemplate<ProbeWidget> {
public:
    explicit ProbeWidget(uint32_t colour = 0, std::vector<std::string>* log = nullptr, std::string name = {})
        : m_log(log), m_name(std::move(name)) {
        // The painter gets the widget as an argument and captures only the colour, by value.
        setPainter([colour](ProbeWidget& self, PaintContext& context) {
            context.fillAndFrame(self.localRect(), colour, 0);
            self.record("paint");
        });
    }

    GP::InternedName typeName() const override {
        static const GP::InternedName kType("Probe");
        return kType;
    }
    void handleMouse(uint32_t code, const UIA::MouseEventData& data) override {
        mouse.push_back(code);
        lastMouse = data;
    }
    bool handleKey(uint32_t code, const UIA::tKeyEventData& data) override {
        keys.push_back(data.keyWord);
        (void)code;
        // The key is recorded even when refused, so a test can see who was asked.
        return takesKeys;
    }
    void onTimer() override {
        ++timerFirings;
        // Runs after the firing is counted and may tick the pane again from inside the handler.
        if (whileTimer) {
            whileTimer();
        }
    }
    void record(const std::string& what) {
        if (m_log) {
            m_log->push_back(m_name + ":" + what);
        }
    }

    std::vector<uint32_t> mouse;
    UIA::MouseEventData lastMouse;
    std::vector<uint32_t> keys;
    bool takesKeys = false;
    int timerFirings = 0;
    std::function<void()> whileTimer;

private:
    // Not owned and may be null; otherwise it must outlive the widget.
    std::vector<std::string>* m_log;
    std::string m_name;
};

// The process's resource manager over the program's resources, with the test's stylesheet text.
class StyledFixture : public testing::Test {
protected:
    void loadStyle(const std::string& text) {
        ASSERT_TRUE(ManagerContainer::instance().styleManager().styleSheet().loadFromString(text.c_str()));
    }
    void SetUp() override { ManagerContainer::createInstance(programResources()); }
};

}  // namespace Orv::Wisp::Testing
