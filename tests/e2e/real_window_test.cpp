// Runs in a real window: sfx on the SDL2 screen under Xvfb, driven by xdotool, the files checked
// on disk: the wizard through its pages with Enter (the window found by its class, its title and
// icon read back with xprop), a German keyboard, the window destroyed from outside. The drivers
// wait for conditions (the window there, a file made, sfx gone), never for a fixed time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "e2e/sample.h"
#include "platform/controls/icons.h"
#include "resources/resources.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

bool HaveTool(const char* name) {
    const std::string command = std::string("command -v ") + name + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// What a driver under Xvfb left: xvfb-run's status, the driver's notes (driver.txt), sfx's
// stderr, and all of it with xvfb-run's own output for a failure's message.
struct XvfbRun {
    int status = -1;
    std::string driver, err, diagnostics;
    bool noDisplay = false;  // SDL found no display in the server
};

// Runs driver (a bash script) under xvfb-run in folder with the arguments folder, sfx and the
// extra ones; serverOptions go before the screen's size.
XvfbRun RunUnderXvfb(const testsupport::ScratchFolder& folder, const char* driver,
                     const std::string& extra = "", const std::string& serverOptions = "") {
    std::ofstream(folder / "driver.sh") << driver;
    const std::string command = "SFX_SHELL_LAUNCH=0 xvfb-run -a -s '" + serverOptions +
                                "-screen 0 800x600x24' bash '" + (folder / "driver.sh").string() +
                                "' '" + folder.Path().string() + "' '" + SFX_COMMAND_PATH + "' " +
                                extra + " > '" + (folder / "xvfb.txt").string() + "' 2>&1";
    XvfbRun run;
    run.status = std::system(command.c_str());
    run.driver = e2e::ReadText(folder / "driver.txt");
    run.err = e2e::ReadText(folder / "sfx.err");
    run.diagnostics = run.driver + run.err + e2e::ReadText(folder / "xvfb.txt");
    run.noDisplay = run.err.find("cannot open a window") != std::string::npos;
    return run;
}

// Enter is pressed again and again until sfx has ended, as the pages take it (welcome, folder,
// then ignored while the extraction runs, then "Fertig").
constexpr const char* kDriver = R"SH(#!/bin/bash
# Runs under xvfb-run: sfx in a window, Enter pressed until it has ended.
cd "$1"
export SDL_VIDEODRIVER=x11
# Under the sanitizers: the desktop's D-Bus library keeps a buffer to the end, not ours to free.
printf 'leak:libdbus-1.so\n' > lsan.supp
export LSAN_OPTIONS="suppressions=$PWD/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$2" SETUP.EXE > sfx.out 2> sfx.err &
sfx=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --class '^Kalvero Selbstentpackendes Archiv$' | head -1)
if [ -z "$window" ]; then
  echo "no window" >> driver.txt
  kill $sfx 2> /dev/null
  wait $sfx
  echo "exit $?" >> driver.txt
  exit 0
fi
xprop -id "$window" WM_NAME WM_CLASS > xprop.txt 2>&1
xprop -id "$window" -notype -f _NET_WM_ICON 32c ' = $0+\n' _NET_WM_ICON >> xprop.txt 2>&1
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
    for (const char* tool : {"xvfb-run", "xdotool", "xprop"}) {
        if (!HaveTool(tool))
            GTEST_SKIP() << tool << " is missing (packages xvfb, xauth, xdotool, x11-utils)";
    }
    testsupport::ScratchFolder folder(SFX_TEST_TMP, "RealWindow");
    const fs::path out = folder / "Ziel";
    fs::create_directories(out);
    e2e::BuildSample(folder / "SETUP.EXE", e2e::SampleKind().Offering(e2e::OnDriveC(out)));
    const XvfbRun run = RunUnderXvfb(folder, kDriver);
    if (run.noDisplay) GTEST_SKIP() << "SDL found no display: " << run.diagnostics;
    EXPECT_EQ(run.status, 0) << run.diagnostics;
    EXPECT_EQ(run.driver.rfind("exit 0 after ", 0), 0u)
        << "every member written, the finished page closed: " << run.diagnostics;
    e2e::ExpectSampleIn(out, "the real window's run");

    // The desktop's view of the window: the program's name and the archive's file name, the
    // program's name as its class, the program's 32 x 32 icon.
    const std::string properties = e2e::ReadText(folder / "xprop.txt");
    EXPECT_NE(
        properties.find("WM_NAME(STRING) = \"Kalvero Selbstentpackendes Archiv - SETUP.EXE\""),
        std::string::npos)
        << properties;
    EXPECT_NE(properties.find("WM_CLASS(STRING) = \"Kalvero Selbstentpackendes Archiv\", "
                              "\"Kalvero Selbstentpackendes Archiv\""),
              std::string::npos)
        << properties;
    const platform::gfx::Bitmap icon = platform::controls::PictureOfIcon(archiveIcon);
    std::string pixels =
        "_NET_WM_ICON = " + std::to_string(icon.Width()) + ", " + std::to_string(icon.Height());
    for (const platform::gfx::Color pixel : icon.Pixels()) pixels += ", " + std::to_string(pixel);
    EXPECT_NE(properties.find(pixels + "\n"), std::string::npos) << properties;
}

