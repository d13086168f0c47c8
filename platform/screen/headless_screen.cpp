// The in-memory screen: a framebuffer nobody looks at and a queue of injected input.
#include <chrono>
#include <deque>
#include <thread>
#include <utility>

#include "platform/screen/screen.h"

namespace platform::screen {
namespace {

class HeadlessScreen final : public Screen {
public:
    explicit HeadlessScreen(gfx::Bitmap framebuffer) : framebuffer_(std::move(framebuffer)) {}

    gfx::Bitmap& Framebuffer() override { return framebuffer_; }
    void Present(const gfx::Rect&) override {}
    void Flush() override {}

    bool PollEvent(InputEvent& event) override {
        if (queue_.empty()) return false;
        event = queue_.front();
        queue_.pop_front();
        return true;
    }

    // Nothing but Inject() brings input, and only this thread calls it; with an empty queue the
    // wait is slept through (never longer than asked) so that a loop waiting for input does not
    // spin.
    bool WaitEvent(int timeout_ms) override {
        if (!queue_.empty()) return true;
        if (timeout_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
        return false;
    }

    void Inject(const InputEvent& event) override { queue_.push_back(event); }

private:
    gfx::Bitmap framebuffer_;
    std::deque<InputEvent> queue_;
};

}  // namespace

std::unique_ptr<Screen> MakeHeadlessScreen(int width, int height) {
    return std::make_unique<HeadlessScreen>(gfx::Bitmap(width, height));
}

std::unique_ptr<Screen> MakeUnseenScreen(int width, int height) {
    return std::make_unique<HeadlessScreen>(gfx::Bitmap::SizeOnly(width, height));
}

}  // namespace platform::screen
