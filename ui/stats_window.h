#pragma once
// The statistics window: three tabs, of which the first shows an empty daily grid.

#include <QDialog>

class TSt : public QDialog {
    Q_OBJECT
public:
    explicit TSt(QWidget* parent = nullptr);
};
