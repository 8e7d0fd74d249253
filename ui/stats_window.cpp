#include "stats_window.h"

TSt::TSt(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Statistiky"));
}
