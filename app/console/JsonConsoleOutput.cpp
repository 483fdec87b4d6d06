#include "app/console/JsonConsoleOutput.h"

#include "app/logic/RevisionText.h"

#include <fmt/format.h>

namespace Orv {

JsonConsoleOutput::JsonConsoleOutput(std::ostream& out) : m_out(out) {}

std::string JsonConsoleOutput::quoted(std::string_view text) {
    std::string result = "\"";
    for (char c : text) {
        switch (c) {
        case '"': result += "\\\""; break;
        case '\\': result += "\\\\"; break;
        case '\n': result += "\\n"; break;
        case '\r': result += "\\r"; break;
        case '\t': result += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                result += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
            } else {
                result += c;
            }
        }
    }
    return result + "\"";
}

void JsonConsoleOutput::line(const std::string& object) { m_out << object << '\n' << std::flush; }

void JsonConsoleOutput::found(const Keel2::USBDeviceInfo& info, const std::string& installed, const std::string& newest,
                              bool updateAvailable) {
    line(fmt::format(R"({{"event":"found","vendorId":{},"productId":{},"manufacturer":{},"product":{},"serial":{},)"
                     R"("installed":{},"newest":{},"updateAvailable":{}}})",
                     info.vendorId, info.productId, quoted(info.manufacturer), quoted(info.product),
                     quoted(info.serialNumber), quoted(installed), quoted(newest), updateAvailable));
}

void JsonConsoleOutput::controllers(const std::vector<LumoUpdaterUpgradeLogic::tFoundController>& found) {
    std::string list;
    for (const auto& controller : found) {
        if (!list.empty()) list += ',';
        list += fmt::format(R"({{"serial":{},"productId":{},"installed":{}}})", quoted(controller.info.serialNumber),
                            controller.info.productId, quoted(RevisionText::format(controller.info.revision)));
    }
    line(R"({"event":"controllers","controllers":[)" + list + "]}");
}

void JsonConsoleOutput::state(std::string_view name) {
    line(fmt::format(R"({{"event":"state","state":{}}})", quoted(name)));
}

void JsonConsoleOutput::message(eTone tone, const std::string& text) {
    const char* toneName = tone == eTone::eOk ? "ok" : tone == eTone::eError ? "error" : "info";
    line(fmt::format(R"({{"event":"message","tone":"{}","text":{}}})", toneName, quoted(text)));
}

void JsonConsoleOutput::progress(uint32_t sent, uint32_t total) {
    if (total == 0) return;
    int percent = static_cast<int>(uint64_t{sent} * 100 / total);
    if (percent == m_lastPercent) return;
    m_lastPercent = percent;
    line(fmt::format(R"({{"event":"progress","sent":{},"total":{},"percent":{}}})", sent, total, percent));
}

void JsonConsoleOutput::question(const std::string& text, std::string_view choices) {
    line(fmt::format(R"({{"event":"question","text":{},"choices":{}}})", quoted(text), quoted(choices)));
}

void JsonConsoleOutput::result(int exitCode, int32_t updateResult) {
    line(fmt::format(R"({{"event":"result","code":{},"exit":{}}})", updateResult, exitCode));
}

}  // namespace Orv
