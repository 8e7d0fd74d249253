#pragma once
// The monitor calibration dialog: the user types how many pixels make one
// centimetre at 800x600, helped by the live cursor coordinates. The decisions are
// its presenter's; this class shows what it is told and reports its widgets' events.

#include "presenter/meter.h"
#include "presenter/monitor_presenter.h"
#include "presenter/monitor_view.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class TCustomMonitor : public QDialog, private kilopix::MonitorView {
    Q_OBJECT
public:
    // Reads and calibrates `meter`, which must outlive the dialog.
    explicit TCustomMonitor(kilopix::Meter& meter, QWidget* parent = nullptr);

    // Whether the coordinates follow the cursor: only while the dialog is shown.
    bool followsPointer() const { return presenter_.followsPointer(); }

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button2 = nullptr;
    QLabel* Hint = nullptr; // shown when a value is refused

public slots:
    void FormShow();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What the presenter asks of the dialog.
    std::string decimalSeparator() const override;
    void showValue(const std::string& text) override;
    void selectValue() override;
    void showRefusal(bool shown) override;
    void showCoordinates(const std::string& text) override;
    void closeAccepted() override;

    kilopix::MonitorPresenter presenter_;
};
