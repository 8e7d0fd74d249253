// The popup menu of the main window and the commands behind its items.

#include "main_window.h"

#include "about_window.h"
#include "monitor_dialog.h"
#include "stats_window.h"

#include "kilopix/readout.h"
#include "kilopix/units.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <array>

namespace {

QAction* addItem(QMenu* menu, QObject* owner, const char* name, const QString& caption)
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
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

// Radio items of one submenu: drawn with a bullet. The commands still set every
// check mark themselves, so a click elsewhere never moves them.
QActionGroup* radioGroup(QObject* owner, std::initializer_list<QAction*> items)
{
    auto* group = new QActionGroup(owner);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* a : items) {
        a->setCheckable(true);
        group->addAction(a);
    }
    return group;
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
    inch14->setData(double(kilopix::kPreset14Inch));
    inch15->setData(double(kilopix::kPreset15Inch));
    inch17->setData(double(kilopix::kPreset17Inch));

    refresh = addSubmenu(PopupMenu1, "refresh", QStringLiteral("Obnovování"));
    Fastest = addItem(refresh, this, "Fastest", QStringLiteral("Co nejrychleji"));
    sec1 = addItem(refresh, this, "sec1", QStringLiteral("Každou 1s"));
    sec2 = addItem(refresh, this, "sec2", QStringLiteral("Každé 2s"));
    sec5 = addItem(refresh, this, "sec5", QStringLiteral("Každých 5s"));
    radioGroup(this, {Fastest, sec1, sec2, sec5});
    Fastest->setData(0);
    sec1->setData(1);
    sec2->setData(2);
    sec5->setData(5);
    Fastest->setChecked(true);
    refresh->setDefaultAction(Fastest);

    Units = addSubmenu(PopupMenu1, "Units", QStringLiteral("Jednotky"));
    Pixely = addItem(Units, this, "Pixely", QStringLiteral("Pixely"));
    Centimetry = addItem(Units, this, "Centimetry", QStringLiteral("Centimetry"));
    Metry = addItem(Units, this, "Metry", QStringLiteral("Metry"));
    Kilometry = addItem(Units, this, "Kilometry", QStringLiteral("Kilometry"));
    radioGroup(this, {Pixely, Centimetry, Metry, Kilometry});
    Pixely->setData(int(kilopix::Pixels));
    Centimetry->setData(int(kilopix::Centimetres));
    Metry->setData(int(kilopix::Metres));
    Kilometry->setData(int(kilopix::Kilometres));
    Centimetry->setChecked(true);
    Units->setDefaultAction(Centimetry);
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
    connect(Pixely, &QAction::triggered, this, &TForm1::PixelyClick);
    connect(Centimetry, &QAction::triggered, this, &TForm1::CentimetryClick);
    connect(Metry, &QAction::triggered, this, &TForm1::MetryClick);
    connect(Kilometry, &QAction::triggered, this, &TForm1::KilometryClick);
    connect(Zaokrouhlit1, &QAction::triggered, this, &TForm1::Zaokrouhlit1Click);
    connect(Minimalizovat1, &QAction::triggered, this, &TForm1::Minimalizovat1Click);
    connect(AutoSave1, &QAction::triggered, this, &TForm1::AutoSave1Click);
    connect(Stats, &QAction::triggered, this, &TForm1::StatsClick);
    connect(About, &QAction::triggered, this, &TForm1::AboutClick);
    connect(Konec, &QAction::triggered, this, &TForm1::KonecClick);
}

// --- units ------------------------------------------------------------------------

void TForm1::setUnit(std::int32_t code)
{
    // A conversion the core refuses (it would leave no finite total) keeps the
    // unit in force; the marks and the label then show that unit.
    kilopix::changeUnit(state_, code);
    readoutChanged();
    const std::int32_t now = state_.unitCode;
    for (QAction* a : {Pixely, Centimetry, Metry, Kilometry})
        a->setChecked(a->data().toInt() == now);
    if (kilopix::isKnownUnit(now)) {
        const std::string_view label = kilopix::unitLabel(now);
        Label2->setText(QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())));
        Label2->adjustSize();
    }
}

void TForm1::PixelyClick() { setUnit(kilopix::Pixels); }
void TForm1::CentimetryClick() { setUnit(kilopix::Centimetres); }
void TForm1::MetryClick() { setUnit(kilopix::Metres); }
void TForm1::KilometryClick() { setUnit(kilopix::Kilometres); }

void TForm1::Zaokrouhlit1Click()
{
    state_.rounding = !state_.rounding;
    Zaokrouhlit1->setChecked(state_.rounding);
    readoutChanged();
}

// --- refresh ------------------------------------------------------------------------

void TForm1::setRefresh(std::int32_t code)
{
    for (QAction* a : {Fastest, sec1, sec2, sec5})
        a->setChecked(a->data().toInt() == code);
    state_.refreshCode = code;
    if (const std::optional<int> ms = kilopix::refreshInterval(code))
        Timer2->setInterval(*ms);
}

void TForm1::FastestClick() { setRefresh(0); }
void TForm1::sec1Click() { setRefresh(1); }
void TForm1::sec2Click() { setRefresh(2); }
void TForm1::sec5Click() { setRefresh(5); }

// --- monitor ------------------------------------------------------------------------

void TForm1::inch14Click() { kilopix::setCalibration(state_, kilopix::kPreset14Inch); }
void TForm1::inch15Click() { kilopix::setCalibration(state_, kilopix::kPreset15Inch); }
void TForm1::inch17Click() { kilopix::setCalibration(state_, kilopix::kPreset17Inch); }

void TForm1::inchCustomClick()
{
    if (CustomMonitor)
        CustomMonitor->exec();
}

// --- switches -----------------------------------------------------------------------

void TForm1::Minimalizovat1Click()
{
    if (!state_.minimizeNext) {
        // The click has already toggled the mark; it stays off until the box is closed.
        Minimalizovat1->setChecked(false);
        platform_.informationBox("pozor", "Projeví se při příštím spuštění programu");
        state_.minimizeNext = true;
        Minimalizovat1->setChecked(true);
    } else {
        state_.minimizeNext = false;
        Minimalizovat1->setChecked(false);
    }
}

void TForm1::AutoSave1Click()
{
    state_.autoSave = !state_.autoSave;
    AutoSave1->setChecked(state_.autoSave);
}

// --- other windows and the end --------------------------------------------------------

void TForm1::StatsClick()
{
    if (St)
        St->exec();
}

void TForm1::AboutClick()
{
    if (!Form2)
        return;
    if (Form2->isVisible()) {
        Form2->setWindowState(Form2->windowState() & ~Qt::WindowMinimized);
        Form2->raise();
        Form2->activateWindow();
    } else {
        Form2->show();
    }
}

void TForm1::KonecClick()
{
    QCoreApplication::quit();
}
