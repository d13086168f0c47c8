/*
 * Plays a script of checks and input against a running program from within that program's own idle
 * moments. Each Tick gives the rules the first turn, goes on with the steps from next_ if none
 * fired, and once all steps are done watches that the program really ends. Steps and rule actions
 * both go through Act, which looks at the window active at that moment and puts its mouse and key
 * events into the current screen. A step that cannot be done yet is tried again at later ticks
 * until its time is up, and failures carry a description of the screen.
 */
#include "platform/responder/responder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/controls/window_reading.h"
#include "platform/codepages/code_pages.h"
#include "platform/controls/text_layout.h"
#include "platform/controls/window_strings.h"
#include "platform/gfx/png.h"
#include "platform/screen/screen.h"
#include "platform/user/idle_hook.h"
#include "platform/user/inspect.h"
#include "platform/user/window_manager.h"

namespace platform::responder {

using screen::InputEvent;

namespace {

constexpr size_t kMaxTextShown = 80;          // characters of one text in a failure
constexpr size_t kMaxScreenShown = 2000;      // characters of the screen's description
constexpr const char* kMenuClass = "#32768";  // the window manager's popup menus

using controls::ClassNameOf;
using controls::Descendants;
using controls::FindButton;
using controls::WindowTextOf;

std::string WithoutPrefix(const std::string& text) {
    return controls::ParseLabel(text).text;
}

// True when one of the window's texts contains the wanted text, case included; a match never spans
// two texts. An empty text is found in every window, as the list holds at least the caption.
bool Shows(HWND hwnd, const std::string& text) {
    for (const std::string& shown : TextsShownBy(hwnd))
        if (shown.find(text) != std::string::npos) return true;
    return false;
}

HWND FindControl(HWND window, int id) {
    // Both ids are cut to 16 bits before the comparison, so 65535 in a script finds a control
    // whose id is -1. Of several controls with the same id, the first in the order of Descendants
    // is taken.
    for (HWND child : Descendants(window))
        if (static_cast<WORD>(GetDlgCtrlID(child)) == static_cast<WORD>(id)) return child;
    return nullptr;
}

void Inject(const InputEvent& event) {
    user::CurrentScreen().Inject(event);
}

void Mouse(InputEvent::Kind kind, int x, int y) {
    InputEvent e;
    e.kind = kind;
    e.position = {x, y};
    e.button = 1;
    Inject(e);
}

// The left button pressed at one point and released at another (the same for a click).
void PressAndRelease(int x, int y, int toX, int toY) {
    Mouse(InputEvent::Kind::MouseMove, x, y);
    Mouse(InputEvent::Kind::MouseDown, x, y);
    // A drag is one jump with the button down, with no points in between. For a click the two
    // points are equal and no move is sent between press and release.
    if (toX != x || toY != y) Mouse(InputEvent::Kind::MouseMove, toX, toY);
    Mouse(InputEvent::Kind::MouseUp, toX, toY);
}

// Shift, Control and Alt travel as flags on both the down and the up event; no key events of their
// own are sent for them.
void PressKey(const KeyStroke& stroke) {
    InputEvent e;
    e.key = stroke.key;
    e.shift = stroke.shift;
    e.control = stroke.control;
    e.alt = stroke.alt;
    e.kind = InputEvent::Kind::KeyDown;
    Inject(e);
    e.kind = InputEvent::Kind::KeyUp;
    Inject(e);
}

void TypeText(const std::string& text) {
    for (char c : text) {
        InputEvent e;
        e.kind = InputEvent::Kind::Text;
        // Where char is signed, a byte such as 0xE9 would be negative; the cast keeps it at 233.
        e.character = static_cast<unsigned char>(c);
        Inject(e);
    }
}

// Top-level windows in z order, found through any window there is.
std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> windows;
    HWND start = GetActiveWindow();
    if (!start) start = GetFocus();
    // GetParent gives the owner for an owned popup, so the climb goes on only while the window has
    // WS_CHILD. It stops at the dialog itself instead of going on to the window that owns it.
    while (start && GetParent(start) && (GetWindowLong(start, GWL_STYLE) & WS_CHILD))
        start = GetParent(start);
    // With neither an active window nor a focus there is nothing to start from, and callers get an
    // empty list even if windows exist.
    if (!start) return windows;
    for (HWND w = GetWindow(start, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT))
        windows.push_back(w);
    return windows;
}

// Tells whether any visible window still waits for WM_PAINT. Children have update regions of their
// own, so each one is asked as well; the null rectangle and FALSE make this a pure question that
// erases nothing.
bool PaintPending() {
    for (HWND top : TopLevelWindows()) {
        if (!IsWindowVisible(top)) continue;
        if (GetUpdateRect(top, nullptr, FALSE)) return true;
        for (HWND child : Descendants(top))
            if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) return true;
    }
    return false;
}

