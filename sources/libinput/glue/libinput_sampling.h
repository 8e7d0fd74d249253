#pragma once
// The pointer on Wayland compositors that report it to no client (sway and the
// other wlroots compositors, Hyprland, niri, COSMIC): Kilopix's own libinput
// context reads the pointer devices and follows the pointer as the compositor
// moves it (sources/libinput). This is the Qt side only: the sockets are
// watched by notifiers, so nothing runs while the pointer rests.

#include "pointer_source.h"
#include "presenter/pointer_sampling.h"

#include "libinput_source/compositor_config.h"
#include "libinput_source/compositor_reading.h"
#include "libinput_source/compositor_settings.h"
#include "libinput_source/device_reading.h"
#include "libinput_source/libinput_reader.h"
#include "libinput_source/pointer_follower.h"

#include <QObject>
#include <QTimer>

class QSocketNotifier;

#include <memory>
#include <vector>

namespace kilopix::ui {

class LibinputSampling final : public QObject, public PointerSampling {
    Q_OBJECT
public:
    // Nothing where libinput cannot be loaded or no pointer device can be read
    // (then a notice says what the user can do), where there is none, or where
    // no libinput context can be made: the next source is tried.
    static std::unique_ptr<PointerSampling> start(Platform& desktop, Clock& clock,
                                                  std::vector<NoticeReport>& notices);
    ~LibinputSampling() override;

private:
    LibinputSampling(Platform& desktop, Clock& clock, libinput_source::Compositor compositor);
    Point readPointer() override { return last_; }
    // At exit, the motion the devices hold that no read has taken yet.
    void catchUp() override;
    void listen();
    // Finds the compositor and reads its settings: from the event loop.
    void reachCompositor();
    void deviceReadable();
    // True when the devices had motion, pushed from where the pointer was.
    bool readDevices();
    void changesReadable();
    void screensChanged();
    // Reads the compositor's settings, and its layout where it says it, again.
    void reread();
    void take(libinput_source::CompositorReading reading);
    void setLayout(libinput_source::OutputLayout layout);

    std::unique_ptr<libinput_source::CompositorSettings> settings_;
    std::unique_ptr<libinput_source::LibinputReader> reader_;
    libinput_source::RereadPacer pacer_{3000};
    libinput_source::PointerFollower follower_;
    // The layout is the compositor's (sway's, Hyprland's), not the screens Qt knows.
    bool compositorLayout_ = false;
    QSocketNotifier* changesNotifier_ = nullptr; // the compositor's word of a change (sway's events)
    // The compositor's events that say something changed: read this long after
    // the first of a burst, once for all of it.
    static constexpr int kChangesMs = 200;
    QTimer changed_;
    // A compositor that did not answer is asked again on this timer too, not only
    // when the pointer moves: by then its first steps would be followed with a
    // guessed layout and libinput's defaults.
    QTimer retry_;
    libinput_source::RetryDelay retryDelay_{100, 3000};
    Point last_{};       // the pointer's device position: where the next push starts
    bool moved_ = false; // a position was pushed
    // The devices are read as their events come, or in batches while they come fast.
    QSocketNotifier* devicesNotifier_ = nullptr;
    QTimer batch_;
    libinput_source::DeviceReadPacer readPacer_;
    // A resting pointer is polled as seldom as on X11 where RECORD reports the motion.
    static constexpr int kRestPollMs = 5000;
};

// The libinput source (PointerSourceStart).
std::unique_ptr<PointerSampling> startLibinputSampling(Platform& desktop, Clock& clock, SamplingChoice choice,
                                                       std::vector<NoticeReport>& notices);

} // namespace kilopix::ui
