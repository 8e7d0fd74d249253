// The Windows platform layer on its own: cursor (also where the system refuses to
// tell), text conversion for the message box, the raw input wake-up, driven with
// synthetic input (SendInput), the session window and the timer's resolution.
#include "presenter/clock.h"
#include "presenter/pointer_sampling.h"
#include "win32_event_sampling.h"
#include "win32_platform.h"
#include "win32_pointer_wakeup.h"
#include "win32_session_window.h"
#include "win32_timer_resolution.h"
#include "kilopix/sampling.h"

#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

using kilopix::Point;
using kilopix::ui::currentWin32Host;
using kilopix::ui::utf8ToWide;
using kilopix::ui::Win32EventSampling;
using kilopix::ui::Win32Host;
using kilopix::ui::Win32Platform;
using kilopix::ui::Win32PointerWakeup;

namespace {

struct WideCase {
    const char* name;
    std::string utf8;
    std::wstring wide;
};

void PrintTo(const WideCase& c, std::ostream* os) { *os << c.name; }

class Utf8ToWide : public testing::TestWithParam<WideCase> {};

TEST_P(Utf8ToWide, ConvertsForTheWideApi) { EXPECT_EQ(utf8ToWide(GetParam().utf8), GetParam().wide); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ToWide,
    testing::Values(WideCase{"Empty", "", L""},
                    WideCase{"Czech", "pozor \xc5\x99\xc3\xad\xc5\xa1", L"pozor \u0159\u00ed\u0161"},
                    WideCase{"OutsideTheBasicPlane", "\xf0\x9f\x96\xb1", L"\U0001F5B1"},
                    WideCase{"MalformedByteBecomesReplacement", "a\xff" "b", L"a\uFFFD" "b"},
                    WideCase{"CutSequenceAtTheEnd", "x\xc5", L"x\uFFFD"},
                    WideCase{"EmbeddedNulKept", std::string("a\0b", 3), std::wstring(L"a\0b", 3)}),
    [](const testing::TestParamInfo<WideCase>& i) { return std::string(i.param.name); });
// clang-format on

TEST(Win32Platform, ReadsTheCursorWhereTheSystemPutIt)
{
    // Wine hands the move on to its display driver and reports it a little later,
    // later still on a loaded machine: put the cursor there again now and then and
    // wait (up to ten seconds) until the system itself says it is there.
    POINT sys{};
    for (int i = 0; i < 1000 && (!GetCursorPos(&sys) || sys.x != 37 || sys.y != 41); ++i) {
        if (i % 50 == 0)
            ASSERT_TRUE(SetCursorPos(37, 41));
        Sleep(10);
    }
    ASSERT_TRUE(sys.x == 37 && sys.y == 41) << "the system reports " << sys.x << "," << sys.y;
    Win32Platform p;
    Point seen = p.cursorPos();
    for (int i = 0; i < 200 && seen != Point{37, 41}; ++i) {
        Sleep(10);
        seen = p.cursorPos();
    }
    EXPECT_EQ(seen, (Point{37, 41}));
    EXPECT_GT(p.primaryScreenWidth(), 0);
}

// Synthetic input from this process reaches the raw input queue like a device's.
void send(DWORD flags, LONG dx = 0, LONG dy = 0)
{
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = dx;
    in.mi.dy = dy;
    in.mi.dwFlags = flags;
    ASSERT_EQ(SendInput(1, &in, sizeof in), 1u);
}

struct Counter {
    int wakeups = 0;
    static void handler(void* self) { ++static_cast<Counter*>(self)->wakeups; }
};

// Dispatches messages as the program's event loop does, until `done` or a second.
template <typename Done>
bool pumpUntil(Done done)
{
    const ULONGLONG until = GetTickCount64() + 1000;
    while (!done()) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
        if (done())
            return true;
        if (GetTickCount64() > until)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

TEST(Win32PointerWakeup, MotionWakesAndButtonsAloneDoNot)
{
    Counter c;
    Win32PointerWakeup w(&Counter::handler, &c);
    ASSERT_TRUE(w.start()) << w.error();
    EXPECT_TRUE(w.active());

    send(MOUSEEVENTF_MOVE, 3, 4);
    ASSERT_TRUE(pumpUntil([&] { return c.wakeups >= 1; }));
    EXPECT_EQ(c.wakeups, 1);

    // Input arrives in order: once the move after the click is seen, the click has
    // been handled too, without a wake-up of its own.
    send(MOUSEEVENTF_LEFTDOWN);
    send(MOUSEEVENTF_LEFTUP);
    send(MOUSEEVENTF_MOVE, -1, 0);
    ASSERT_TRUE(pumpUntil([&] { return c.wakeups >= 2; }));
    EXPECT_EQ(c.wakeups, 2);
}

TEST(Win32PointerWakeup, StopEndsTheWakeupsAndStartResumesThem)
{
    Counter c;
    Win32PointerWakeup w(&Counter::handler, &c);
    ASSERT_TRUE(w.start()) << w.error();
    EXPECT_TRUE(w.start()); // a second start keeps the one registration
    w.stop();
    EXPECT_FALSE(w.active());
    send(MOUSEEVENTF_MOVE, 2, 2);
    pumpUntil([] { return false; });
    EXPECT_EQ(c.wakeups, 0);

    ASSERT_TRUE(w.start()) << w.error();
    send(MOUSEEVENTF_MOVE, 2, 2);
    ASSERT_TRUE(pumpUntil([&] { return c.wakeups >= 1; }));
}

// The test run says where it runs (scripts/windows-test.sh sets
// KILOPIX_TEST_UNDER_WINE=1); on Windows itself the variable is absent.
TEST(Win32Host, WineIsToldFromWindows)
{
    const bool underWine = std::getenv("KILOPIX_TEST_UNDER_WINE") != nullptr;
    EXPECT_EQ(currentWin32Host(), underWine ? Win32Host::Wine : Win32Host::Windows);
}

struct StillDesktop final : kilopix::Platform {
    Point cursorPos() override { return Point{5, 5}; }
    std::int32_t primaryScreenWidth() override { return 800; }
    bool informationBox(std::string_view, std::string_view) override { return true; }
};

struct HostCase {
    const char* name;
    Win32Host host;
    bool rawInputPaced;
};

void PrintTo(const HostCase& c, std::ostream* os) { *os << c.name; }

class SamplingOnHost : public testing::TestWithParam<HostCase> {};

// Nothing from startOn leaves the program's plain 1 ms polling in charge.
TEST_P(SamplingOnHost, RawInputPacesOnlyOnWindows)
{
    StillDesktop desktop;
    kilopix::SteadyClock clock;
    const auto sampling = Win32EventSampling::startOn(GetParam().host, desktop, clock);
    EXPECT_EQ(sampling != nullptr, GetParam().rawInputPaced);
}

INSTANTIATE_TEST_SUITE_P(Table, SamplingOnHost,
                         testing::Values(HostCase{"Windows", Win32Host::Windows, true},
                                         HostCase{"WinePollsPlainly", Win32Host::Wine, false}),
                         [](const testing::TestParamInfo<HostCase>& i) { return std::string(i.param.name); });

struct SessionCounts {
    int ends = 0;
    int closes = 0;
    static void ended(void* self) { ++static_cast<SessionCounts*>(self)->ends; }
    static void closed(void* self) { ++static_cast<SessionCounts*>(self)->closes; }
};

// What Windows sends at a logoff or shutdown, and what the installer sends, as the
// session window answers it. The installer finds the window by its class.
TEST(Win32SessionWindow, AnswersTheSessionsEndAndCloseRequests)
{
    SessionCounts counts;
    kilopix::ui::Win32SessionWindow window(&SessionCounts::ended, &SessionCounts::closed, &counts);
    ASSERT_TRUE(window.start()) << window.error();
    HWND hwnd = FindWindowW(kilopix::ui::kSessionWindowClass, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_FALSE(IsWindowVisible(hwnd));

    EXPECT_EQ(SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE); // never blocks
    EXPECT_EQ(counts.ends, 0);
    SendMessageW(hwnd, WM_ENDSESSION, FALSE, 0); // the logoff was cancelled
    EXPECT_EQ(counts.ends, 0);
    SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(counts.ends, 1);
    EXPECT_EQ(counts.closes, 0);

    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(counts.closes, 1);
    EXPECT_TRUE(IsWindow(hwnd)); // the program ends itself, and the window with it

    window.stop();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(FindWindowW(kilopix::ui::kSessionWindowClass, nullptr), nullptr);
}

// Windows 11 grants the opt-out of timer throttling. Wine has no such throttling
// and, as measured with Wine 8, does not take the setting: the program starts
// all the same.
TEST(Win32TimerResolution, TheOptOutIsGrantedOnWindows)
{
    const kilopix::ui::TimerResolutionOptOut r = kilopix::ui::keepTimerResolution();
    std::printf("timer resolution opt-out: %s (error %lu)\n", r.granted ? "granted" : "not granted", r.error);
    if (std::getenv("KILOPIX_TEST_UNDER_WINE"))
        GTEST_SKIP() << "Wine does not throttle timers";
    EXPECT_TRUE(r.granted) << "error " << r.error;
}

// The system's answers in order, for a Win32Platform that reads them instead of
// GetCursorPos: a position, or a refusal (the secure desktop).
std::vector<std::optional<Point>> scriptedReads;
std::size_t nextRead = 0;
bool scriptedCursor(Point& out)
{
    const std::optional<Point> r = nextRead < scriptedReads.size() ? scriptedReads[nextRead] : std::nullopt;
    ++nextRead;
    if (r)
        out = *r;
    return r.has_value();
}

struct RefusalCase {
    const char* name;
    std::vector<std::optional<Point>> reads; // the first is the start-up's
    double pixels;
    Point lastGood;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusedReads : public testing::TestWithParam<RefusalCase> {};

// Reads the system refuses (the lock screen, a UAC prompt) are no samples, and the
// first good read after them starts afresh: the pointer's leap meanwhile adds nothing.
TEST_P(RefusedReads, AddNoStepForTheGap)
{
    scriptedReads = GetParam().reads;
    nextRead = 0;
    Win32Platform desktop(&scriptedCursor);
    kilopix::SteadyClock clock;
    kilopix::PointerSampling sampling(desktop, clock);
    kilopix::MeterState state;
    state.unitCode = kilopix::Pixels;
    state.lastPos = sampling.cursorPos();
    struct : kilopix::SamplingTimer {
        void setInterval(int) override {}
    } timer;
    sampling.drive(
        timer, [&](Point p) { kilopix::sampleStep(state, p); }, [&](Point p) { state.lastPos = p; });
    while (nextRead < scriptedReads.size())
        sampling.sampleNow();
    EXPECT_EQ(state.distance, GetParam().pixels);
    EXPECT_EQ(desktop.cursorPos(), GetParam().lastGood); // past the script: refused, the last good one
}

constexpr std::optional<Point> kRefused = std::nullopt;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedReads,
    testing::Values(
        RefusalCase{"NoneRefused", {Point{0, 0}, Point{3, 4}, Point{6, 8}}, 10.0, Point{6, 8}},
        RefusalCase{"ALockedSessionThenElsewhere",
                    {Point{0, 0}, Point{3, 4}, kRefused, kRefused, kRefused, Point{700, 500}, Point{703, 504}},
                    10.0, Point{703, 504}},
        RefusalCase{"RefusedAtStartUp", {kRefused, Point{400, 300}, Point{403, 304}}, 5.0, Point{403, 304}},
        RefusalCase{"RefusedToTheEnd", {Point{0, 0}, Point{3, 4}, kRefused, kRefused}, 5.0, Point{3, 4}}),
    [](const testing::TestParamInfo<RefusalCase>& i) { return std::string(i.param.name); });
// clang-format on

} // namespace
