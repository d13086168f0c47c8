// Windows program images in front of the archive: the built-in programs as the archive needs
// them (checked by the layout code and by mingw-w64's objdump and windres as peers), the
// images the checks refuse, and the reader finding the ZIP data behind the sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "mksfx/builder.h"
#include "mksfx/format/program_image.h"
#include "mksfx/format/stub.h"
#include "mksfx/format/windows_programs.h"
#include "test_util.h"

using namespace mksfx_test;

namespace {

// The machine value is what the PE header must hold for this processor, so a mix-up of the two
// built-in programs shows.
struct Program {
    const char* name;
    mksfx::BuiltInProgram program;
    uint16_t machine;
};
constexpr Program kPrograms[] = {
    {"i686", mksfx::BuiltInProgram::kWindowsI686, 0x014C},
    {"x86-64", mksfx::BuiltInProgram::kWindowsX8664, 0x8664},
};

// Copies the program out of its view, so that a test can damage it freely. The result is empty if
// the build has none.
std::vector<uint8_t> ImageOf(mksfx::BuiltInProgram program) {
    const mksfx::ByteView image = mksfx::WindowsProgram(program);
    return {image.begin(), image.end()};
}

// GTEST_SKIP returns from the function it stands in, so this works in a test's own body only and
// not in a helper. The i686 program stands for both.
#define REQUIRE_WINDOWS_PROGRAMS()                                          \
    if (mksfx::WindowsProgram(mksfx::BuiltInProgram::kWindowsI686).empty()) \
    GTEST_SKIP() << "this build carries no Windows programs (it was made without mingw-w64)"

// Goes through what the archive asks of an image, first by the program's own check and then field
// by field. The MS-DOS header, the volume fields, the PE headers, the settings from 0xA500 and the
// sections from 0xAC00 must not overlap, and the ZIP data must be able to start exactly at the
// image's end.
TEST(ProgramImageTest, TheBuiltInProgramsAreLaidOutForTheArchive) {
    REQUIRE_WINDOWS_PROGRAMS();
    for (const Program& p : kPrograms) {
        const std::vector<uint8_t> image = ImageOf(p.program);
        std::string error;
        EXPECT_TRUE(mksfx::CheckLargeProgramImage(image, &error)) << p.name << ": " << error;
        mksfx::PortableImage pe;
        ASSERT_TRUE(mksfx::ReadPortableImage(image, &pe, &error)) << p.name << ": " << error;
        EXPECT_EQ(pe.machine, p.machine) << p.name;
        // The PE headers must begin behind the 512 bytes of the MS-DOS header, or the volume
        // fields would be written into them.
        EXPECT_GE(pe.newHeaderOffset, 0x200u) << p.name << ": e_lfanew";
        EXPECT_EQ(U16(image, 0x08), 32) << p.name << ": the MS-DOS header declares 512 bytes";
        // The OR is 0 only if all three bytes are; the builder puts the volume number and the flag
        // for more volumes here.
        EXPECT_EQ(image[0x1E0] | image[0x1E1] | image[0x1E2], 0) << p.name;
        EXPECT_LE(pe.headersSize, 0xA500u) << p.name;
        for (const mksfx::ImageSection& section : pe.sections) {
            // A section without bytes in the file, such as .bss, has no file offset worth
            // checking.
            if (section.rawSize != 0) {
                EXPECT_GE(section.rawOffset, 0xAC00u) << p.name << ": " << section.name;
            }
        }
        // Bytes behind the last section would stand where the reader expects the first local
        // header.
        EXPECT_EQ(pe.end, image.size()) << p.name;
        // -1 means none found. A signature inside the program would be taken for the start of ZIP
        // data.
        EXPECT_EQ(mksfx::FindZipSignature(image, 0), -1) << p.name;
        // Laid out once more, a laid-out image stays as it is.
        std::vector<uint8_t> again;
        ASSERT_TRUE(mksfx::LayOutProgramImage(image, mksfx::BuiltInStub(), &again, &error))
            << p.name << ": " << error;
        EXPECT_TRUE(again == image) << p.name;
    }
}

// mingw-w64's objdump reads the headers as Windows would: a GUI program that imports nothing
// but the system's DLLs (no C++ or compiler run-time DLL), exports WNDPROC and CANCELDLGPROC by
// name, and has every section from 0xAC00 on; its windres finds icon 100 and the module's
// description among the resources.
TEST(ProgramImageTest, MingwsToolsReadTheBuiltInPrograms) {
    REQUIRE_WINDOWS_PROGRAMS();
    if (!HavePeer("x86_64-w64-mingw32-objdump") || !HavePeer("x86_64-w64-mingw32-windres"))
        GTEST_SKIP() << "mingw-w64's binutils are not installed";
    for (const Program& p : kPrograms) {
        TempDir dir;
        WriteFile(dir / "SETUP.EXE", ImageOf(p.program));
        const CommandResult headers =
            RunCommand("x86_64-w64-mingw32-objdump -p -h " + Quote(dir / "SETUP.EXE"));
        ASSERT_EQ(headers.status, 0) << p.name << ": " << headers.output;
        const std::string& h = headers.output;
        EXPECT_NE(h.find("(Windows GUI)"), std::string::npos) << p.name;
        // The bracket in front and the newline behind make the whole name match, so a decorated
        // form such as WNDPROC@16 does not count.
        for (const char* exported : {"] CANCELDLGPROC\n", "] WNDPROC\n"})
            EXPECT_NE(h.find(exported), std::string::npos) << p.name << ": " << exported;
        size_t dlls = 0;
        for (size_t at = h.find("DLL Name: "); at != std::string::npos;
             at = h.find("DLL Name: ", at + 1)) {
            // 10 is the length of "DLL Name: "; the name runs from there to the end of the line.
            const std::string dll = h.substr(at + 10, h.find('\n', at) - at - 10);
            ++dlls;
            const std::vector<std::string> system = {"KERNEL32.dll", "USER32.dll", "GDI32.dll",
                                                     "SHELL32.dll", "msvcrt.dll"};
            EXPECT_NE(std::find(system.begin(), system.end(), dll), system.end())
                << p.name << " imports " << dll;
        }
        // The count also catches output in which no import was found, where the loop above would
        // check nothing.
        EXPECT_EQ(dlls, 5u) << p.name;
        // objdump -h: "Idx Name Size VMA LMA File-off Algn"; the file offset is the sixth field.
        size_t sections = 0;
        // objdump prints the private headers first; the section table starts at this heading.
        std::istringstream lines(h.substr(h.find("Sections:")));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream row(line);
            std::string index, name, size, vma, lma, offset;
            // Only the row that starts with a number describes a section. The column heading and
            // the line of flags below each row are passed over here.
            if (!(row >> index >> name >> size >> vma >> lma >> offset) ||
                !std::all_of(index.begin(), index.end(), ::isdigit)) {
                continue;
            }
            ++sections;
            // .bss takes no bytes in the file, so its offset says nothing.
            if (name != ".bss") {
                EXPECT_GE(std::stoul(offset, nullptr, 16), 0xAC00u) << p.name << ": " << name;
            }
        }
        // Guards against a table that could not be read, for which no offset would have been
        // checked.
        EXPECT_GE(sections, 5u) << p.name << ": " << h;
        const CommandResult resources =
            RunCommand("x86_64-w64-mingw32-windres -O rc -i " + Quote(dir / "SETUP.EXE"));
        EXPECT_NE(resources.output.find("100 14 /* RT_GROUP_ICON */"), std::string::npos)
            << p.name << ": " << resources.output.substr(0, 2000);
        EXPECT_NE(resources.output.find("\"Morvane Self-Extracting Archive\""), std::string::npos)
            << p.name;
    }
}

