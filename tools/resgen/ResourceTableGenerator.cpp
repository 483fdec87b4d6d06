// Turns a resource list into a C++ source file holding the program's resource table.
//
//   lumo-resgen LIST BASE_DIR OUTPUT.cpp DEPFILE
//
// Each line of LIST is "TYPE NAME FILE": NAME is a resource name or "#" and a number; FILE is
// relative to BASE_DIR unless absolute. Blank lines and lines starting with "#" are skipped. The
// bytes are pulled into read-only data with the assembler's .incbin, so large pictures and fonts
// cost no compile time; a NUL byte follows each resource so text resources can be read as C text.
// DEPFILE lists every embedded file, so the table is made again when one of them changes.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Resource {
    std::string type;
    std::string name;
    long id = -1;
    std::filesystem::path file;
    std::uintmax_t size = 0;
};

// Text that is safe inside a C string literal and an assembler string.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

bool isPlainText(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') return false;
    }
    return !text.empty();
}

bool parseList(const std::filesystem::path& list, const std::filesystem::path& base, std::vector<Resource>& resources) {
    std::ifstream in(list);
    if (!in) {
        std::cerr << "lumo-resgen: cannot read " << list << "\n";
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream fields(line);
        Resource resource;
        std::string name, file;
        if (!(fields >> resource.type) || resource.type[0] == '#') continue;
        if (!(fields >> name >> file)) {
            std::cerr << list.string() << ":" << lineNumber << ": expected TYPE NAME FILE\n";
            return false;
        }
        if (name[0] == '#') {
            try {
                resource.id = std::stol(name.substr(1));
            } catch (const std::exception&) {
                std::cerr << list.string() << ":" << lineNumber << ": bad resource number " << name << "\n";
                return false;
            }
        } else {
            resource.name = name;
        }
        resource.file = std::filesystem::path(file).is_absolute() ? std::filesystem::path(file) : base / file;
        std::error_code error;
        resource.size = std::filesystem::file_size(resource.file, error);
        if (error || !isPlainText(resource.type) || !isPlainText(resource.file.generic_string())) {
            std::cerr << list.string() << ":" << lineNumber << ": cannot embed " << resource.file << "\n";
            return false;
        }
        resources.push_back(resource);
    }
    return true;
}

std::string tableSource(const std::vector<Resource>& resources) {
    std::ostringstream out;
    out << "// Made by lumo-resgen; do not edit.\n"
        << "#include \"gp/resources/EmbeddedData.h\"\n"
        << "#include \"resources/ProgramResources.h\"\n\n"
        << "asm(LUMO_EMBED_SECTION(\"lumo_resources\")\n";
    for (size_t i = 0; i < resources.size(); ++i) {
        out << "    \".balign 16\\n\" LUMO_EMBED_LABEL(\"lumo_resource_" << i << "\")\n"
            << "    \".incbin \\\"" << resources[i].file.generic_string() << "\\\"\\n.byte 0\\n\"\n";
    }
    out << "    LUMO_EMBED_END);\n\n";
    for (size_t i = 0; i < resources.size(); ++i) {
        out << "extern \"C\" const unsigned char lumo_resource_" << i << "[];\n";
    }
    out << "\nnamespace Orv {\n\nnamespace {\n\nconst GP::ResourceEntry kEntries[] = {\n";
    for (size_t i = 0; i < resources.size(); ++i) {
        const Resource& r = resources[i];
        out << "    {" << quoted(r.type) << ", " << quoted(r.name) << ", "
            << (r.id < 0 ? "GP::ResourceEntry::kNamed" : std::to_string(r.id)) << ", lumo_resource_" << i << ", "
            << r.size << "u},\n";
    }
    if (resources.empty()) out << "    {\"\", \"\", GP::ResourceEntry::kNamed, nullptr, 0u},\n";
    out << "};\n\nconstexpr GP::ResourceModule kModule{std::span(kEntries, " << resources.size()
        << ")};\n\n}  // namespace\n\nconst GP::ResourceModule& programResources() { return kModule; }\n\n"
        << "}  // namespace Orv\n";
    return out.str();
}

// Spaces in a path are escaped, as make and Ninja read depfiles.
std::string depfilePath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: lumo-resgen LIST BASE_DIR OUTPUT.cpp DEPFILE\n";
        return 64;
    }
    std::vector<Resource> resources;
    if (!parseList(argv[1], argv[2], resources)) return 1;
    // Written every time: an embedded file may change without changing the table's text, and the
    // table's object must then be assembled again.
    std::ofstream table(argv[3], std::ios::binary | std::ios::trunc);
    table << tableSource(resources);
    if (!table) {
        std::cerr << "lumo-resgen: cannot write " << argv[3] << "\n";
        return 1;
    }
    std::ofstream depfile(argv[4], std::ios::trunc);
    depfile << depfilePath(argv[3]) << ":";
    for (const Resource& r : resources) depfile << " \\\n  " << depfilePath(r.file.generic_string());
    depfile << "\n";
    return depfile ? 0 : 1;
}
