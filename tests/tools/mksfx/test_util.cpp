/*
 * Gives the tests scratch folders, shell runs with captured output, byte helpers, reproducible
 * test data and checks of a finished archive by other programs. Command lines end up in
 * RunCommand, and the helpers here put names and arguments through Quote before joining them into
 * one. ManifestFor writes the expected contents to a scratch folder and pairs them with member
 * names; that folder must outlive the check that reads them. PeersCheck goes on to PythonCheck
 * only when unzip has nothing to report, and both answer with a string: "OK", or what went wrong.
 */
#include "test_util.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace mksfx_test {

TempDir::TempDir() {
    // mkdtemp overwrites the X's in place, so this has to be a writable array and path_ is set
    // only afterwards.
    char templ[] = "/tmp/mksfx-test-XXXXXX";
    if (::mkdtemp(templ) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Read-only fixtures must not block the clean-up.
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // The iterator reports a folder before it descends into it, so the bits added here let the
        // next increment open that folder.
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
}

CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    // The redirection binds to the last command of the line only. After HavePeer's ">/dev/null" it
    // sends the error stream there too.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // The wait status is not the exit code: exit 73 arrives as 73 * 256. A shell ended by a signal
    // has no exit code and gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Inside single quotes the shell takes everything literally except the quote itself, so that one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. Empty text
// becomes '' and so still counts as an argument.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

bool HavePeer(const std::string& program) {
    return RunCommand("command -v " + Quote(program) + " >/dev/null").status == 0;
}

CommandResult RunMksfx(const std::vector<std::string>& arguments) {
    std::string command = Quote(MKSFX_PATH);
    for (const std::string& argument : arguments) command += " " + Quote(argument);
    return RunCommand(command);
}

// A file that cannot be opened gives an empty vector, just like an empty file.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
}

void WriteFile(const std::string& path, const std::string& text) {
    WriteFile(path, Bytes(text));
}

// Little-endian, without a range check: at + 1 must lie within bytes. 50 4B gives 0x4B50.
uint16_t U16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The upper half is widened to unsigned before the shift; as a promoted int, a value from 0x8000
// up would not fit.
uint32_t U32(const std::vector<uint8_t>& bytes, size_t at) {
    return U16(bytes, at) | static_cast<uint32_t>(U16(bytes, at + 2)) << 16;
}

mksfx::Member FileMember(std::string name, std::vector<uint8_t> data, int method) {
    mksfx::Member m;
    m.name = std::move(name);
    m.data = std::move(data);
    m.method = method;
    // MS-DOS format: years since 1980 from bit 9, the month from bit 5, the day below. The time
    // keeps seconds halved, so this one reads 05:06:08.
    m.dosDate = (41 << 9) | (3 << 5) | 4;
    m.dosTime = (5 << 11) | (6 << 5) | 4;
    return m;
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The same size and seed give the same bytes, so a test can make its expected data anew instead of
// keeping it.
std::vector<uint8_t> NoiseBytes(size_t size, uint32_t seed) {
    std::vector<uint8_t> data(size);
    // A xorshift state of zero would stay zero; the + 1 lets seed 0 start from 1.
    uint32_t x = seed * 2654435761u + 1;
    for (uint8_t& byte : data) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = static_cast<uint8_t>(x >> 24);
    }
    return data;
}

// Few words in a random order, so the result deflates well, unlike noise. The last word is cut to
// reach the exact size; for size 0 the loop is not entered, which keeps the modulo from dividing
// by zero.
std::vector<uint8_t> TextBytes(size_t size, uint32_t seed) {
    static const char* kWords[] = {"Diskette ",    "Laufwerk ", "entpacken ",
                                   "Verzeichnis ", "Datei ",    "\r\n"};
    std::vector<uint8_t> data;
    const std::vector<uint8_t> noise = NoiseBytes(size, seed);
    for (size_t i = 0; data.size() < size; ++i) {
        const std::string word = kWords[noise[i % noise.size()] % 6];
        data.insert(data.end(), word.begin(), word.end());
    }
    data.resize(size);
    return data;
}

