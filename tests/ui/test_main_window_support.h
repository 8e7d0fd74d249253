#pragma once
// A working directory of its own for each main-window test, and the settings file in it.

#include "qt_try.h"

#include "kilopix/settings_lines.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>
#include <utility>

namespace kilopix::test {

class SettingsDir {
public:
    SettingsDir() : previous_(QDir::currentPath())
    {
        QVERIFY(dir_.isValid());
        QVERIFY(QDir::setCurrent(dir_.path()));
    }
    ~SettingsDir() { QDir::setCurrent(previous_); }

    // The nine lines, each ended by CR LF, as the program writes them.
    static void write(const QStringList& lines)
    {
        QFile f(QStringLiteral("pixtrack.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& l : lines)
            f.write(l.toUtf8() + "\r\n");
    }

    static QStringList read()
    {
        QFile f(QStringLiteral("pixtrack.ini"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private:
    QString previous_;
    QTemporaryDir dir_;
};

// Lines of a file in the default state, with the given lines (1-based) replaced.
inline QStringList settingsLines(std::initializer_list<std::pair<int, QString>> changes = {})
{
    QStringList lines;
    for (const SettingsLine& l : kSettingsLines)
        lines.append(QString::fromUtf8(l.firstRun.data(), static_cast<qsizetype>(l.firstRun.size())));
    for (const auto& [line, value] : changes)
        lines[line - 1] = value;
    return lines;
}

} // namespace kilopix::test
