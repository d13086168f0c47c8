// The SDL2 screen for real: the demo program runs under Xvfb, xdotool clicks into its edit,
// types and clicks OK, and a picture of the root window is kept in the test output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

bool HaveTool(const char* name) {
    const std::string command = std::string("command -v ") + name + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// A file that cannot be opened reads as an empty string, so a run that broke off early shows up in
// the failed expectations below.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SdlSmoke, ClickTypeAndScreenshotUnderXvfb) {
    for (const char* tool : {"xvfb-run", "xdotool", "import"}) {
        if (!HaveTool(tool))
            GTEST_SKIP() << tool << " is missing (packages xvfb, xauth, xdotool, imagemagick)";
    }
    const fs::path folder = fs::path(SFX_TEST_TMP) / "sdl_smoke";
    // Clears out.txt and err.txt of an earlier run, so that old output cannot satisfy the checks.
    // The picture lies in the output folder and is removed on its own.
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_directories(SFX_TEST_OUTPUT);
    const fs::path picture = fs::path(SFX_TEST_OUTPUT) / "sdl_smoke_root.png";
    fs::remove(picture);
    const fs::path driver = folder / "driver.sh";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // script before bash reads it. The delimiter SH is needed because the script contains )"
    // itself, which would end a plain raw string.
    std::ofstream(driver) << R"SH(#!/bin/bash
# Runs under xvfb-run: starts the demo, clicks and types with xdotool, takes a picture.
cd "$1"
export SDL_VIDEODRIVER=x11
# Under the sanitizers: the desktop's D-Bus library keeps a buffer to the end, not ours to free.
printf 'leak:libdbus-1.so\n' > lsan.supp
export LSAN_OPTIONS="suppressions=$PWD/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$2" > out.txt 2> err.txt &
demo=$!
# The waits end as soon as the demo is there or gone; their length is for a loaded machine.
for i in $(seq 400); do grep -q '^ok ' out.txt && break; sleep 0.05; done
window=$(xdotool search --sync --onlyvisible --name sdl_smoke_demo | head -1)
[ -n "$window" ] || { echo "no window" >> err.txt; kill $demo; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
read -r _ ex ey < <(grep '^edit ' out.txt)
read -r _ ox oy < <(grep '^ok ' out.txt)
sleep 0.3
xdotool mousemove $((X + ex)) $((Y + ey)) click 1
sleep 0.3
xdotool type --delay 40 'Hallo Welt'
sleep 0.5
import -window root "$3"
xdotool mousemove $((X + ox)) $((Y + oy)) click 1
for i in $(seq 400); do kill -0 $demo 2> /dev/null || break; sleep 0.05; done
kill $demo 2> /dev/null
wait $demo
echo "exit $?" >> out.txt
)SH";
    // The script gets the folder as $1, the demo as $2 and the picture as $3. Single quotes keep
    // paths with spaces whole; a path must not contain such a quote itself.
    const std::string command = "xvfb-run -a -s '-screen 0 800x600x24' bash '" + driver.string() +
                                "' '" + folder.string() + "' '" + SFX_SMOKE_DEMO + "' '" +
                                picture.string() + "' > '" + (folder / "xvfb.txt").string() +
                                "' 2>&1";
    // The script's last command is an echo, so 0 here does not speak for the demo; the demo's own
    // exit code is written to out.txt and checked below.
    const int status = std::system(command.c_str());
    const std::string out = ReadFile(folder / "out.txt");
    const std::string diagnostics = ReadFile(folder / "err.txt") + ReadFile(folder / "xvfb.txt");
    if (out.find("exit 77") != std::string::npos)
        GTEST_SKIP() << "the demo found no display: " << diagnostics;
    EXPECT_EQ(status, 0) << diagnostics;
    EXPECT_NE(out.find("typed: Hallo Welt\n"), std::string::npos) << out << diagnostics;
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out << diagnostics;
    EXPECT_TRUE(fs::exists(picture)) << diagnostics;
    // file_size throws for a missing file; the 0 makes the check fail instead.
    EXPECT_GT(fs::exists(picture) ? fs::file_size(picture) : 0, 1000u);
}

}  // namespace
