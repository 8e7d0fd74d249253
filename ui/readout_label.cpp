#include "readout_label.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

#include <array>
#include <cstddef>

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
    prepare(text());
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
        table_ = {};
    }
    QLabel::changeEvent(event);
}

// The text laid out on one line whose top is at 0, with the font's kerning and
// fallback fonts, as the plain label lays it out for each paint.
void ReadoutLabel::prepare(const QString& text) const
{
    if (laidOut_ && shown_ == text)
        return;
    shown_ = text;
    laidOut_ = true;
    fromTable_ = placeFromTable(text);
    if (!fromTable_)
        layOut(layout_, text);
}

namespace {

// The characters a readout is made of; others are shaped.
constexpr QStringView kTableChars = u"0123456789,.- \u00a0";

} // namespace

bool ReadoutLabel::placeFromTable(const QString& text) const
{
    // Trailing white space does not count in a line's width: leave it to shaping.
    if (text.isEmpty() || text.back().isSpace())
        return false;
    if (!table_.made)
        makeTable();
    if (!table_.usable)
        return false;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(text.size());
    positions.reserve(text.size());
    qreal x = 0;
    for (const QChar c : text) {
        const qsizetype i = kTableChars.indexOf(c);
        if (i < 0)
            return false;
        glyphs.append(table_.glyphs[static_cast<std::size_t>(i)]);
        positions.append(QPointF(x, table_.ascent));
        x += table_.advances[static_cast<std::size_t>(i)];
    }
    run_.setRawFont(table_.font);
    run_.setGlyphIndexes(glyphs);
    run_.setPositions(positions);
    lineWidth_ = x;
    lineHeight_ = table_.height;
    return true;
}

// Shapes every ordered pair of the table's characters once, as a readout would be
// shaped: the table is usable only if each character always gave one glyph in
// one font and each glyph stood exactly at the sum of the advances before it (no
// kerning, ligature or fallback font among them).
void ReadoutLabel::makeTable() const
{
    table_ = {};
    table_.made = true;
    QString probe;
    for (const QChar a : kTableChars)
        for (const QChar b : kTableChars)
            probe.append(a).append(b);
    probe.append(kTableChars.front()); // ends in a digit: all of it counts in the width
    QTextLayout layout;
    const QTextLine line = layOut(layout, probe);
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (!line.isValid() || runs.size() != 1)
        return;
    const QList<quint32> glyphs = runs.front().glyphIndexes();
    const QList<QPointF> positions = runs.front().positions();
    if (glyphs.size() != probe.size() || positions.size() != probe.size())
        return;
    std::array<bool, 16> seen{};
    std::array<bool, 16> measured{};
    qreal x = 0;
    for (qsizetype k = 0; k < probe.size(); ++k) {
        const auto i = static_cast<std::size_t>(kTableChars.indexOf(probe[k]));
        if (!seen[i]) {
            table_.glyphs[i] = glyphs[k];
            seen[i] = true;
        }
        if (table_.glyphs[i] != glyphs[k] || positions[k] != QPointF(x, positions.front().y()))
            return;
        if (k + 1 < probe.size()) {
            const qreal advance = positions[k + 1].x() - positions[k].x();
            if (measured[i] && advance != table_.advances[i])
                return;
            table_.advances[i] = advance;
            measured[i] = true;
        }
        x += table_.advances[i];
    }
    if (x != line.naturalTextWidth())
        return;
    table_.font = runs.front().rawFont();
    table_.ascent = positions.front().y();
    table_.height = line.ascent() + line.descent();
    table_.usable = true;
}

// `text` laid out as the plain label does, on one line whose top is at 0; the
// line's width and height are kept.
QTextLine ReadoutLabel::layOut(QTextLayout& layout, const QString& text) const
{
    layout.setText(text);
    layout.setFont(font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    layout.endLayout();
    // The line's own height, not rounded up to whole pixels: the plain label centres that.
    lineHeight_ = line.isValid() ? line.ascent() + line.descent() : 0;
    lineWidth_ = line.isValid() ? line.naturalTextWidth() : 0;
    return line;
}

void ReadoutLabel::paintEvent(QPaintEvent* event)
{
    if (!plainOneLine(*this)) {
        QLabel::paintEvent(event);
        return;
    }
    prepare(text());
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // Centred in the height as the label centres its line.
    const QRect cr = contentsRect();
    const QPointF origin(cr.left(), cr.top() + (cr.height() - lineHeight_) / 2);
    if (fromTable_)
        painter.drawGlyphRun(origin, run_);
    else
        layout_.draw(&painter, origin);
}

} // namespace kilopix::ui
