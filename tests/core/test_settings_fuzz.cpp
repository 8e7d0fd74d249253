// A bounded random run of the settings reader's fuzz entry, so every test run
// exercises it; longer runs use the libFuzzer build of the same entry.

#include "kilopix/settings_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Pieces a damaged file is made of: valid numbers and the texts around them.
const char* const kPieces[] = {
    "0",          "1",          "-1",          "25.000000",
    "12.345679",  "\r\n",       "\n",          "\r",
    " ",          "\t",         "\x1a",        "+",
    "-",          ".",          "e",           "E+",
    "1e308",      "1e-320",     "1e39",        "-0",
    "inf",        "-infinity",  "nan",         "nan(",
    ")",          "0x",         "0x1p-1074",   "0x.8p",
    "2147483647", "2147483648", "-2147483649", "99999999999999999999999",
    "abc",        "\xff",       "\0",          "0.0001",
};

TEST(SettingsReaderFuzz, SurvivesRandomFiles)
{
    std::mt19937 rng(20261215);
    for (int round = 0; round < 200000; ++round) {
        std::string file;
        const int pieces = static_cast<int>(rng() % 24);
        for (int i = 0; i < pieces; ++i) {
            if (rng() % 8 == 0)
                file += static_cast<char>(rng() % 256);
            else
                file += kPieces[rng() % std::size(kPieces)];
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    }
    SUCCEED();
}

} // namespace