std::string Utf8(const std::string& cp1252) {
    return codepages::DecodeToUtf8(cp1252, codepages::CodePage::Ansi1252);
}

// The cut is made before the conversion: in code page 1252 one byte is one character, so it cannot
// split a UTF-8 sequence.
std::string Quoted(const std::string& cp1252) {
    std::string text =
        cp1252.size() > kMaxTextShown ? cp1252.substr(0, kMaxTextShown) + "..." : cp1252;
    return "\"" + Utf8(text) + "\"";
}

// What the screen shows, for a failure: each visible top-level window, the active one
// first, with its caption and the other texts it shows.
std::string DescribeScreen() {
    HWND active = GetActiveWindow();
    std::vector<HWND> windows = TopLevelWindows();
    std::string out;
    if (!active) out = "no window is active. ";
    bool first = true;
    for (int pass = 0; pass < 2; ++pass) {
        for (HWND w : windows) {
            // The first pass keeps only the active window, the second only the others: in pass 0
            // the active window gives true != true, which is false, so it is not skipped.
            if ((pass == 0) != (w == active) || !IsWindowVisible(w)) continue;
            const std::vector<std::string> texts = TextsShownBy(w);
            out += first ? "" : "; ";
            first = false;
            out += (w == active ? "the active window " : "window ") + Quoted(WindowTextOf(w)) +
                   " shows ";
            bool any = false;
            // Text 0 is the caption, which is already printed above.
            for (size_t i = 1; i < texts.size(); ++i) {
                out += (any ? ", " : "") + Quoted(texts[i]);
                any = true;
            }
            if (!any) out += "nothing else";
            if (out.size() > kMaxScreenShown) return out.substr(0, kMaxScreenShown) + "...";
        }
    }
    // Without an active window the text already says so; this is for an active window when no
    // listed window is visible.
    if (first && active) out += "nothing is visible";
    return out;
}

// Rebuilds a command as a script would write it: SetText with id 12 and text abc gives "settext 12
// abc".
std::string ActionName(const Command& command) {
    // Indexed by the value of Action, so the order must follow the enum. The assertion below
    // compares only the number of entries and would not notice two that changed places.
    static constexpr const char* kVerbs[] = {"wait",  "expect",   "expect", "expect-not",
                                             "click", "click-at", "drag",   "settext",
                                             "type",  "key",      "shot"};
    static_assert(std::size(kVerbs) == static_cast<size_t>(Action::Shot) + 1,
                  "a verb for every action");
    std::string name = kVerbs[static_cast<int>(command.action)];
    if (command.action == Action::SetText || command.action == Action::ExpectControl)
        name += " " + std::to_string(command.id);
    if (command.action == Action::ClickAt || command.action == Action::Drag)
        name += " " + std::to_string(command.x) + " " + std::to_string(command.y);
    if (command.action == Action::Drag)
        name += " " + std::to_string(command.x2) + " " + std::to_string(command.y2);
    const std::string text = command.action == Action::Shot || command.action == Action::Key
                                 ? command.text
                                 : Utf8(command.text);
    return text.empty() ? name : name + " " + text;
}

std::string StepName(const Command& step) {
    return "line " + std::to_string(step.line) + " (" + step.source + ")";
}

// Why a step that looks at a control could not act, beyond what the screen shows.
std::string DescribeControl(int id) {
    HWND active = GetActiveWindow();
    HWND control = active ? FindControl(active, id) : nullptr;
    if (!control) return "the active window has no control " + std::to_string(id);
    return "control " + std::to_string(id) + " has " + Quoted(WindowTextOf(control));
}

}  // namespace

