// The memory baseline for the whole-program benchmark: the smallest Qt Widgets
// program that shows a window of Kilopix's size with one label.

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("0"));
    label.setWindowFlag(Qt::FramelessWindowHint);
    label.resize(181, 15);
    label.show();
    return app.exec();
}
