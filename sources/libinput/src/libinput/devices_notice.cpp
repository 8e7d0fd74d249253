#include "libinput_source/devices_notice.h"

#include <string>
#include <string_view>

namespace kilopix::libinput_source {

std::string activationCommand(std::string_view rulePath)
{
    // The rule lets the group kilopix-pointer read pointer nodes: the group, the
    // user in it (from the next login), then the rule.
    std::string c = "sudo groupadd -f --system kilopix-pointer && sudo usermod -aG kilopix-pointer \"$USER\" "
                    "&& sudo cp ";
    c += rulePath;
    c += " /etc/udev/rules.d/ && sudo udevadm control --reload && sudo udevadm trigger "
         "--subsystem-match=input --action=change";
    return c;
}

NoticeReport devicesClosedNotice(std::string_view rulePath)
{
    const std::string command = activationCommand(rulePath);
    NoticeReport n{Notice::PointerDevicesClosed, {}, {}};
    n.text = "V této relaci Wayland nemůže Kilopix číst myš ani touchpad, a proto počítá jen pohyb "
             "nad svými vlastními okny. Čtení ukazovacích zařízení (ne klávesnice) zapnete jednou "
             "tímto příkazem v terminálu; platí od příštího přihlášení:\n\n"
             + command;
    n.log = "Kilopix: no pointer device can be read here, so only movement over Kilopix's windows\n"
            "is counted. To let this user read pointer devices (never keyboards, never write to them),\n"
            "run once:\n  "
            + command + "\nthen log out and in again.\n";
    return n;
}

NoticeReport librariesMissingNotice(std::string_view reason)
{
    const std::string command = "sudo apt install libinput10 libudev1";
    NoticeReport n{Notice::PointerLibrariesMissing, {}, {}};
    n.text = "V této relaci Wayland nemůže Kilopix číst myš ani touchpad: nepodařilo se načíst knihovnu "
             "libinput nebo libudev. Proto počítá jen pohyb nad svými vlastními okny. Knihovny "
             "doinstalujete tímto příkazem v terminálu a novým spuštěním Kilopixu:\n\n"
             + command;
    n.log = "Kilopix: libinput cannot be loaded (";
    n.log += reason;
    n.log += "),\nso no pointer device is read and only movement over Kilopix's windows is counted.\n"
             "Install libinput and libudev, on Debian and Ubuntu:\n  "
             + command + "\nand start Kilopix again.\n";
    return n;
}

} // namespace kilopix::libinput_source
