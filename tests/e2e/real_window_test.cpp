// One run in a real window: sfx on the SDL2 screen under Xvfb, the wizard driven by xdotool's
// Enter key through its pages, the files checked on disk. The driver waits for conditions (the
// window there, sfx gone) and never for a fixed time: Enter is pressed again and again until
// sfx has ended, as the pages take it (welcome, folder, then ignored while the extraction runs,
// then "Fertig").
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/process.h"
#include "e2e/sample.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

bool HaveTool(const char* name) {
    const std::string command = std::string("command -v ") + name + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

constexpr const char* kDriver = R"SH(#!/bin/bash
# Runs under xvfb-run: sfx in a window, Enter pressed until it has ended.
cd "$1"
export SDL_VIDEODRIVER=x11
# Under the sanitizers: the desktop's D-Bus library keeps a buffer to the end, not ours to free.
printf 'leak:libdbus-1.so\n' > lsan.supp
export LSAN_OPTIONS="suppressions=$PWD/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$2" SETUP.EXE > sfx.out 2> sfx.err &
sfx=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^sfx$' | head -1)
if [ -z "$window" ]; then
  echo "no window" >> driver.txt
  kill $sfx 2> /dev/null
  wait $sfx
  echo "exit $?" >> driver.txt
  exit 0
fi
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 5))
xdotool windowfocus --sync "$window" 2> /dev/null
presses=0
while kill -0 $sfx 2> /dev/null && [ $presses -lt 600 ]; do
  xdotool key --clearmodifiers Return
  presses=$((presses + 1))
  # One Enter at a time: the next goes when this one has been taken (the key queue is empty
  # again), or after a tenth of a second while the extraction runs.
  for i in 1 2; do kill -0 $sfx 2> /dev/null || break; sleep 0.05; done
done
kill $sfx 2> /dev/null
wait $sfx
echo "exit $? after $presses presses" >> driver.txt
)SH";

TEST(RealWindow, EnterThroughTheWizardUnderXvfb) {
    for (const char* tool : {"xvfb-run", "xdotool"}) {
        if (!HaveTool(tool)) GTEST_SKIP() << tool << " is missing (packages xvfb, xauth, xdotool)";
    }
    testsupport::ScratchFolder folder(SFX_TEST_TMP, "RealWindow");
    const fs::path out = folder / "Ziel";
    fs::create_directories(out);
    e2e::BuildSample(folder / "SETUP.EXE", e2e::SampleKind().Offering(e2e::OnDriveC(out)));
    std::ofstream(folder / "driver.sh") << kDriver;

    const std::string command = "SFX_SHELL_LAUNCH=0 xvfb-run -a -s '-screen 0 800x600x24' bash '" +
                                (folder / "driver.sh").string() + "' '" + folder.Path().string() +
                                "' '" + SFX_COMMAND_PATH + "' > '" +
                                (folder / "xvfb.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string driver = e2e::ReadText(folder / "driver.txt");
    const std::string diagnostics =
        driver + e2e::ReadText(folder / "sfx.err") + e2e::ReadText(folder / "xvfb.txt");
    if (e2e::ReadText(folder / "sfx.err").find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "SDL found no display: " << diagnostics;
    EXPECT_EQ(status, 0) << diagnostics;
    EXPECT_EQ(driver.rfind("exit 0 after ", 0), 0u)
        << "every member written, the finished page closed: " << diagnostics;
    e2e::ExpectSampleIn(out, "the real window's run");
}

}  // namespace
