#pragma once

#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <QTextLayout>

#include <array>

namespace kilopix::ui {

// The readout: a plain one-line label that changes up to 30 times a second. QLabel
// lays its text out three times for each size hint and once more, through the
// style, for each paint; this one lays a new text out once, for its size and its
// paints, and keeps that layout's shaped glyphs until the text changes.
// A text of digits and separators only is not shaped at all: its glyphs and
// advances come from a table made once per font, and are used only if shaping
// that font's pairs of those characters was found to give the very same glyphs at
// the very same places.
class ReadoutLabel final : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text shown was placed from the digits' table, without shaping.
    bool placedFromTable() const
    {
        prepare(text());
        return fromTable_;
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The text made ready for its size and its paints.
    void prepare(const QString& text) const;
    QTextLine layOut(QTextLayout& layout, const QString& text) const;
    // Lays `text` out from the table; false when the table cannot place it.
    bool placeFromTable(const QString& text) const;
    void makeTable() const;

    // The digits' table: glyph and advance of each character of kTableChars.
    struct GlyphTable {
        bool made = false;
        bool usable = false;
        QRawFont font;
        std::array<quint32, 16> glyphs{};
        std::array<qreal, 16> advances{};
        qreal ascent = 0;
        qreal height = 0;
    };
    mutable GlyphTable table_;
    mutable QGlyphRun run_;
    mutable bool fromTable_ = false; // the text shown was placed from the table

    // The text shown and its layout, made when a size hint or a paint first needs it.
    mutable QString shown_;
    mutable QTextLayout layout_;
    mutable qreal lineWidth_ = 0;
    mutable qreal lineHeight_ = 0;
    mutable bool laidOut_ = false;
};

} // namespace kilopix::ui
