#pragma once
// The monitor calibration dialog: the user types how many pixels make one
// centimetre at 800x600, helped by the live cursor coordinates.

#include "kilopix/meter_state.h"

#include <QDialog>

#include <optional>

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
    QLabel* Hint = nullptr; // shown when a value is refused
    QTimer* sour = nullptr;

public slots:
    void FormShow();
    void Button1Click();
    void Button2Click();
    void sourTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    kilopix::MeterState& state_;
    std::optional<kilopix::Point> shownPos_; // what Label2 shows, to skip unchanged ticks
};
