#include "gnome_source/gnome_extension.h"

namespace kilopix::gnome {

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
    case 3:
    case 4: return ExtensionState::Failed;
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
                 + "), které GNOME Shell nemohl spustit, a tak Kilopix nepočítá nic. "
                   "Možná patří k jiné verzi GNOME Shellu: nainstalujte balíček Kilopix sestavený pro tuto "
                   "verzi, odhlaste se a znovu přihlaste.";
        n.log = "kilopix: the GNOME Shell extension " + id + " could not run (" + std::string(error)
                + "), so no pointer motion is counted\n";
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
