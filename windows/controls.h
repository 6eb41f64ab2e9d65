// SPDX-License-Identifier: MIT
// The controls the windows are built from: rectangles, self-sizing labels, buttons and text boxes.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <optional>
#include <span>
#include <string_view>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pluhar {

// A text of the engine, UTF-8, as the windows show it.
QString Utf8Text(std::string_view utf8);

// A rectangle with a fill and a one-pixel outline, or no outline. It takes no input: clicks
// go through to whatever lies under it.
class Shape : public QWidget {
    Q_OBJECT

public:
    // Without an outline colour the rectangle has none and, like a rectangle without a pen,
    // fills one pixel less to the right and at the bottom than its bounds.
    Shape(QWidget* parent, const QString& name, QRect bounds, QColor fill = Qt::white,
          std::optional<QColor> outline = QColor(Qt::black));

    void SetFill(const QColor& fill);
    // A new colour for the outline of a rectangle that has one.
    void SetOutline(const QColor& outline);
    // The fill as it shows: none to speak of in a rectangle one or two pixels thin, which its
    // outline covers.
    std::optional<QColor> SeenFill() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor Fill;
    std::optional<QColor> Outline;
};

// A label that sizes itself to its text and keeps its left edge; it draws only its text. Its
// size is right whenever it is visible.
class Label : public QLabel {
    Q_OBJECT

public:
    // Without a font of its own it shows the font of its window. A font given here is set
    // before the text is measured, so the label is measured once.
    Label(QWidget* parent, const QString& name, QPoint topLeft, const QString& text = {},
          const std::optional<QFont>& font = std::nullopt);
    // Shows a new text and takes the size of it.
    void SetCaption(const QString& text);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitToText();
    QSize TextSize() const;
};

// A push button that Enter and Space press while it has the focus; it is never a default button.
QPushButton* MakeButton(QWidget* parent, const QString& name, QRect bounds, const QString& caption);

// A one-line input box without a length limit.
QLineEdit* MakeEdit(QWidget* parent, const QString& name, QRect bounds);

// A multi-line text box showing one entry per line, wrapping long entries at blanks, without
// scroll bars; Tab leaves it rather than typing a tab. What is pasted, dropped or middle-clicked
// into it goes in where there is something to take in, and nothing happens otherwise.
QPlainTextEdit* MakeMemo(QWidget* parent, const QString& name, QRect bounds,
                         std::span<const std::string_view> lines, QColor (*background)());

// Replaces a memo's text with `lines`, one entry per line.
void WriteLines(QPlainTextEdit* memo, std::span<const std::string_view> lines);

// Makes a memo read-only, keeping a keyboard caret in it so that its lines can be read one by
// one with the arrow keys.
void MakeReadOnly(QPlainTextEdit* memo);

} // namespace pluhar
