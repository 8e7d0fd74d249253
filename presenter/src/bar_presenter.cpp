#include "presenter/bar_presenter.h"

#include "kilopix/readout.h"
#include "kilopix/sampling.h"
#include "kilopix/settings_messages.h"
#include "kilopix/units.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace kilopix {

namespace {

constexpr std::int32_t kArrowStep = 3;

// The radio items of a submenu by the code each stands for.
struct CodeMark {
    std::int32_t code;
    MenuMark mark;
};
constexpr CodeMark kRefreshItems[] = {
    {0, MenuMark::Fastest}, {1, MenuMark::Sec1}, {2, MenuMark::Sec2}, {5, MenuMark::Sec5}};

// What the user is told about the settings file: the Czech text for the box and
// the line for standard error.
NoticeReport fileNotice(Notice kind, std::string text, const std::string& log)
{
    return {kind, std::move(text), "kilopix: " + log + "\n"};
}

} // namespace

BarPresenter::BarPresenter(BarView& view, PointerSampling& sampling)
    : view_(view), sampling_(sampling), samplingTimer_(view), pacer_(view, sampling.clock())
{
}

BarPresenter::~BarPresenter() { sampling_.release(); }

void BarPresenter::start()
{
    state_.lastPos = sampling_.cursorPos();
    pacer_.setInterval(*refreshInterval(state_.refreshCode));
    const LoadResult r = readSettingsFile();
    reportSave(r.firstRunWrite, false);
    const std::string file = kSettingsFileName;
    if (r.health == FileHealth::Unreadable)
        notify(
            fileNotice(Notice::ReadFailed, readFailedText(r.error), "cannot read " + file + ": " + r.error));
    else if (r.health == FileHealth::Damaged)
        notify(fileNotice(Notice::FileKeptAside, damagedText(r.firstUnreadValue),
                          file + " is damaged (value " + std::to_string(r.firstUnreadValue)
                              + " is the first that cannot be read); it is kept as " + file + kDamagedSuffix
                              + " before the first save"));
    sampling_.drive(
        samplingTimer_, [this](Point p) { sampleAt(p); },
        [this](Point p) {
            state_.lastPos = p;
            tellPointer();
        });
    sampling_.onNotice([this](const NoticeReport& n) { notify(n); });
    // A moving total rides on the source's batches: no wake-up of its own.
    sampling_.onBatch([this](bool more) {
        if (pacer_.batchRead(more))
            displayTick();
    });
    pacer_.start();
}

void BarPresenter::exitSave()
{
    if (saved_)
        return;
    saved_ = true;
    sampling_.catchUp();
    state_.minimizedRun = state_.minimizeNext;
    reportSave(writeSettingsFile(SettingsKind::Exit), true);
}

LoadResult BarPresenter::readSettingsFile() { return settings_.load(state_, *this, decimalSeparator_); }

SaveResult BarPresenter::writeSettingsFile(SettingsKind kind)
{
    return settings_.save(kind, state_, view_.barPosition());
}

void BarPresenter::reportSave(const SaveResult& r, bool atExit)
{
    const std::string file = kSettingsFileName;
    if (!r.keptAside.empty())
        std::fprintf(stderr, "kilopix: the damaged %s is kept as %s\n", file.c_str(),
                     r.keptAside.filename().string().c_str());
    if (r.ok)
        return;
    const std::string log = (r.refused ? "kept " : "cannot write ") + file + ": " + r.error;
    NoticeReport n = fileNotice(Notice::SaveFailed, saveFailedText(r.error), log);
    if (r.keepAsideFailed)
        n = fileNotice(Notice::SaveRefused, saveRefusedText(r.error), log);
    else if (r.inPlace)
        n = fileNotice(Notice::InPlaceWriteFailed, inPlaceFailedText(r.error), log);
    // A file kept because it could not be read was announced at the start; the
    // exit save stays silent and fast.
    if (atExit || (r.refused && !r.keepAsideFailed))
        std::fputs(n.log.c_str(), stderr);
    else
        notify(n);
}

void BarPresenter::notify(const NoticeReport& n)
{
    std::fputs(n.log.c_str(), stderr);
    bool& shown = noticeShown_.at(static_cast<std::size_t>(n.kind));
    if (shown)
        return;
    shown = true;
    if (n.accept)
        view_.showOffer(n.kind, n.text, n.offer, n.accept);
    else
        view_.showNotice(n.kind, n.text);
}

void BarPresenter::setDecimalSeparator(std::string separator)
{
    decimalSeparator_ = separator.empty() ? std::string(".") : std::move(separator);
    pacer_.changed();
}

// --- timers ---------------------------------------------------------------------

