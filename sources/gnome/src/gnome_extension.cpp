#include "gnome_source/gnome_extension.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kilopix::gnome {

bool sessionSaysGnome(std::string_view currentDesktop)
{
    constexpr std::string_view gnome = "GNOME";
    while (!currentDesktop.empty()) {
        const std::size_t colon = currentDesktop.find(':');
        const std::string_view entry = currentDesktop.substr(0, colon);
        if (entry.size() == gnome.size()
            && std::equal(entry.begin(), entry.end(), gnome.begin(), [](char a, char b) {
                   return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
               }))
            return true;
        if (colon == std::string_view::npos)
            break;
        currentDesktop.remove_prefix(colon + 1);
    }
    return false;
}

ExtensionState stateFromShell(std::optional<double> state)
{
    if (!state)
        return ExtensionState::Missing;
    // GNOME Shell's ExtensionState: 1 enabled (active), 2 disabled (inactive),
    // 3 error, 4 out of date, 5 downloading, 6 initialized, 7 disabling and
    // 8 enabling (45 and later), 99 uninstalled.
    switch (static_cast<int>(*state)) {
    case 1:
    case 8: return ExtensionState::Enabled;
    case 2:
    case 6:
    case 7: return ExtensionState::Disabled;
    case 3: return ExtensionState::Failed;
    case 4: return ExtensionState::OutOfDate;
    default: return ExtensionState::Missing;
    }
}

NoticeReport extensionNotice(ExtensionState state, std::string_view uuid, std::string_view error)
{
    const std::string id(uuid);
    const std::string enableHow = "příkazem gnome-extensions enable " + id + " nebo v aplikaci Rozšíření";
    NoticeReport n{Notice::GnomeExtensionOff, {}, {}, {}, {}};
    switch (state) {
    case ExtensionState::Enabled: break;
    case ExtensionState::Disabled:
        n.text = "V relaci Wayland prostředí GNOME počítá Kilopix pohyb myši pomocí svého rozšíření GNOME "
                 "Shellu ("
                 + id
                 + "). Rozšíření je nainstalované, ale vypnuté, a dokud je vypnuté, Kilopix "
                   "nepočítá nic.\n\nZapnout ho můžete tlačítkem Zapnout, "
                 + enableHow + "; počítat se začne hned.";
        n.log = "kilopix: the GNOME Shell extension " + id
                + " is installed but disabled, so no pointer "
                  "motion is counted; enable it with: gnome-extensions enable "
                + id + "\n";
        n.offer = "Zapnout";
        break;
    case ExtensionState::Failed:
        n.text = "V relaci Wayland prostředí GNOME počítá Kilopix pohyb myši pomocí svého rozšíření GNOME "
                 "Shellu ("
                 + id
                 + "), které GNOME Shell nemohl spustit (stav ERROR), a tak Kilopix nepočítá nic.\n\n"
                   "Aktualizujte Kilopix na verzi sestavenou pro tento GNOME Shell, pak se odhlaste a znovu "
                   "přihlaste.";
        n.log = "kilopix: GNOME Shell reports the extension " + id + " as ERROR: it could not run it"
                + (error.empty() ? std::string() : " (" + std::string(error) + ")")
                + ", so no pointer motion is counted; update Kilopix, then log out and in again\n";
        break;
    case ExtensionState::OutOfDate:
        n.text = "V relaci Wayland prostředí GNOME počítá Kilopix pohyb myši pomocí svého rozšíření GNOME "
                 "Shellu ("
                 + id
                 + "), které GNOME Shell nespustil (stav OUT OF DATE): tento GNOME Shell je novější než "
                   "tato verze Kilopix, a tak Kilopix nepočítá nic.\n\n"
                   "Aktualizujte Kilopix na verzi pro tento GNOME Shell, pak se odhlaste a znovu přihlaste.";
        n.log = "kilopix: GNOME Shell reports the extension " + id
                + " as OUT OF DATE: this GNOME Shell is newer than this Kilopix, so no pointer motion is "
                  "counted; update Kilopix, then log out and in again\n";
        break;
    case ExtensionState::Missing:
        n.text = "V relaci Wayland prostředí GNOME počítá Kilopix pohyb myši pomocí svého rozšíření GNOME "
                 "Shellu ("
                 + id
                 + "), které GNOME Shell nezná, a tak Kilopix nepočítá nic.\n\n"
                   "Rozšíření instaluje balíček Kilopix do /usr/share/gnome-shell/extensions/"
                 + id
                 + ". Nově nainstalované rozšíření uvidí GNOME Shell až po dalším přihlášení: odhlaste se, "
                   "znovu se přihlaste a zapněte ho "
                 + enableHow + ".";
        n.log = "kilopix: GNOME Shell does not know the extension " + id
                + " (install the kilopix package, "
                  "log out and in again, then: gnome-extensions enable "
                + id
                + "); no pointer motion is "
                  "counted\n";
        break;
    }
    return n;
}

} // namespace kilopix::gnome