// The command keeps the button's label and not its handle: when it is carried out, Act looks for a
// button with this text in whatever window is active then.
Command ClickOn(HWND button) {
    Command command;
    command.action = Action::Click;
    command.text = WindowTextOf(button);
    command.source = "click " + WithoutPrefix(command.text);
    return command;
}

// The caption is always element 0, which DescribeScreen relies on when it starts at 1. After it
// come only texts that are neither empty nor already listed, so a label equal to the caption does
// not appear a second time.
std::vector<std::string> TextsShownBy(HWND hwnd) {
    std::vector<std::string> texts;
    auto add = [&](const std::string& text) {
        if (text.empty()) return;
        for (const std::string& t : texts)
            if (t == text) return;
        texts.push_back(text);
    };
    texts.push_back(WindowTextOf(hwnd));  // the caption comes first, even when empty
    for (const std::string& drawn : user::DrawnTexts(hwnd)) add(drawn);
    for (HWND child : Descendants(hwnd)) {
        if (!IsWindowVisible(child)) continue;
        std::string text = WindowTextOf(child);
        // A password edit shows its characters masked; its text goes into no failure report.
        if (ClassNameOf(child) == "EDIT" && (GetWindowLong(child, GWL_STYLE) & ES_PASSWORD))
            text.assign(text.size(), '*');
        add(text);
        // A button is listed both as its text is stored and as its parsed label, so a script can
        // look for either; add drops the second when they are equal.
        if (ClassNameOf(child) == "BUTTON") add(WithoutPrefix(text));
        for (const std::string& drawn : user::DrawnTexts(child)) add(drawn);
    }
    // Its open system menu is a popup of its own, owned by it and never active.
    for (HWND popup : TopLevelWindows()) {
        if (GetWindow(popup, GW_OWNER) != hwnd || ClassNameOf(popup) != kMenuClass ||
            !IsWindowVisible(popup))
            continue;
        for (const std::string& drawn : user::DrawnTexts(popup)) add(drawn);
    }
    return texts;
}

// The size for rules_ is read from script_, since the parameter has been moved from by then. This
// needs script_ to be declared before rules_ in the class.
Responder::Responder(Script script, Options options)
    : script_(std::move(script)), options_(std::move(options)), rules_(script_.rules.size()) {
    // A script with rules only starts as Done, so RunSteps never indexes an empty list; the rules
    // still fire and the end is still watched.
    if (script_.steps.empty()) status_ = Status::Done;
}

Responder::~Responder() {
    // Only a hook set by Install is taken away; one that belongs to the caller, as in RunProgram,
    // is the caller's to clear.
    if (installed_) user::SetIdleHook(nullptr);
}

void Responder::Install() {
    installed_ = true;
    // The hook holds a bare pointer to this object, which must stay at its address until the hook
    // is cleared.
    user::SetIdleHook([this] { Tick(); });
}

// With on_failure set this returns to its caller, so the code after each call must be fit to run
// on; otherwise the process ends here.
void Responder::Fail(const std::string& reason) {
    if (status_ == Status::Failed) return;
    status_ = Status::Failed;
    failure_ = "responder: " + reason;
    if (options_.on_failure) {
        options_.on_failure(failure_);
        return;
    }
    // The screen's texts in the failure may come from an archive: each line is printed escaped.
    std::string_view rest = failure_;
    while (!rest.empty()) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        std::fprintf(stderr, "%s\n", codepages::PrintableText(rest.substr(0, end)).c_str());
        // The last line may have no newline: end is then the full size, and end + 1 is capped so
        // that no more is removed than is left.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    // _Exit does not flush the C streams, so whatever the program has written so far is flushed
    // here first.
    std::fflush(nullptr);
    // Ends at once: the failure is found deep inside the program's message loop, where
    // running destructors of the window manager's state would not be safe.
    std::_Exit(kFailureExitCode);
}

