// Stylesheet parsing and style resolution speed.
//
// Parsing is measured against a plain scan of the same bytes that counts lines, on the
// application's stylesheet and on synthetic stylesheets of 1 MB and 4 MB; growth from 1 MB to
// 4 MB shows whether parsing stays linear. Resolution is one property lookup for a widget whose
// cached candidates are warm. The ratios are printed after the runs.

#include "bench/common/CpuTimeCollector.h"
#include "gp/resources/ResourceModule.h"
#include "gp/storage/MemoryStorage.h"
#include "resources/ProgramResources.h"
#include "wisp/style/IStyleNode.h"
#include "wisp/style/StyleParser2.h"
#include "wisp/style/StyleSheet.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <malloc.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace Orv;

std::string appStylesheet() {
    const GP::ResourceEntry* entry = programResources().find("STYLESHEET", "FirmwareUpdaterStyles.txt");
    return entry ? std::string(reinterpret_cast<const char*>(entry->data), entry->size) : std::string();
}

// Rules in the style of a skin: descendant and child selectors, states, attributes, constants,
// colours, urls, comments.
std::string syntheticStylesheet(size_t bytes) {
    std::string text = "@define $accent rgba(16, 35, 49, 230);\n@define $size 12;\n";
    for (size_t i = 0; text.size() < bytes; ++i) {
        text += fmt::format(
            "/* panel {0} */\n"
            "Bar#Panel{1} Label.Value{2}, Bar.Design :: Button#Action{1}:over {{\n"
            "    image: url(\"button_{2}.png\");\n"
            "    animations: 7; fixed: 6px; margin-left: -1px;\n"
            "    foreground-color: $accent; background-color: #F2F2F2;\n"
            "    font-name: url(\"tessel.ttf\"); font-size: $size; width: 10.5px;\n"
            "}}\n"
            "Label#Status{1}[ state=success ] {{ animation-index: 1; horizontal-alignment: center; }}\n",
            i, i % 500, i % 37);
    }
    return text;
}

size_t scanLines(const std::string& text) {
    size_t lines = 1;
    for (char c : text) {
        lines += c == '\n';
    }
    return lines;
}

void parse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        GP::MemoryStorage storage;
        storage.openBorrowed(text.data(), static_cast<uint32_t>(text.size()));
        GP::Stream stream(&storage);
        Wisp::StyleParser2 parser;
        benchmark::DoNotOptimize(parser.processStream(stream, "bench.txt"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void scan(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(scanLines(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

const std::string& texts(int which) {
    static const std::string app = appStylesheet();
    static const std::string oneMegabyte = syntheticStylesheet(1u << 20);
    static const std::string fourMegabytes = syntheticStylesheet(4u << 20);
    return which == 0 ? app : which == 1 ? oneMegabyte : fourMegabytes;
}

void BM_ScanApp(benchmark::State& state) { scan(state, texts(0)); }
void BM_ParseApp(benchmark::State& state) { parse(state, texts(0)); }
void BM_Scan1MB(benchmark::State& state) { scan(state, texts(1)); }
void BM_Parse1MB(benchmark::State& state) { parse(state, texts(1)); }
void BM_Scan4MB(benchmark::State& state) { scan(state, texts(2)); }
void BM_Parse4MB(benchmark::State& state) { parse(state, texts(2)); }

BENCHMARK(BM_ScanApp);
BENCHMARK(BM_ParseApp);
BENCHMARK(BM_Scan1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan4MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse4MB)->Unit(benchmark::kMillisecond);

// A button three levels deep in the wizard, hovered, with the focus attribute set.
class Node : public Wisp::IStyleNode {
public:
    Node(const char* type, const char* element, const Node* parent)
        : m_type(type), m_element(element), m_parent(parent) {}
    GP::InternedName typeName() const override { return m_type; }
    GP::InternedName styleName() const override { return {}; }
    GP::InternedName elementName() const override { return m_element; }
    const IStyleNode* styleParent() const override { return m_parent; }
    const IStyleNode* styleRoot() const override { return m_parent ? m_parent->styleRoot() : this; }
    const std::string* attribute(GP::InternedName name) const override {
        auto found = attributes.find(name);
        return found == attributes.end() ? nullptr : &found->second;
    }
    uint32_t styleStates() const override { return states; }

    std::map<GP::InternedName, std::string> attributes;
    uint32_t states = 0x9;  // enabled, hovered

private:
    GP::InternedName m_type, m_element;
    const Node* m_parent;
};

void BM_ResolveWarm(benchmark::State& state) {
    Wisp::StyleSheet sheet(nullptr);
    GP::MemoryStorage storage;
    const std::string& text = texts(0);
    storage.openBorrowed(text.data(), static_cast<uint32_t>(text.size()));
    GP::Stream stream(&storage);
    sheet.loadFromStream(stream, "FirmwareUpdaterStyles.txt");

    Node root("Bar", "FirmwareUpdaterMainWidget", nullptr);
    Node body("Bar", "FirmwareUpdaterBodyPanel", &root);
    Node panel("Bar", "FirmwareUpdaterButtonPanel", &body);
    Node button("Button", "FirmwareUpdaterButtonAction", &panel);
    button.attributes[GP::InternedName("hasFocus")] = "true";
    const GP::InternedName property("animation-index");
    if (!sheet.lookup(button, property)) {
        state.SkipWithError("the button's frame did not resolve");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(sheet.lookup(button, property));
    }
}
BENCHMARK(BM_ResolveWarm);

}  // namespace

int main(int argc, char** argv) {
    // Each parse iteration frees tens of megabytes at its end. Left to itself, the C library hands
    // that memory back to the kernel and the next iteration faults every page in again, which
    // measures the kernel rather than the parser (and grows faster than the input). A program
    // parses its stylesheet once, so the benchmark keeps freed memory in the process.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    Orv::Bench::CpuTimeCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    auto ratio = [&](const char* a, const char* b) { return t.count(a) && t.count(b) && t[b] > 0 ? t[a] / t[b] : 0.0; };
    std::printf("\nparse / line scan, application stylesheet: %.1f (goal: at most 40)\n",
                ratio("BM_ParseApp", "BM_ScanApp"));
    std::printf("parse / line scan, 1 MB: %.1f (goal: at most 40)\n", ratio("BM_Parse1MB", "BM_Scan1MB"));
    std::printf("parse / line scan, 4 MB: %.1f (goal: at most 40)\n", ratio("BM_Parse4MB", "BM_Scan4MB"));
    std::printf("parse 4 MB / parse 1 MB: %.2f (goal: at most 4.4)\n", ratio("BM_Parse4MB", "BM_Parse1MB"));
    if (t.count("BM_ResolveWarm")) {
        std::printf("warm lookup: %.0f ns (goal: under 200 ns)\n", t["BM_ResolveWarm"] * 1e9);
    }
    benchmark::Shutdown();
    return 0;
}
