#pragma once

#include <QLabel>
#include <QTextLayout>

namespace kilopix::ui {

// The readout: a plain one-line label that changes up to 30 times a second. QLabel
// lays its text out three times for each size hint and once more, through the
// style, for each paint; this one lays a new text out once, for its size and its
// paints, and keeps that layout's shaped glyphs until the text changes.
class ReadoutLabel final : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QTextLayout& layoutFor(const QString& text) const;

    // The layout of the text shown, made when a size hint or a paint first needs it.
    mutable QTextLayout layout_;
    mutable qreal lineWidth_ = 0;
    mutable qreal lineHeight_ = 0;
    mutable bool laidOut_ = false;
};

} // namespace kilopix::ui
