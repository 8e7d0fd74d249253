#pragma once
// A desktop for tests: the cursor is where the test puts it, the screen as wide as
// the test says, and information boxes are recorded instead of shown.

#include "platform/platform.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kilopix::test {

class FakePlatform final : public kilopix::ui::Platform {
public:
    Point cursor{100, 100};
    std::int32_t screenWidth = 1024;
    std::vector<std::pair<std::string, std::string>> boxes; // caption, text
    std::function<void()> whileBoxOpen;                    // runs "inside" the modal box

    Point cursorPos() override { return cursor; }
    std::int32_t primaryScreenWidth() override { return screenWidth; }
    void informationBox(std::string_view caption, std::string_view text) override
    {
        boxes.emplace_back(std::string(caption), std::string(text));
        if (whileBoxOpen)
            whileBoxOpen();
    }
};

} // namespace kilopix::test
