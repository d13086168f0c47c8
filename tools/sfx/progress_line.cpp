#include "sfx/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/codepages/code_pages.h"

namespace sfx {

namespace codepages = platform::codepages;

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kDefaultWidth = 80;               // when the terminal does not say
constexpr const char* kClearLine = "\r\033[K";  // to the line's start, and erase it

int TerminalWidth(std::FILE* terminal) {
    winsize size{};
    if (ioctl(fileno(terminal), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return kDefaultWidth;
}

}  // namespace

ProgressLine::ProgressLine(std::FILE* terminal, bool enabled)
    : terminal_(terminal), enabled_(enabled) {}

ProgressLine::~ProgressLine() {
    Clear();
}

std::string ProgressLine::Format(int permille, std::string_view status, int width) {
    std::string line = std::to_string(permille);
    line.insert(0, line.size() < 4 ? 4 - line.size() : 0, ' ');
    line += "\xE2\x80\xB0";  // U+2030 PER MILLE SIGN
    // Control characters in the status would move the cursor: they are shown as blanks, also
    // the bytes code page 1252 leaves undefined, which decode to C1 controls.
    std::string cp1252(status);
    for (char& c : cp1252) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F ||
            !codepages::IsDefined(byte, codepages::CodePage::Ansi1252))
            c = ' ';
    }
    const std::string text = codepages::DecodeToUtf8(cp1252, codepages::CodePage::Ansi1252);

    int room = width - 1 - 5;  // the number and the sign take five columns
    for (size_t at = 0; at < text.size() && room > 0; --room) {
        const size_t start = at;
        codepages::NextCodePoint(text, at);
        line.append(text, start, at - start);
    }
    return line;
}

void ProgressLine::Update(int permille, const std::string* status) {
    if (!enabled_) return;
    permille_ = permille;
    if (status) status_ = *status;
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && now - drawnAt_ < kRedrawInterval) return;
    drawnAt_ = now;
    Draw();
}

void ProgressLine::Draw() {
    const std::string line = Format(permille_, status_, TerminalWidth(terminal_));
    std::fprintf(terminal_, "%s%s", kClearLine, line.c_str());
    std::fflush(terminal_);
    shown_ = true;
}

void ProgressLine::Clear() {
    if (!enabled_ || !shown_) return;
    std::fputs(kClearLine, terminal_);
    std::fflush(terminal_);
    shown_ = false;
}

}  // namespace sfx