std::vector<uint8_t> InflateRaw(const std::vector<uint8_t>& stream, size_t expected, int* result) {
    // The spare byte exposes a stream that is too long: with 10 expected and 12 coming out, 11
    // bytes are returned and the result is not Z_STREAM_END.
    std::vector<uint8_t> out(expected + 1);
    z_stream z{};
    // Negative window bits select raw deflate, as ZIP stores it, without a zlib header or
    // checksum.
    inflateInit2(&z, -15);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    *result = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    // Bytes left over behind the end of the stream count as an error too.
    if (*result == Z_STREAM_END && z.avail_in != 0) *result = Z_DATA_ERROR;
    inflateEnd(&z);
    return out;
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

Manifest ManifestFor(const std::vector<mksfx::Member>& members, const TempDir& scratch) {
    Manifest manifest;
    for (size_t i = 0; i < members.size(); ++i) {
        // Numbered, not named after the member, so folders and odd characters in member names do
        // no harm here.
        const std::string path = scratch / ("expected" + std::to_string(i));
        WriteFile(path, members[i].data);
        manifest.emplace_back(members[i].name, members[i].folder ? "" : path);
    }
    return manifest;
}

std::string PeersCheck(const std::string& archive, const Manifest& manifest,
                       const std::string& password, const TempDir& scratch) {
    const std::string unzip =
        password.empty() ? "unzip -t " : "unzip -P " + Quote(password) + " -t ";
    const CommandResult tested = RunCommand(unzip + Quote(archive));
    // A warning fails the check even where unzip exits with 0.
    if (tested.status != 0 || tested.output.find("No errors detected") == std::string::npos ||
        tested.output.find("warning") != std::string::npos) {
        return "unzip -t, status " + std::to_string(tested.status) + ": " + tested.output;
    }
    return PythonCheck(archive, manifest, password, scratch);
}

// The script exits with 0 on a mismatch as well, so the verdict is its text; a Python traceback
// arrives the same way through the merged error stream.
std::string PythonCheck(const std::string& archive, const Manifest& manifest,
                        const std::string& password, const TempDir& scratch) {
    static const char* kScript = R"(
import sys, zipfile
archive, manifest, password = sys.argv[1], sys.argv[2], sys.argv[3]
expected = []
with open(manifest, encoding='utf-8') as f:
    for line in f.read().split('\n'):
        if line:
            name, path = line.split('\t')
            expected.append((name, path))
z = zipfile.ZipFile(archive)
if password:
    z.setpassword(password.encode('cp1252'))
infos = z.infolist()
if len(infos) != len(expected):
    print('member count %d, expected %d' % (len(infos), len(expected))); sys.exit(0)
by_name = {}
for info in infos:
    # Names without the UTF-8 flag are decoded as CP437 by zipfile; ours are CP850.
    name = info.filename if info.flag_bits & 0x800 else info.filename.encode('cp437').decode('cp850')
    by_name[name] = info
for name, path in expected:
    info = by_name.get(name)
    if info is None:
        print('no member %r among %r' % (name, sorted(by_name))); sys.exit(0)
    folder = name.endswith('/')
    if info.create_system == 0 and folder != bool(info.external_attr & 0x10):
        print('%s: folder attribute %#x' % (name, info.external_attr)); sys.exit(0)
    data = z.read(info)
    want = b'' if folder else open(path, 'rb').read()
    if data != want:
        print('%s: %d bytes differ from the %d expected' % (name, len(data), len(want))); sys.exit(0)
print('OK')
)";
    const std::string script = scratch / "check.py";
    const std::string list = scratch / "manifest.txt";
    WriteFile(script, std::string(kScript));
    std::string text;
    // Tab and newline are the separators, so member names must contain neither.
    for (const auto& [name, path] : manifest) text += name + "\t" + path + "\n";
    WriteFile(list, text);
    const CommandResult result = RunCommand("python3 " + Quote(script) + " " + Quote(archive) +
                                            " " + Quote(list) + " " + Quote(password));
    std::string output = result.output;
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

}  // namespace mksfx_test
