#pragma once
// The statistics window: three tabs, of which the first shows an empty daily grid.

#include <QDialog>
#include <QImage>

class QLabel;
class QTabWidget;
class QWidget;

namespace kilopix::ui {
// Draws the daily chart's empty grid (hour columns, rows, hour and scale labels)
// over `surface`, using its whole size.
void drawDayGrid(QImage& surface);
} // namespace kilopix::ui

class TSt : public QDialog {
    Q_OBJECT
public:
    explicit TSt(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QWidget* Daily = nullptr;
    QLabel* DayGraf = nullptr;
    QWidget* Weekly = nullptr;
    QWidget* Yearly = nullptr;

    // The picture of DayGraf: created on the first showing, kept afterwards.
    const QImage& dayBitmap() const { return dayBitmap_; }

public slots:
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QImage dayBitmap_;
};