// A German keyboard, as X gives it under Xvfb with "setxkbmap de": the folder typed into the
// wizard's folder field with AltGr (\ @ { [ ~) and an umlaut, and Alt+N, a mnemonic, for "&Nein"
// in the overwrite question. The script only waits for the pages and marks each with a picture,
// which is the driver's sign to type; the input itself is X's. (-noreset keeps the keymap: a
// server that resets when its last client goes takes the default one again.)
constexpr const char* kGermanDriver = R"SH(#!/bin/bash
cd "$1"
export SDL_VIDEODRIVER=x11
printf 'leak:libdbus-1.so\n' > lsan.supp
export LSAN_OPTIONS="suppressions=$PWD/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
setxkbmap de 2> /dev/null
setxkbmap -query | grep -q '^layout: *de' || { echo "no de keymap" >> driver.txt; exit 0; }
"$2" --drive "D=$1/laufwerk" --script script.txt SETUP.EXE > sfx.out 2> sfx.err &
sfx=$!
ready() { for i in $(seq 1200); do [ -e "$1" ] && return 0; kill -0 $sfx 2> /dev/null || return 1; sleep 0.05; done; return 1; }
altgr() { xdotool keydown ISO_Level3_Shift key "$1" keyup ISO_Level3_Shift; }
window=$(timeout 60 xdotool search --sync --onlyvisible --class '^Kalvero Selbstentpackendes Archiv$' | head -1)
[ -n "$window" ] || { echo "no window" >> driver.txt; kill $sfx; wait $sfx; exit 0; }
xdotool windowfocus --sync "$window" 2> /dev/null
ready willkommen.png && xdotool key Return
if ready ordner.png; then
  xdotool key D colon; altgr ssharp; xdotool type Daten; altgr ssharp; xdotool type 'März'
  altgr q; altgr 7; altgr 8; altgr plus
  xdotool key Return
fi
ready frage.png && xdotool key alt+n
ready fertig.png && xdotool key Return
wait $sfx
echo "exit $?" >> driver.txt
)SH";

TEST(RealWindow, GermanKeyboardUnderXvfb) {
    for (const char* tool : {"xvfb-run", "xdotool", "setxkbmap"}) {
        if (!HaveTool(tool))
            GTEST_SKIP() << tool << " is missing (packages xvfb, xauth, xdotool, x11-xkb-utils)";
    }
    testsupport::ScratchFolder folder(SFX_TEST_TMP, "GermanKeyboard");
    const std::string typed = "M\xC3\xA4rz@{[~";  // the folder name as it is typed
    const fs::path out = folder / "laufwerk" / "Daten" / typed;
    fs::create_directories(out / "Dokumente");
    std::ofstream(out / "Dokumente" / "Brief.txt") << "alt";
    e2e::BuildSample(folder / "SETUP.EXE", e2e::SampleKind().AskingBeforeOverwriting());
    std::ofstream(folder / "script.txt") << "timeout 60\n"
                                            "wait Kalvero Selbstentpackendes Archiv\n"
                                            "shot willkommen.png\n"
                                            "expect Das Archiv wird in den folgenden Ordner\n"
                                            "shot ordner.png\n"
                                            "wait \xC3\x9C"
                                            "berschreiben Confirmieren\n"
                                            "shot frage.png\n"
                                            "expect Entpacken Fertig\n"
                                            "shot fertig.png\n";
    const XvfbRun run = RunUnderXvfb(folder, kGermanDriver, "", "-noreset ");
    if (run.driver.find("no de keymap") != std::string::npos)
        GTEST_SKIP() << "the X server took no German keymap: " << run.diagnostics;
    if (run.noDisplay) GTEST_SKIP() << "SDL found no display: " << run.diagnostics;
    EXPECT_EQ(run.status, 0) << run.diagnostics;
    EXPECT_EQ(run.driver, "exit 0\n") << run.diagnostics;
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(folder / "laufwerk" / "Daten"))
        folders.push_back(entry.path().filename().string());
    EXPECT_EQ(folders, std::vector<std::string>{typed}) << "the folder typed, and no other";
    e2e::ExpectSampleIn(out, "the German keyboard's run", {"Dokumente/Brief.txt"});
    EXPECT_EQ(e2e::ReadText(out / "Dokumente" / "Brief.txt"), "alt") << "kept by Alt+N, Nein";
}