// Returns false when the action is not possible at this moment, which a step takes as "try again"
// and a rule as a failure. An error that waiting cannot cure goes into error instead, with true as
// the result. Every action except Shot needs an active window.
bool Responder::Act(const Command& command, std::string& error) {
    HWND active = GetActiveWindow();
    switch (command.action) {
        case Action::Wait:
            // The whole caption must be equal here, while Expect is content with a part of any
            // text shown.
            return active && WindowTextOf(active) == command.text;
        case Action::Expect:
            return active && Shows(active, command.text);
        case Action::ExpectControl: {
            HWND control = active ? FindControl(active, command.id) : nullptr;
            return control && WindowTextOf(control) == command.text;
        }
        case Action::ExpectNot:
            // Without an active window the absence of a text proves nothing, so the step goes on
            // waiting.
            return active && !Shows(active, command.text);
        case Action::Click: {
            HWND button = active ? FindButton(active, command.text) : nullptr;
            if (!button) return false;
            RECT r;
            GetWindowRect(button, &r);
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            PressAndRelease(x, y, x, y);
            return true;
        }
        case Action::ClickAt:
            if (!active) return false;
            PressAndRelease(command.x, command.y, command.x, command.y);
            return true;
        case Action::Drag:
            if (!active) return false;
            PressAndRelease(command.x, command.y, command.x2, command.y2);
            return true;
        case Action::SetText: {
            HWND control = active ? FindControl(active, command.id) : nullptr;
            if (!control) return false;
            // The text is set directly by a message and replaces what the control held; no key
            // events are involved, and the program's handlers run before SendMessage returns.
            SendMessage(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(command.text.c_str()));
            return true;
        }
        case Action::Type:
            if (!active) return false;
            TypeText(command.text);
            return true;
        case Action::Key:
            if (!active) return false;
            PressKey(command.stroke);
            return true;
        case Action::Shot: {
            // A picture taken now would show windows half drawn, so the step is put off until
            // nothing is left to paint.
            if (PaintPending()) return false;
            std::filesystem::path path(command.text);
            if (path.is_relative() && !options_.shot_folder.empty())
                path = std::filesystem::path(options_.shot_folder) / path;
            // A folder that cannot be created is not reported here; writing the file then fails
            // and gives the error.
            std::error_code ignored;
            if (path.has_parent_path())
                std::filesystem::create_directories(path.parent_path(), ignored);
            if (!gfx::WritePng(user::ComposeScreen(), path.string()))
                error = "cannot write " + path.string();
            return true;
        }
    }
    return false;
}

bool Responder::TryStep(const Command& step) {
    std::string error;
    const bool done = Act(step, error);
    if (!error.empty()) Fail(StepName(step) + ": " + error);
    return done;
}

void Responder::Tick() {
    // An action can run the program's own code, as SetText does through SendMessage, and if that
    // code pumps messages the idle hook may call Tick again. The inner call must return at once,
    // or it would start the same step a second time.
    if (ticking_ || status_ == Status::Failed) return;
    ticking_ = true;
    const bool fired = FireRule();
    // After a rule has fired the steps wait for the next tick, so that the program can first deal
    // with the rule's input.
    if (!fired && status_ == Status::Running) RunSteps();
    if (status_ == Status::Done) WatchTheEnd(fired);
    ticking_ = false;
}

// Every step is done: the program is to end now. One that waits for input all the same (a
// question the script did not foresee, a last page nobody closes) would wait for ever; after a
// step's time without a rule to answer it, the run fails with what the screen shows. Idle calls
// from the program's own pumping during long work do not count as waiting.
void Responder::WatchTheEnd(bool fired) {
    const DWORD now = GetTickCount();
    if (fired || !user::IdleWaitsForInput()) {
        // The wait must be unbroken: a rule that fires or an idle call during work starts the
        // count afresh.
        waitingSince_.reset();
        return;
    }
    if (!waitingSince_) waitingSince_ = now;
    const int timeout = EndTimeout();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
    // 32 ms.
    if (static_cast<int>(now - *waitingSince_) < timeout) return;
    std::ostringstream seconds;
    seconds << timeout / 1000.0;
    Fail("every step is done and the program still waits for input after " + seconds.str() +
         " s; " + DescribeScreen());
}

// The time the last step was given, else the default.
int Responder::EndTimeout() const {
    if (!script_.steps.empty() && script_.steps.back().timeout_ms > 0)
        return script_.steps.back().timeout_ms;
    return options_.step_timeout_ms;
}

