// The popup menu of the main window and the commands behind its items.

#include "main_window.h"

#include "about_window.h"
#include "monitor_dialog.h"
#include "stats_window.h"

#include "kilopix/units.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace {

QAction* addItem(QMenu* menu, QObject* owner, std::string_view name, const QString& caption)
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name.data(), static_cast<qsizetype>(name.size())));
    menu->addAction(action);
    return action;
}

QMenu* addSubmenu(QMenu* parent, const char* name, const QString& caption)
{
    auto* menu = new QMenu(caption, parent);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    parent->addMenu(menu);
    return menu;
}

struct ItemText {
    std::string_view name;
    QString caption;
};

// The radio items of a submenu, drawn with a bullet; the one at `designed` is
// checked and the submenu's default (bold). The commands still set every check
// mark themselves, so a click elsewhere never moves them.
std::vector<QAction*> radioItems(QMenu* menu, QObject* owner, std::span<const ItemText> items,
                                 std::size_t designed)
{
    auto* group = new QActionGroup(owner);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    std::vector<QAction*> a;
    for (const ItemText& item : items) {
        a.push_back(addItem(menu, owner, item.name, item.caption));
        a.back()->setCheckable(true);
        group->addAction(a.back());
    }
    QAction* chosen = a.at(designed);
    chosen->setChecked(true);
    menu->setDefaultAction(chosen);
    return a;
}

// The units' items, in the order of kilopix::kUnits: each row's object name and caption.
std::vector<ItemText> unitItemTexts()
{
    std::vector<ItemText> items;
    for (const kilopix::UnitRow& unit : kilopix::kUnits) {
        const std::string_view caption = unit.caption;
        items.push_back(
            {unit.itemName, QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()))});
    }
    return items;
}

// The row of the unit a run starts in before the settings file is read.
std::size_t designedUnitRow()
{
    for (std::size_t i = 0; i < kilopix::kUnitCount; ++i)
        if (kilopix::kUnits[i].code == kilopix::MeterState{}.unitCode)
            return i;
    return 0;
}

} // namespace

void TForm1::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));

    Monitor = addSubmenu(PopupMenu1, "Monitor", QStringLiteral("Monitor"));
    inch14 = addItem(Monitor, this, "inch14", QStringLiteral("14 \""));
    inch15 = addItem(Monitor, this, "inch15", QStringLiteral("15 \""));
    inch17 = addItem(Monitor, this, "inch17", QStringLiteral("17 \""));
    // A radio item that no command ever checks: left uncheckable, so a click
    // cannot check it either.
    inchCustom = addItem(Monitor, this, "inchCustom", QStringLiteral("Jiný..."));

    refresh = addSubmenu(PopupMenu1, "refresh", QStringLiteral("Obnovování"));
    const ItemText refreshTexts[] = {{"Fastest", QStringLiteral("Co nejrychleji")},
                                     {"sec1", QStringLiteral("Každou 1s")},
                                     {"sec2", QStringLiteral("Každé 2s")},
                                     {"sec5", QStringLiteral("Každých 5s")}};
    const std::vector<QAction*> refreshItems = radioItems(refresh, this, refreshTexts, 0);
    Fastest = refreshItems[0];
    sec1 = refreshItems[1];
    sec2 = refreshItems[2];
    sec5 = refreshItems[3];

    Units = addSubmenu(PopupMenu1, "Units", QStringLiteral("Jednotky"));
    unitItems = radioItems(Units, this, unitItemTexts(), designedUnitRow());
    Zaokrouhlit1 = addItem(Units, this, "Zaokrouhlit1", QStringLiteral("Zaokrouhlit"));
    Zaokrouhlit1->setCheckable(true);
    Zaokrouhlit1->setChecked(true);

    Minimalizovat1 = addItem(PopupMenu1, this, "Minimalizovat1", QStringLiteral("Minimalizovat"));
    Minimalizovat1->setCheckable(true);
    AutoSave1 = addItem(PopupMenu1, this, "AutoSave1", QStringLiteral("AutoSave"));
    AutoSave1->setCheckable(true);
    Stats = addItem(PopupMenu1, this, "Stats", QStringLiteral("Statistiky..."));
    Stats->setEnabled(false);
    About = addItem(PopupMenu1, this, "About", QStringLiteral("O programu..."));
    // Ctrl+Q is only shown beside the caption: the text after the tab is what the
    // menu draws as the shortcut, and no key sequence is registered.
    Konec = addItem(PopupMenu1, this, "Konec",
                    QStringLiteral("Konec\t")
                        + QKeySequence(Qt::CTRL | Qt::Key_Q).toString(QKeySequence::NativeText));

    connect(inch14, &QAction::triggered, this, &TForm1::inch14Click);
    connect(inch15, &QAction::triggered, this, &TForm1::inch15Click);
    connect(inch17, &QAction::triggered, this, &TForm1::inch17Click);
    connect(inchCustom, &QAction::triggered, this, &TForm1::inchCustomClick);
    connect(Fastest, &QAction::triggered, this, &TForm1::FastestClick);
    connect(sec1, &QAction::triggered, this, &TForm1::sec1Click);
    connect(sec2, &QAction::triggered, this, &TForm1::sec2Click);
    connect(sec5, &QAction::triggered, this, &TForm1::sec5Click);
    for (std::size_t i = 0; i < unitItems.size(); ++i)
        connect(unitItems[i], &QAction::triggered, this,
                [this, code = kilopix::kUnits[i].code] { presenter_.chooseUnit(code); });
    connect(Zaokrouhlit1, &QAction::triggered, this, &TForm1::Zaokrouhlit1Click);
    connect(Minimalizovat1, &QAction::triggered, this, &TForm1::Minimalizovat1Click);
    connect(AutoSave1, &QAction::triggered, this, &TForm1::AutoSave1Click);
    connect(Stats, &QAction::triggered, this, &TForm1::StatsClick);
    connect(About, &QAction::triggered, this, &TForm1::AboutClick);
    connect(Konec, &QAction::triggered, this, &TForm1::KonecClick);
}

