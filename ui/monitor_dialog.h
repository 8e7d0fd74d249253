#pragma once
// The monitor calibration dialog: the user types how many pixels make one
// centimetre at 800x600, helped by the live cursor coordinates.

#include "kilopix/meter_state.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TCustomMonitor : public QDialog {
    Q_OBJECT
public:
    explicit TCustomMonitor(kilopix::MeterState& state, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button2 = nullptr;
    QTimer* sour = nullptr;

private:
    kilopix::MeterState& state_;
};
