#pragma once
// The compositor's acceleration settings and layout, however it gives them: one
// reader per compositor (sway's IPC, Hyprland's request socket, labwc's rc.xml,
// wayfire.ini; see makeCompositorSettings), each in a file of its own. No
// toolkit: the caller watches changesFd(), keeps the pace of the re-reads and
// says what is logged where.

#include "libinput_source/compositor_config.h"
#include "libinput_source/compositor_reading.h"
#include "libinput_source/output_layout.h"

#include <functional>
#include <memory>
#include <string_view>

namespace kilopix::libinput_source {

class CompositorSettings {
public:
    virtual ~CompositorSettings() = default;
    CompositorSettings(const CompositorSettings&) = delete;
    CompositorSettings& operator=(const CompositorSettings&) = delete;

    // Asks the compositor, or looks at its file, within kRereadBudget. The
    // first reading also finds where it is asked.
    virtual CompositorReading read() = 0;

    // Whether a motion should read again, at the caller's pace: the compositor
    // says nothing when its settings change, or it did not answer.
    virtual bool readWhileMoving() const = 0;
    // Whether the last reading went unanswered: it is read again on a timer too.
    virtual bool unanswered() const { return false; }
    // Whether a screen coming or going changes what read() says of the layout.
    virtual bool readOnScreenChange() const { return false; }

    // What wakes when the compositor says something changed (sway's event
    // connection), or -1 where it does not say so, or no longer does.
    virtual int changesFd() const { return -1; }
    enum class Changes {
        Nothing,
        Changed, // read() would find something new
        Ended,   // the compositor says nothing more: changesFd() is -1 from now on
    };
    // Takes what woke changesFd().
    virtual Changes readChanges() { return Changes::Nothing; }

    // How the compositor places the screens the toolkit reports, which stand
    // for its layout where read() gives none.
    virtual PlacementRules screenRules() const { return PlacementRules::Wlroots015; }

protected:
    CompositorSettings() = default;
};

// The session's variable of this name, empty where it is unset.
using Environment = std::function<std::string_view(const char* name)>;
// One line for the log, without the program's name or the line's end.
using Log = std::function<void(std::string_view line)>;

// The reader of `compositor`'s settings; where Kilopix reads none (niri, COSMIC,
// ...), one that says nothing, so libinput's defaults apply.
std::unique_ptr<CompositorSettings> makeCompositorSettings(Compositor compositor, Environment env, Log log);

} // namespace kilopix::libinput_source