QAction* TForm1::markItem(kilopix::MenuMark item) const
{
    using kilopix::MenuMark;
    switch (item) {
    case MenuMark::Fastest: return Fastest;
    case MenuMark::Sec1: return sec1;
    case MenuMark::Sec2: return sec2;
    case MenuMark::Sec5: return sec5;
    case MenuMark::Rounding: return Zaokrouhlit1;
    case MenuMark::MinimizeNext: return Minimalizovat1;
    case MenuMark::AutoSave: return AutoSave1;
    }
    return nullptr;
}

void TForm1::setUnitMark(std::int32_t unitCode, bool checked)
{
    for (std::size_t i = 0; i < unitItems.size(); ++i)
        if (kilopix::kUnits[i].code == unitCode)
            unitItems[i]->setChecked(checked);
}

void TForm1::Zaokrouhlit1Click() { presenter_.toggleRounding(); }

void TForm1::FastestClick() { presenter_.chooseRefresh(0); }
void TForm1::sec1Click() { presenter_.chooseRefresh(1); }
void TForm1::sec2Click() { presenter_.chooseRefresh(2); }
void TForm1::sec5Click() { presenter_.chooseRefresh(5); }

void TForm1::inch14Click() { presenter_.choosePreset(kilopix::kPreset14Inch); }
void TForm1::inch15Click() { presenter_.choosePreset(kilopix::kPreset15Inch); }
void TForm1::inch17Click() { presenter_.choosePreset(kilopix::kPreset17Inch); }

void TForm1::Minimalizovat1Click() { presenter_.toggleMinimizeNext(); }
void TForm1::AutoSave1Click() { presenter_.toggleAutoSave(); }

// --- other windows and the end --------------------------------------------------------

namespace {

// The window, made by its maker if it has none yet.
template <typename Window>
Window* made(QPointer<Window>& window, const std::function<Window*()>& maker)
{
    if (!window && maker)
        window = maker();
    return window;
}

} // namespace

void TForm1::inchCustomClick()
{
    if (made(CustomMonitor, makers_.monitor))
        CustomMonitor->exec();
}

void TForm1::StatsClick()
{
    if (made(St, makers_.stats))
        St->exec();
}

void TForm1::AboutClick()
{
    if (!made(Form2, makers_.about))
        return;
    if (Form2->isVisible()) {
        Form2->setWindowState(Form2->windowState() & ~Qt::WindowMinimized);
        Form2->raise();
        Form2->activateWindow();
    } else {
        Form2->show();
    }
}

void TForm1::KonecClick() { QCoreApplication::quit(); }