// Each row damages the i686 program in one way the archive cannot take.
TEST(ProgramImageTest, ImagesThatWouldBreakTheArchiveAreRefused) {
    REQUIRE_WINDOWS_PROGRAMS();
    const std::vector<uint8_t> good = ImageOf(mksfx::BuiltInProgram::kWindowsI686);
    mksfx::PortableImage pe;
    std::string error;
    ASSERT_TRUE(mksfx::ReadPortableImage(good, &pe, &error)) << error;
    const uint32_t newHeader = pe.newHeaderOffset;
    // The section table follows the 4-byte PE signature, the 20-byte COFF header and the optional
    // header, whose size is at offset 20: with a size of 0xE0 the table is 248 bytes behind the PE
    // signature. Offset 20 in an entry is the section's file offset, which a row below moves to
    // 0xA400, so that its data runs on into the settings.
    const uint32_t firstSectionEntry = newHeader + 24 + U16(good, newHeader + 20);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    };
    // Each message must name the damage done, so a refusal for some other reason does not pass.
    const Case cases[] = {
        {"no MS-DOS header", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, "no MS-DOS header"},
        {"PE headers inside the MS-DOS header",
         [&](std::vector<uint8_t>& b) {
             // The two ranges may overlap, which std::copy allows as the destination begins before
             // the source. The copy covers 0x40..0x23F and so the volume fields too, yet e_lfanew
             // must be what is reported.
             std::copy(b.begin() + newHeader, b.begin() + newHeader + 0x200, b.begin() + 0x40);
             mksfx::SetU32(b.data() + 0x3C, 0x40);
         },
         "e_lfanew is 0x40"},
        {"volume fields in use", [](std::vector<uint8_t>& b) { b[0x1E1] = 7; },
         "bytes 0x1E0..0x1E2"},
        {"bytes where the settings go", [](std::vector<uint8_t>& b) { b[0xA600] = 1; },
         "bytes 0xA500..0xAC00"},
        {"a section where the settings go",
         [&](std::vector<uint8_t>& b) { mksfx::SetU32(b.data() + firstSectionEntry + 20, 0xA400); },
         "lies in 0xA500..0xAC00"},
        {"a local header signature in a section",
         [](std::vector<uint8_t>& b) {
             // 100 is 0x64, which gives the 0xAC64 in the message.
             const uint8_t signature[] = {'P', 'K', 3, 4};
             std::copy(std::begin(signature), std::end(signature), b.begin() + 0xAC00 + 100);
         },
         "a ZIP signature at 0xAC64"},
        {"an end record signature in a section",
         [](std::vector<uint8_t>& b) {
             const uint8_t signature[] = {'P', 'K', 5, 6};
             // The last four bytes of the image, so the search has to reach its very end.
             std::copy(std::begin(signature), std::end(signature), b.end() - 4);
         },
         "a ZIP signature at"},
        {"bytes behind the last section", [](std::vector<uint8_t>& b) { b.push_back(0); },
         "but its last section ends at"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, so that damage does not add up.
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        error.clear();
        EXPECT_FALSE(mksfx::CheckLargeProgramImage(bad, &error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        // The builder refuses it the same way, before anything is written.
        TempDir dir;
        mksfx::Options options;
        options.stub = bad;
        std::string built;
        EXPECT_FALSE(
            mksfx::BuildFromMembers(options, dir / "out.exe", {FileMember("a", {})}, &built))
            << c.name;
        EXPECT_NE(built.find(c.message), std::string::npos) << c.name << ": " << built;
        // A refused image must leave no output behind, not even an empty or partial file.
        EXPECT_TRUE(ListFolder(dir.Path()).empty()) << c.name;
    }
}

// The linker's image must be as the layout moves it: file alignment 512, no symbols.
TEST(ProgramImageTest, ALinkedImageItCannotMoveIsRefused) {
    REQUIRE_WINDOWS_PROGRAMS();
    const std::vector<uint8_t> good = ImageOf(mksfx::BuiltInProgram::kWindowsI686);
    const uint32_t newHeader = U32(good, 0x3C);
    std::vector<uint8_t> aligned = good;
    // Offset 24 is the start of the optional header and 36 in it the file alignment, here 4096
    // instead of 512.
    mksfx::SetU32(aligned.data() + newHeader + 24 + 36, 0x1000);
    std::vector<uint8_t> symbols = good;
    // Behind the 4-byte signature, offset 8 of the COFF header points to the symbol table;
    // anything but 0 says that the image has symbols.
    mksfx::SetU32(symbols.data() + newHeader + 4 + 8, 0x1234);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(mksfx::LayOutProgramImage(aligned, mksfx::BuiltInStub(), &out, &error));
    EXPECT_NE(error.find("file alignment"), std::string::npos) << error;
    EXPECT_FALSE(mksfx::LayOutProgramImage(symbols, mksfx::BuiltInStub(), &out, &error));
    // The message names the linker's option that strips symbols.
    EXPECT_NE(error.find("-s"), std::string::npos) << error;
}

// The reader takes the ZIP data from behind the sections, for a single file and a spanned set,
// and calls a signature in the sections damage: a spanned walk would start there.
TEST(ProgramImageTest, TheReaderFindsTheZipDataBehindTheSections) {
    REQUIRE_WINDOWS_PROGRAMS();
    const std::vector<uint8_t> image = ImageOf(mksfx::BuiltInProgram::kWindowsI686);
    // 0 builds a single file; 170000 bytes a volume splits the same members over two.
    for (const uint64_t span : {uint64_t{0}, uint64_t{170000}}) {
        const std::string label = span == 0 ? "single file" : "spanned";
        TempDir dir;
        mksfx::Options options;
        options.spanSize = span;
        std::vector<mksfx::Member> members = {FileMember("a.txt", TextBytes(5000, 1)),
                                              FileMember("b.bin", NoiseBytes(60000, 2))};
        std::string error;
        std::vector<std::string> volumes;
        ASSERT_TRUE(mksfx::BuildFromMembers(options, dir / "SETUP.EXE", members, &error, &volumes))
            << label << ": " << error;
        EXPECT_EQ(volumes.size(), span == 0 ? 1u : 2u) << label;
        mksfx::ArchiveContents contents;
        ASSERT_TRUE(mksfx::ParseArchive(dir / "SETUP.EXE", {}, &contents, &error))
            << label << ": " << error;
        EXPECT_EQ(contents.zipDataOffset, image.size()) << label;
        EXPECT_EQ(contents.members.size(), 2u) << label;
        // The first member's header stands at the very start of the ZIP data, with offsets counted
        // from the start of the file.
        EXPECT_EQ(contents.members[0].localHeaderOffset, image.size()) << label;

        std::vector<uint8_t> bytes = ReadFile(dir / "SETUP.EXE");
        // Only section bytes change, from 0xAC32 on; the ZIP data stays whole, so the refusal can
        // come only from the signature. The message gives that offset in decimal, 44082.
        bytes[0xAC00 + 50] = 'P';
        bytes[0xAC00 + 51] = 'K';
        bytes[0xAC00 + 52] = 3;
        bytes[0xAC00 + 53] = 4;
        WriteFile(dir / "SETUP.EXE", bytes);
        EXPECT_FALSE(mksfx::ParseArchive(dir / "SETUP.EXE", {}, &contents, &error)) << label;
        EXPECT_NE(error.find("holds a ZIP signature at offset " + std::to_string(0xAC00 + 50)),
                  std::string::npos)
            << label << ": " << error;
    }
}

}  // namespace
