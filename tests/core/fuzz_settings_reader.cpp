// Fuzz entry for the settings reader: whatever the file holds, the reader must not
// crash and must leave a calibration that survives its save and a finite total.

#include "kilopix/settings_file.h"
#include "kilopix/units.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
struct SilentOps : kilopix::SettingsOps {
    void showReadout(const std::string&) override {}
    void applyUnit(std::int32_t code) override
    {
        if (!kilopix::isKnownUnit(code))
            std::abort();
    }
    void applyRefresh(std::int32_t code) override
    {
        if (code != 0 && code != 1 && code != 2 && code != 5)
            std::abort();
    }
    void setRoundingCheck(bool) override {}
    void setAutoSaveCheck(bool) override {}
    void moveWindow(std::int32_t, std::int32_t) override {}
    void enterMinimizedRun() override {}
    std::int32_t primaryScreenWidth() override { return 1920; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kilopix::MeterState s;
    SilentOps ops;
    kilopix::applySettingsText(s, ops, ",", std::string_view(reinterpret_cast<const char*>(data), size));
    if (!std::isfinite(s.distance) || !kilopix::isSavableCalibration(s.pixPerCm) || s.screenWidth <= 0)
        std::abort();
    return 0;
}
