// winstub_layout LINKED.EXE OUTPUT.EXE SOURCE.CPP FUNCTION: lays the Win32 build of the program
// out for the archive (mksfx/format/program_image.h), checks the result as mksfx checks every
// program image, and writes it as an executable and as a C++ source that defines
// `mksfx::ByteView mksfx::FUNCTION()` with its bytes, for mksfx to carry.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "mksfx/format/program_image.h"
#include "mksfx/format/stub.h"

namespace {

bool ReadWhole(const char* path, mksfx::Bytes* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteWhole(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

std::string Source(const mksfx::Bytes& image, const std::string& function, const char* from) {
    std::ostringstream text;
    text << "// Written by winstub_layout from " << from << ": the program's Win32 build, laid\n"
         << "// out for the archive (mksfx/format/program_image.h).\n"
         << "#include \"mksfx/format/bytes.h\"\n\nnamespace mksfx {\nnamespace {\n\n"
         << "const uint8_t kImage[" << image.size() << "] = {";
    for (size_t i = 0; i < image.size(); ++i) {
        if (i % 16 == 0) text << "\n   ";
        text << ' ' << static_cast<unsigned>(image[i]) << ',';
    }
    text << "\n};\n\n}  // namespace\n\nByteView " << function
         << "() {\n    return ByteView(kImage, sizeof kImage);\n}\n\n}  // namespace mksfx\n";
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: winstub_layout LINKED.EXE OUTPUT.EXE SOURCE.CPP FUNCTION\n");
        return 64;
    }
    mksfx::Bytes linked;
    if (!ReadWhole(argv[1], &linked)) {
        std::fprintf(stderr, "winstub_layout: cannot read %s\n", argv[1]);
        return 66;
    }
    mksfx::Bytes image;
    std::string error;
    if (!mksfx::LayOutProgramImage(linked, mksfx::BuiltInStub(), &image, &error)) {
        std::fprintf(stderr, "winstub_layout: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!WriteWhole(argv[2], std::string(image.begin(), image.end())) ||
        !WriteWhole(argv[3], Source(image, argv[4], argv[1]))) {
        std::fprintf(stderr, "winstub_layout: cannot write %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    return 0;
}
