#pragma once
// A desktop for tests: the cursor is where the test puts it, the screen as wide as
// the test says, and information boxes are recorded instead of shown.

#include "presenter/clock.h"
#include "presenter/platform.h"
#include "presenter/pointer_sampling.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kilopix::test {

class FakePlatform final : public kilopix::Platform {
public:
    Point cursor{100, 100};
    std::int32_t screenWidth = 1024;
    std::vector<std::pair<std::string, std::string>> boxes; // caption, text
    std::function<void()> whileBoxOpen;                     // runs "inside" the modal box
    bool boxConfirmed = true;                               // false: the box ends as the program quits
    int failingReads = 0; // this many reads fail next, as on the secure desktop

    Point cursorPos() override { return cursor; }
    std::optional<Point> tryCursorPos() override
    {
        if (failingReads > 0) {
            --failingReads;
            return std::nullopt;
        }
        return cursor;
    }
    std::int32_t primaryScreenWidth() override { return screenWidth; }
    bool informationBox(std::string_view caption, std::string_view text) override
    {
        boxes.emplace_back(std::string(caption), std::string(text));
        if (whileBoxOpen)
            whileBoxOpen();
        return boxConfirmed;
    }
};

// The fake desktop polled every millisecond, as a desktop without motion events is.
struct FakeDesktop {
    FakePlatform platform;
    kilopix::SteadyClock clock;
    kilopix::PointerSampling sampling{platform, clock};
};

} // namespace kilopix::test
