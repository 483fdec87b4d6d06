// A tree shaped like the update wizard (about 40 widgets in a 627 x 335 window) on a bare pane:
// an update pass with a full repaint, and one tick in which one label changes an attribute, each
// against a memcpy of the 627 x 335 frame. The ratios are printed after the runs.
#include "bench/common/CpuTimeCollector.h"
#include "resources/ProgramResources.h"
#include "wisp/core/Pane.h"
#include "wisp/draw/BackgroundDrawingCanvas.h"
#include "wisp/resources/ManagerContainer.h"
#include "wisp/style/StyleSheet.h"
#include "wisp/widgets/Bar.h"
#include "wisp/widgets/Button.h"
#include "wisp/widgets/Label.h"
#include "wisp/widgets/MultilineLabel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace Orv::Wisp {
namespace {

using GP::InternedName;

// Sizes the pane, the canvas and the reference copy alike, so the ratios compare equal areas: 627
// x 335 = 210,045 pixels, or 840,180 bytes per memcpy at four bytes a pixel.
constexpr GP::Size kFrame{627, 335};

// The selectors must match the style names passed to setup in WizardTree. The state=on rule gives
// BM_OneWidgetTick something to repaint: "on" brings in a background that no rule here gives for
// "off".
constexpr const char* kStyle = R"(
Bar.column { background-color: #F4F4F4; spacing: 4; margin: 8; }
Bar.row { spacing: 6; height: 30; background-color: #E0E0E0; }
Bar.title { height: 40; background-color: #202020; }
Label.text { width: 90; foreground-color: #202020; }
Label.text[state=on] { background-color: #80C080; }
Button.button { width: 80; background-color: #C0C0C0; background-border-color: #404040; foreground-color: #000000; }
MultilineLabel.message { height: 60; foreground-color: #202020; }
)";

// The wizard's shape: a title, a message, four rows of labels and a row of buttons.
class WizardTree {
public:
    // The managers and the style sheet come first, so the rules are loaded before any widget's
    // setup names a style. Each child is added to its parent before its own setup runs, also in
    // addBar and addLabel.
    WizardTree() {
        ManagerContainer::createInstance(programResources());
        ManagerContainer::instance().styleManager().styleSheet().loadFromString(kStyle);
        pane.setSize(kFrame.width, kFrame.height);
        auto column = std::make_shared<Bar>();
        column->setup(Bar::eTopToBottom, InternedName("column"));
        pane.setRoot(column, InternedName("Wizard"));

        auto title = addBar(*column, "Title", "title");
        addLabel(*title, "Lumo Updater");
        auto message = std::make_shared<MultilineLabel>();
        column->addChild(InternedName("Message"), message);
        message->setup(
            "The firmware of your controller can be updated. Keep it connected while the update runs; "
            "it restarts when the update is done.",
            InternedName("message"));
        // Stores 24 labels row by row, so a label's index is row * 6 + cell. The title's label is
        // not among them.
        for (int row = 0; row < 4; ++row) {
            auto line = addBar(*column, "Row", "row");
            for (int cell = 0; cell < 6; ++cell) {
                labels.push_back(addLabel(*line, "1.2.3"));
            }
        }
        auto buttons = addBar(*column, "Buttons", "row");
        for (const char* text : {"RESCAN", "UPDATE", "QUIT"}) {
            auto button = std::make_shared<Button>();
            buttons->addChild(InternedName(text), button);
            button->setup(text, InternedName("button"));
        }
        // The first layout and paint happen here, outside the timed loops, so the benchmarks
        // measure repeated passes over a tree that has already been drawn once.
        canvas.resize(kFrame);
        pane.relayout();
        pane.paint(canvas, GP::Region());
    }

    std::shared_ptr<Bar> addBar(Bar& parent, const char* name, const char* style) {
        auto bar = std::make_shared<Bar>();
        parent.addChild(InternedName(name), bar);
        bar->setup(Bar::eLeftToRight, InternedName(style));
        return bar;
    }
    std::shared_ptr<Label> addLabel(Bar& parent, const char* text) {
        auto label = std::make_shared<Label>();
        parent.addChild(InternedName("Cell"), label);
        label->setup(text, InternedName("text"));
        return label;
    }

    Pane pane;
    BackgroundDrawingCanvas canvas;
    std::vector<std::shared_ptr<Label>> labels;
};

// Counts the widget itself plus all its descendants. The constructor adds 36: the column, the
// title bar and its label, the message, four rows with 24 labels, and the button row with three
// buttons. Children that a widget makes for itself would come on top.
size_t countWidgets(const Widget& widget) {
    size_t count = 1;
    for (const std::shared_ptr<Widget>& child : widget.children()) {
        count += countWidgets(*child);
    }
    return count;
}

// Built on the first call and then shared by both widget benchmarks and main, so changes made by
// one run, such as a label's state, are still there in the next. The benchmarks call it before
// their loops to keep construction out of the timing.
WizardTree& tree() {
    static WizardTree wizard;
    return wizard;
}

void BM_FrameCopy(benchmark::State& state) {
    std::vector<uint32_t> from(static_cast<size_t>(kFrame.width) * kFrame.height, 0x12345678);
    std::vector<uint32_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        // Nothing reads the copied frame, so these two calls keep the compiler from dropping the
        // memcpy.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

void BM_UpdateAndFullRepaint(benchmark::State& state) {
    WizardTree& wizard = tree();
    for (auto _ : state) {
        // Without this request a repeated update would find nothing changed in the tree and the
        // layout would not be measured.
        wizard.pane.root()->requestLayout();
        GP::Region dirty;
        wizard.pane.update(dirty);
        // An empty region stands for the whole pane, so the collected dirty region is left unused
        // here.
        wizard.pane.paint(wizard.canvas, GP::Region());
    }
}

void BM_OneWidgetTick(benchmark::State& state) {
    WizardTree& wizard = tree();
    // Index 9 is row 1, cell 3 counted from zero: a label with neighbours on both sides.
    Label& changing = *wizard.labels.at(9);
    bool on = false;
    GP::Rect repainted;
    for (auto _ : state) {
        // Flipping the value makes every iteration a real change; setting the same one again would
        // leave nothing to repaint.
        on = !on;
        changing.setAttribute(InternedName("state"), on ? "on" : "off");
        wizard.pane.tickTimers();
        GP::Region dirty;
        wizard.pane.update(dirty);
        // An empty region must not reach paint, where it would mean a full repaint.
        if (!dirty.isEmpty()) {
            wizard.pane.paint(wizard.canvas, dirty);
        }
        // Keeps the last iteration's bounding box, which the counters set beside the label's own
        // area to show how far the repaint spreads.
        repainted = dirty.bounds();
    }
    state.counters["repainted_px"] = static_cast<double>(repainted.width()) * repainted.height();
    state.counters["widget_px"] = static_cast<double>(changing.width()) * changing.height();
}

BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateAndFullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneWidgetTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Orv::Wisp

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Orv::Bench::CpuTimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto& t = collector.times;
    // The keys are the registered function names, so renaming a benchmark means changing them here
    // too. Times are in seconds: 0.0004 prints as 400.0 us, and against a copy of 0.0001 as 4.0x.
    const double copy = t["BM_FrameCopy"];
    std::printf("widgets in the tree: %zu\n", Orv::Wisp::countWidgets(*Orv::Wisp::tree().pane.root()));
    std::printf("update + full repaint: %.1f us = %.1fx the frame memcpy (goal: under 2 ms)\n",
                t["BM_UpdateAndFullRepaint"] * 1e6, t["BM_UpdateAndFullRepaint"] / copy);
    std::printf("one-widget tick: %.1f us = %.2fx the frame memcpy (goal: under 0.2 ms)\n", t["BM_OneWidgetTick"] * 1e6,
                t["BM_OneWidgetTick"] / copy);
    benchmark::Shutdown();
    return 0;
}
