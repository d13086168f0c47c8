// Running the whole program on the layer in a test: an archive from the builder on drive D:
// (a scratch folder), the program started as sfx starts it, and either a responder script or a
// list of steps run at idle moments playing the user.
//
// A run that does not end within a minute, or whose script fails, ends the test process with a
// message naming the case; the program's message loop gives no other way out.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mksfx/builder.h"
#include "platform/loader/program_start.h"
#include "platform/shell/shell.h"
#include "platform/user/window_manager.h"
#include "support/scratch.h"
#include "support/volume_files.h"

namespace wizardtest {

inline constexpr unsigned kRunLimitSeconds = 60;

inline std::string& RunningCase() {
    static std::string name;
    return name;
}

inline void EndRun(const std::string& why) {
    std::fprintf(stderr, "case %s: %s\n", RunningCase().c_str(), why.c_str());
    std::fflush(nullptr);
    std::_Exit(1);
}

inline void RunTookTooLong(int) {
    static const char message[] = "the program did not end in time\n";
    (void)!write(2, message, sizeof message - 1);
    std::_Exit(1);
}

// Steps played at idle moments, one per idle call; a step returning false is tried again at
// the next one. More than `limit` idle calls before the last step is done fail the run.
class IdleSteps {
public:
    using Step = std::function<bool()>;
    IdleSteps& Then(Step step) {
        steps_.push_back(std::move(step));
        return *this;
    }
    IdleSteps& Do(std::function<void()> action) {
        return Then([action = std::move(action)] {
            action();
            return true;
        });
    }
    bool Done() const { return next_ >= steps_.size(); }
    void Tick() {
        if (Done() || ticking_) return;  // a step that pumps messages comes back here
        if (++calls_ > kLimit) EndRun("step " + std::to_string(next_) + " never could act");
        ticking_ = true;
        if (steps_[next_]()) ++next_;
        ticking_ = false;
    }

private:
    static constexpr int kLimit = 3000;
    std::vector<Step> steps_;
    size_t next_ = 0;
    int calls_ = 0;
    bool ticking_ = false;
};

// A fixture with drive D: mapped to a scratch folder and the shell recording, not launching.
class WizardRun : public testsupport::DriveFixture {
protected:
    WizardRun() : DriveFixture('D') {}

    void SetUp() override {
        DriveFixture::SetUp();
        platform::shell::ForgetShellCalls();
        platform::shell::SetLaunching(false);
        RunningCase() = testsupport::CurrentTestName();
    }

    // Builds the archive as D:\SETUP.EXE and returns its host path.
    std::string Build(const mksfx::Options& options, const std::vector<mksfx::Member>& members,
                      const std::string& name = "SETUP.EXE") {
        const std::string path = Host(name).string();
        std::string error;
        EXPECT_TRUE(mksfx::BuildFromMembers(options, path, members, &error)) << error;
        return path;
    }

    // A small archive titled "Testarchiv" with one member, A.TXT, and the default folder given.
    std::string SmallArchive(const std::string& defaultFolder = "") {
        mksfx::Options options;
        options.settings.title = "Testarchiv";
        options.settings.defaultFolder = defaultFolder;
        mksfx::Member member;
        member.name = "A.TXT";
        member.data = {'a'};
        return Build(options, {member});
    }

    // Runs the program on archive with a responder script; returns WinMain's result.
    int RunScript(const std::string& archive, const std::string& script) {
        platform::responder::ParseResult parsed = platform::responder::ParseScript(script);
        EXPECT_TRUE(parsed.ok) << parsed.error;
        platform::loader::ProgramStart start;
        start.archive = archive;
        start.script = std::move(parsed.script);
        start.responderOptions.step_timeout_ms = 5000;
        start.responderOptions.on_failure = [](const std::string& message) { EndRun(message); };
        return Run(std::move(start));
    }

    // Runs the program on archive with steps played at idle moments.
    int RunSteps(const std::string& archive, IdleSteps& steps) {
        platform::loader::ProgramStart start;
        start.archive = archive;
        start.idle = [&steps] { steps.Tick(); };
        const int status = Run(std::move(start));
        if (!steps.Done()) ADD_FAILURE() << "the program ended before its steps were done";
        return status;
    }

private:
    int Run(platform::loader::ProgramStart start) {
        signal(SIGALRM, RunTookTooLong);
        alarm(kRunLimitSeconds);
        const int status = platform::loader::RunProgram(std::move(start));
        alarm(0);
        return status;
    }
};

// Input as a user makes it, fed to the screen (screen coordinates).
inline void Inject(platform::screen::InputEvent event) {
    platform::user::CurrentScreen().Inject(event);
}

inline void PressKey(platform::screen::Key key, bool alt = false) {
    platform::screen::InputEvent event;
    event.key = key;
    event.alt = alt;
    event.kind = platform::screen::InputEvent::Kind::KeyDown;
    Inject(event);
    event.kind = platform::screen::InputEvent::Kind::KeyUp;
    Inject(event);
}

inline void Drag(int x1, int y1, int x2, int y2) {
    platform::screen::InputEvent event;
    event.button = 1;
    event.position = {x1, y1};
    event.kind = platform::screen::InputEvent::Kind::MouseMove;
    Inject(event);
    event.kind = platform::screen::InputEvent::Kind::MouseDown;
    Inject(event);
    event.position = {x2, y2};
    event.kind = platform::screen::InputEvent::Kind::MouseMove;
    Inject(event);
    event.kind = platform::screen::InputEvent::Kind::MouseUp;
    Inject(event);
}

// True when neither window nor any of its children waits to be painted, so that the screen
// shows what the program last drew.
inline bool Settled(HWND window) {
    if (GetUpdateRect(window, nullptr, FALSE)) return false;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) return false;
    return true;
}

}  // namespace wizardtest
