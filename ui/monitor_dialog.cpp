#include "monitor_dialog.h"

TCustomMonitor::TCustomMonitor(kilopix::MeterState& state, QWidget* parent)
    : QDialog(parent), state_(state)
{
    setWindowTitle(QStringLiteral("Jiný monitor"));
}
