// SPDX-License-Identifier: MIT
// Rectangles, self-sizing labels, buttons and text boxes.
#include "controls.h"

#include "look.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <limits>

namespace pluhar {

namespace {

// A multi-line box that takes in only data that has something in it. The toolkit's insertion
// looks at the first format of what it is handed without asking whether there is any; on X the
// primary selection and the clipboard come with no formats at all when nothing is selected or
// copied anywhere (or the program that held it has gone), and a middle click or a keyboard
// paste would then end the program.
class MemoBox final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override {
        return holdsSomething(source) && QPlainTextEdit::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (holdsSomething(source)) {
            QPlainTextEdit::insertFromMimeData(source);
        }
    }

private:
    static bool holdsSomething(const QMimeData* source) {
        return source && !source->formats().isEmpty();
    }
};

} // namespace

Shape::Shape(QWidget* parent, const QString& name, QRect bounds, QColor fill,
             std::optional<QColor> outline)
    : QWidget(parent), Fill(fill), Outline(outline) {
    setObjectName(name);
    setGeometry(bounds);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::SetFill(const QColor& fill) {
    Fill = fill;
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (Outline) {
        painter.fillRect(rect(), Fill);
        // A pen one pixel wide on the pixel grid, so the outline grows with the screen's scale.
        painter.setPen(QPen(*Outline, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
    } else {
        painter.fillRect(0, 0, width() - 1, height() - 1, Fill);
    }
}

Label::Label(QWidget* parent, const QString& name, QPoint topLeft, const QString& text,
             const std::optional<QFont>& font)
    : QLabel(parent) {
    setObjectName(name);
    if (font) {
        setFont(*font);
    }
    setTextFormat(Qt::PlainText);
    move(topLeft);
    SetCaption(text);
}

void Label::SetCaption(const QString& text) {
    setText(text);
    FitToText();
}

void Label::FitToText() {
    // Measuring its text is the dearest part of a label, and most labels belong to windows
    // that are hidden for most of the run: a hidden label is measured when it is shown.
    if (isVisible()) {
        resize(sizeHint());
    }
}

bool Label::event(QEvent* event) {
    if (event->type() == QEvent::Show) {
        FitToText();
    }
    return QLabel::event(event);
}

void Label::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FitToText();
    }
}

QPushButton* MakeButton(QWidget* parent, const QString& name, QRect bounds,
                        const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(bounds);
    // Outside a dialog a push button takes Enter only as an auto-default button.
    button->setAutoDefault(true);
    button->setDefault(false);
    return button;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, QRect bounds) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(bounds);
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

QString Utf8Text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QPlainTextEdit* MakeMemo(QWidget* parent, const QString& name, QRect bounds,
                         std::span<const std::string_view> lines, QColor (*background)()) {
    QStringList entries;
    for (std::string_view line : lines) {
        entries << Utf8Text(line);
    }
    auto* memo = new MemoBox(parent);
    memo->setObjectName(name);
    memo->setGeometry(bounds);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setWordWrapMode(QTextOption::WordWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setTabChangesFocus(true);
    // A thin sunken border and a narrow margin, as a classic memo has, leave the whole width
    // of the box to the statement's lines.
    memo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    memo->setLineWidth(1);
    memo->document()->setDocumentMargin(2);
    // The box has the face colour of its window, so its text is the window's text colour,
    // which the desktop's palette makes readable on that face.
    FollowDesktopPalette(memo, [memo, background] {
        QPalette palette = memo->palette();
        palette.setColor(QPalette::Base, background());
        palette.setColor(QPalette::Text, Colour::WindowText());
        memo->setPalette(palette);
    });
    // A hidden box learns its size only when it is first shown, and would then lay its text
    // out again: told now, it lays the statement out once, at its own width and margins.
    for (QWidget* widget : {static_cast<QWidget*>(memo), memo->viewport()}) {
        QResizeEvent resize(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resize);
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    memo->setPlainText(entries.join(QLatin1Char('\n')));
    return memo;
}

void MakeReadOnly(QPlainTextEdit* memo) {
    memo->setReadOnly(true); // which leaves only selection by the mouse
    memo->setTextInteractionFlags(memo->textInteractionFlags() | Qt::TextSelectableByKeyboard);
}

} // namespace pluhar