// Fires at most one rule per tick, the first in script order whose text has newly appeared. Rules
// behind it are not looked at and keep their old state, so they can still fire at a later tick.
bool Responder::FireRule() {
    HWND active = GetActiveWindow();
    for (size_t i = 0; i < script_.rules.size(); ++i) {
        const Rule& rule = script_.rules[i];
        RuleState& state = rules_[i];
        const bool shows = active && Shows(active, rule.text);
        // Fresh means shown now but not at the last look at this same window. A text that stays up
        // for ten ticks fires once; if it goes and comes back, or another window with it becomes
        // active, it fires again unless the rule is a once rule.
        const bool fresh = shows && !(state.held && state.window == active);
        state.held = shows;
        state.window = active;
        if (!fresh || (rule.once && state.used)) continue;
        state.used = true;
        for (const Command& action : rule.actions) {
            std::string error;
            // All actions of a rule run within this one tick and are not tried again, so each must
            // be possible at once.
            if (!Act(action, error) && error.empty()) {
                Fail("line " + std::to_string(rule.line) + " (" + rule.source + "): its action '" +
                     ActionName(action) + "' could not be done; " + DescribeScreen());
                break;
            }
            if (!error.empty()) {
                Fail("line " + std::to_string(rule.line) + " (" + rule.source + "): " + error);
                break;
            }
        }
        return true;
    }
    return false;
}

// Steps that only look can pass several in one tick; the loop stops at the first that cannot be
// done yet or that gives input.
void Responder::RunSteps() {
    while (status_ == Status::Running) {
        const Command& step = script_.steps[next_];
        const DWORD now = GetTickCount();
        // The clock starts at the first try and runs on over later ticks, including those in which
        // a rule fires instead.
        if (!stepStarted_) {
            stepStarted_ = true;
            stepStart_ = now;
        }
        // The step is tried before its time is compared, so one that succeeds late still counts as
        // done.
        if (!TryStep(step)) {
            const int timeout = step.timeout_ms > 0 ? step.timeout_ms : options_.step_timeout_ms;
            if (status_ == Status::Running && static_cast<int>(now - stepStart_) >= timeout) {
                std::ostringstream seconds;
                seconds << timeout / 1000.0;
                const std::string control =
                    step.action == Action::ExpectControl ? DescribeControl(step.id) + "; " : "";
                Fail(StepName(step) + " timed out after " + seconds.str() + " s; " + control +
                     DescribeScreen());
            }
            return;
        }
        stepStarted_ = false;
        // next_ may now equal the number of steps and must not be used as an index; Tick and
        // Finish use it only while the status is Running.
        if (++next_ >= script_.steps.size()) status_ = Status::Done;
        // The next step is to see what the input did: it waits for the next round.
        if (GivesInput(step.action)) return;
    }
}

// For the time after WinMain has returned: a status still Running means that steps are left over.
// Rules that never fired are no failure.
void Responder::Finish() {
    if (status_ != Status::Running) return;
    Fail("the program ended before " + StepName(script_.steps[next_]) + " was done; " +
         DescribeScreen());
}

// Returns null on failure, with the reason in error if the caller passed one. The caller must keep
// the result for as long as the script is to play, as its destructor removes the idle hook.
std::unique_ptr<Responder> StartScript(const std::string& path, Options options,
                                       std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error) *error = "cannot read the script " + path;
        return nullptr;
    }
    std::ostringstream text;
    text << file.rdbuf();
    ParseResult parsed = ParseScript(text.str());
    if (!parsed.ok) {
        if (error) *error = path + ": " + parsed.error;
        return nullptr;
    }
    auto responder = std::make_unique<Responder>(std::move(parsed.script), std::move(options));
    responder->Install();
    return responder;
}

// Null means that no script was asked for, the variable being unset or empty. A script that cannot
// be read or parsed ends the process with the failure code, so the program does not run without
// it.
std::unique_ptr<Responder> StartScriptFromEnvironment() {
    const char* path = std::getenv("SFX_SCRIPT");
    if (!path || !*path) return nullptr;
    std::string error;
    auto responder = StartScript(path, Options{}, &error);
    if (!responder) {
        std::fprintf(stderr, "responder: %s\n", error.c_str());
        std::fflush(nullptr);
        std::_Exit(kFailureExitCode);
    }
    return responder;
}

}  // namespace platform::responder
