/*
 * Turns each report into one JSON object whose "event" key names its kind, and sends it through
 * line, the one place that writes to the stream. Text goes through quotedForJson, which supplies
 * the quotes itself, so those placeholders stand bare in the templates. The only state is the last
 * percentage reported, which progress uses to drop repeats and controllerTurn resets.
 */
#include "app/console/JsonConsoleOutput.h"

#include "app/console/ControlCharacters.h"

#include "app/logic/RevisionText.h"

#include <fmt/format.h>

namespace Orv {

JsonConsoleOutput::JsonConsoleOutput(std::ostream& out) : m_out(out) {}

// The flush hands each event to a reading program at once, even when the stream is a pipe that
// would otherwise buffer it.
void JsonConsoleOutput::line(const std::string& object) { m_out << object << '\n' << std::flush; }

void JsonConsoleOutput::found(const Keel2::USBDeviceInfo& info, const std::string& installed, const std::string& newest,
                              bool updateAvailable) {
    // Doubled braces are literal braces to fmt, single ones are placeholders. The bool is
    // formatted as true or false, which is already valid JSON.
    line(fmt::format(R"({{"event":"found","vendorId":{},"productId":{},"manufacturer":{},"product":{},"serial":{},)"
                     R"("installed":{},"newest":{},"updateAvailable":{}}})",
                     info.vendorId, info.productId, ControlCharacters::quotedForJson(info.manufacturer),
                     ControlCharacters::quotedForJson(info.product),
                     ControlCharacters::quotedForJson(info.serialNumber), ControlCharacters::quotedForJson(installed),
                     ControlCharacters::quotedForJson(newest), updateAvailable));
}

void JsonConsoleOutput::controllers(const std::vector<LumoUpdaterUpgradeLogic::tFoundController>& found) {
    std::string list;
    for (const auto& controller : found) {
        // A comma goes before each element but the first, so no trailing comma can arise and an
        // empty vector gives "[]".
        if (!list.empty()) list += ',';
        list += fmt::format(R"({{"serial":{},"productId":{},"installed":{}}})",
                            ControlCharacters::quotedForJson(controller.info.serialNumber), controller.info.productId,
                            ControlCharacters::quotedForJson(RevisionText::format(controller.info.revision)));
    }
    // Joined with plain + and not passed through fmt, so the braces here are single.
    line(R"({"event":"controllers","controllers":[)" + list + "]}");
}

void JsonConsoleOutput::state(std::string_view name) {
    line(fmt::format(R"({{"event":"state","state":{}}})", ControlCharacters::quotedForJson(name)));
}

void JsonConsoleOutput::message(eTone tone, const std::string& text) {
    // The tone comes from this fixed set of words, so the template can quote it directly without
    // escaping.
    const char* toneName = tone == eTone::eOk ? "ok" : tone == eTone::eError ? "error" : "info";
    line(fmt::format(R"({{"event":"message","tone":"{}","text":{}}})", toneName,
                     ControlCharacters::quotedForJson(text)));
}

void JsonConsoleOutput::progress(uint32_t sent, uint32_t total) {
    // An unknown size gives no event, and the division below needs a total other than zero.
    if (total == 0) return;
    // The product is taken in 64 bits, since in 32 bits it would wrap once sent passes 42,949,672.
    // The division rounds down: 1999 of 2000 bytes is still 99, and 100 appears only when
    // everything is sent.
    int percent = static_cast<int>(uint64_t{sent} * 100 / total);
    if (percent == m_lastPercent) return;
    m_lastPercent = percent;
    line(fmt::format(R"({{"event":"progress","sent":{},"total":{},"percent":{}}})", sent, total, percent));
}

void JsonConsoleOutput::question(const std::string& text, std::string_view choices) {
    line(fmt::format(R"({{"event":"question","text":{},"choices":{}}})", ControlCharacters::quotedForJson(text),
                     ControlCharacters::quotedForJson(choices)));
}

void JsonConsoleOutput::result(int exitCode, int32_t updateResult) {
    // "code" carries the update's result and "exit" the exit code, the reverse of the parameter
    // order.
    line(fmt::format(R"({{"event":"result","code":{},"exit":{}}})", updateResult, exitCode));
}

void JsonConsoleOutput::controllerTurn(size_t number, size_t count, const Keel2::USBDeviceInfo& info) {
    // Back to the starting value, which no percentage equals. Otherwise a first report that
    // matches the previous controller's last one would be dropped.
    m_lastPercent = -1;
    line(fmt::format(R"({{"event":"controller","number":{},"count":{},"serial":{}}})", number, count,
                     ControlCharacters::quotedForJson(info.serialNumber)));
}

void JsonConsoleOutput::summary(const std::vector<tControllerOutcome>& outcomes, int exitCode) {
    std::string list;
    for (const tControllerOutcome& outcome : outcomes) {
        if (!list.empty()) list += ',';
        list += fmt::format(R"({{"serial":{},"exit":{}}})", ControlCharacters::quotedForJson(outcome.serial),
                            outcome.exitCode);
    }
    line(fmt::format(R"({{"event":"summary","controllers":[{}],"exit":{}}})", list, exitCode));
}

}  // namespace Orv