// The window destroyed by another program (xdotool windowclose), outside the extraction and
// in the middle of it: the first ends the run cleanly, the second asks the cancel question in
// the window the program goes on in, and the script's "Abbrechen" ends it; no X error either
// way. The extraction of many small members is held with SIGSTOP at its first file while the
// window goes, so that it is still running when the program sees it.
constexpr const char* kClosingDriver = R"SH(#!/bin/bash
cd "$1"
export SDL_VIDEODRIVER=x11
printf 'leak:libdbus-1.so\n' > lsan.supp
export LSAN_OPTIONS="suppressions=$PWD/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
if [ "$3" = welcome ]; then
  "$2" SETUP.EXE > sfx.out 2> sfx.err &
else
  "$2" --drive "D=$1/laufwerk" --script script.txt SETUP.EXE > sfx.out 2> sfx.err &
fi
sfx=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --class '^Kalvero Selbstentpackendes Archiv$' | head -1)
[ -n "$window" ] || { echo "no window" >> driver.txt; kill $sfx; wait $sfx; exit 0; }
if [ "$3" = extraction ]; then
  SECONDS=0
  while [ ! -e laufwerk/Ziel/f00000.txt ] && [ $SECONDS -lt 60 ]; do :; done
  kill -STOP $sfx
fi
xdotool windowclose "$window"
kill -CONT $sfx
for i in $(seq 1200); do kill -0 $sfx 2> /dev/null || break; sleep 0.05; done
kill $sfx 2> /dev/null
wait $sfx
echo "exit $?" >> driver.txt
)SH";

TEST(RealWindow, ClosedFromOutsideUnderXvfb) {
    constexpr int kManyMembers = 30000;
    for (const char* tool : {"xvfb-run", "xdotool"}) {
        if (!HaveTool(tool)) GTEST_SKIP() << tool << " is missing (packages xvfb, xauth, xdotool)";
    }
    for (const char* when : {"welcome", "extraction"}) {
        SCOPED_TRACE(when);
        testsupport::ScratchFolder folder(SFX_TEST_TMP, std::string("Closed_") + when);
        fs::create_directories(folder / "laufwerk");
        std::vector<mksfx::Member> members(kManyMembers);
        for (int i = 0; i < kManyMembers; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%05d.txt", i);
            members[i].name = name;
            members[i].data = {'x'};
        }
        std::string error;
        ASSERT_TRUE(mksfx::BuildFromMembers({}, (folder / "SETUP.EXE").string(), members, &error))
            << error;
        std::ofstream(folder / "script.txt") << "timeout 60\n"
                                                "wait Kalvero Selbstentpackendes Archiv\n"
                                                "click Weiter >\n"
                                                "settext 103 D:\\Ziel\n"
                                                "click Weiter >\n"
                                                "wait Zielordner\n"
                                                "click Ja\n"
                                                "wait Entpackung Abbrechen\n"
                                                "click Abbrechen\n";
        const XvfbRun run = RunUnderXvfb(folder, kClosingDriver, when);
        if (run.noDisplay) GTEST_SKIP() << "SDL found no display: " << run.diagnostics;
        EXPECT_EQ(run.status, 0) << run.diagnostics;
        EXPECT_EQ(run.driver, "exit 4\n") << run.diagnostics;
        EXPECT_EQ(run.err.find("X Error"), std::string::npos) << run.diagnostics;
        if (std::string(when) == "extraction") {
            EXPECT_FALSE(fs::exists(folder / "laufwerk" / "Ziel" / "f29999.txt"))
                << "stopped before the last member";
        }
    }
}

}  // namespace