void BarPresenter::sampleTick()
{
    sampling_.sampleNow();
    if (pacer_.sampleTickOver())
        displayTick();
}

void BarPresenter::sampleAt(Point p)
{
    sampleStep(state_, p);
    pacer_.sampled(state_.stepPix != 0);
    tellPointer();
}

void BarPresenter::tellPointer()
{
    if (pointerWatcher_)
        pointerWatcher_->pointerMoved(state_.lastPos);
}

void BarPresenter::displayTick()
{
    if (state_.minimizedRun)
        view_.hideBar();
    if (!pacer_.due(state_.distance, state_.rounding))
        return;
    const std::string text = readoutText(state_, decimalSeparator_);
    if (state_.minimizedRun)
        view_.setTaskbarTitle(text);
    else
        view_.showReadout(text);
}

void BarPresenter::frameWaitOver()
{
    pacer_.frameWaitOver();
    displayTick();
}

void BarPresenter::maintenanceTick()
{
    setScreenWidth(state_, sampling_.primaryScreenWidth());
    if (state_.autoSave)
        reportSave(writeSettingsFile(SettingsKind::Periodic), false);
}

// --- input ----------------------------------------------------------------------

Point BarPresenter::menuPosition()
{
    sampleTick();
    return state_.lastPos;
}

void BarPresenter::keyDown(BarKey key)
{
    if (state_.minimizedRun) {
        if (key == BarKey::S)
            state_.minimizeNext = false;
        return;
    }
    WindowPos p = view_.barPosition();
    switch (key) {
    case BarKey::Left: p.left -= kArrowStep; break;
    case BarKey::Right: p.left += kArrowStep; break;
    case BarKey::Up: p.top -= kArrowStep; break;
    case BarKey::Down: p.top += kArrowStep; break;
    default: return;
    }
    view_.moveBar(p);
}

// --- commands -------------------------------------------------------------------

void BarPresenter::choosePreset(float pixPerCm) { calibrate(pixPerCm); }

bool BarPresenter::calibrate(float pixPerCm) { return setCalibration(state_, pixPerCm); }

void BarPresenter::unwatchPointer(PointerWatcher& watcher)
{
    if (pointerWatcher_ == &watcher)
        pointerWatcher_ = nullptr;
}

void BarPresenter::chooseRefresh(std::int32_t refreshCode)
{
    for (const CodeMark& item : kRefreshItems)
        view_.setMark(item.mark, item.code == refreshCode);
    state_.refreshCode = refreshCode;
    if (const std::optional<int> ms = refreshInterval(refreshCode))
        pacer_.setInterval(*ms);
}

void BarPresenter::chooseUnit(std::int32_t unitCode)
{
    // A conversion the core refuses (it would leave no finite total) keeps the
    // unit in force; the marks and the label then show that unit.
    changeUnit(state_, unitCode);
    pacer_.changed();
    const std::int32_t now = state_.unitCode;
    for (const UnitRow& unit : kUnits)
        view_.setUnitMark(unit.code, unit.code == now);
    if (const UnitRow* unit = findUnit(now))
        view_.showUnitLabel(unit->label);
}

void BarPresenter::toggleRounding()
{
    state_.rounding = !state_.rounding;
    view_.setMark(MenuMark::Rounding, state_.rounding);
    pacer_.changed();
}

void BarPresenter::toggleMinimizeNext()
{
    if (state_.minimizeNext) {
        state_.minimizeNext = false;
        view_.setMark(MenuMark::MinimizeNext, false);
        return;
    }
    // The click may have checked the item already; it stays off while the box is
    // open, and on only if the user confirms it (not when the program quits).
    view_.setMark(MenuMark::MinimizeNext, false);
    if (!sampling_.informationBox("pozor", "Projeví se při příštím spuštění programu"))
        return;
    state_.minimizeNext = true;
    view_.setMark(MenuMark::MinimizeNext, true);
}

void BarPresenter::toggleAutoSave()
{
    state_.autoSave = !state_.autoSave;
    view_.setMark(MenuMark::AutoSave, state_.autoSave);
}

// --- settings reader operations ---------------------------------------------------

void BarPresenter::showReadout(const std::string& text) { view_.showReadout(text); }

void BarPresenter::setRoundingCheck(bool on) { view_.setMark(MenuMark::Rounding, on); }

void BarPresenter::setAutoSaveCheck(bool on) { view_.setMark(MenuMark::AutoSave, on); }

void BarPresenter::moveWindow(std::int32_t left, std::int32_t top) { view_.moveBar({left, top}); }

void BarPresenter::enterMinimizedRun() { view_.enterMinimizedRun(); }

std::int32_t BarPresenter::primaryScreenWidth() { return sampling_.primaryScreenWidth(); }

} // namespace kilopix
