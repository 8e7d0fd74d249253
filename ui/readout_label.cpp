#include "readout_label.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace kilopix::ui {

namespace {

// What QLabel needs for a size of its own text, with no margin, indent or frame.
bool plainOneLine(const QLabel& label)
{
    return label.textFormat() != Qt::RichText && label.alignment() == (Qt::AlignLeft | Qt::AlignVCenter)
           && !label.wordWrap() && label.margin() == 0 && label.indent() <= 0 && label.frameWidth() == 0
           && label.contentsMargins().isNull() && label.pixmap().isNull() && !label.text().isEmpty()
           && !label.text().contains(QLatin1Char('\t')) && !label.text().contains(QLatin1Char('\n'))
           && !label.text().contains(QLatin1Char('&')) && !Qt::mightBeRichText(label.text());
}

} // namespace

// As QLabel measures a one-line text, from the layout that also paints it.
QSize ReadoutLabel::sizeHint() const
{
    if (!plainOneLine(*this))
        return QLabel::sizeHint();
    layoutFor(text());
    return QSize(qCeil(lineWidth_), qCeil(lineHeight_)).expandedTo(minimumSize());
}

QSize ReadoutLabel::minimumSizeHint() const
{
    return plainOneLine(*this) ? sizeHint() : QLabel::minimumSizeHint();
}

void ReadoutLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        laidOut_ = false;
    }
    QLabel::changeEvent(event);
}

// The text laid out on one line whose top is at 0, with the font's kerning and
// fallback fonts, as the plain label lays it out for each paint.
QTextLayout& ReadoutLabel::layoutFor(const QString& text) const
{
    if (laidOut_ && layout_.text() == text)
        return layout_;
    layout_.setText(text);
    layout_.setFont(font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    layout_.setTextOption(option);
    layout_.setCacheEnabled(true);
    layout_.beginLayout();
    QTextLine line = layout_.createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    layout_.endLayout();
    // The line's own height, not rounded up to whole pixels: the plain label centres that.
    lineHeight_ = line.isValid() ? line.ascent() + line.descent() : 0;
    lineWidth_ = line.isValid() ? line.naturalTextWidth() : 0;
    laidOut_ = true;
    return layout_;
}

void ReadoutLabel::paintEvent(QPaintEvent* event)
{
    if (!plainOneLine(*this)) {
        QLabel::paintEvent(event);
        return;
    }
    QTextLayout& layout = layoutFor(text());
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // Centred in the height as the label centres its line.
    const QRect cr = contentsRect();
    layout.draw(&painter, QPointF(cr.left(), cr.top() + (cr.height() - lineHeight_) / 2));
}

} // namespace kilopix::ui
