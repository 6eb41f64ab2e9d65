// SPDX-License-Identifier: MIT
// Rectangles, self-sizing labels, buttons and text boxes.
#include "controls.h"

#include "foreign_paste.h"
#include "look.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyle>
#include <QStyleHints>
#include <QTextCursor>
#include <QTimer>
#include <QTimerEvent>

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace pluhar {

namespace {

// Which of X's selections a key press pastes, if it pastes: as the toolkit has it,
// Ctrl+Shift+Insert takes the primary selection where there is one, every other paste key the
// clipboard.
std::optional<QClipboard::Mode> pasteModeOf(const QKeyEvent* event) {
    if (!event->matches(QKeySequence::Paste)) {
        return std::nullopt;
    }
    const bool selection = QGuiApplication::clipboard()->supportsSelection() &&
                           event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                           event->key() == Qt::Key_Insert;
    return selection ? QClipboard::Selection : QClipboard::Clipboard;
}

// Whether a release of the middle button pastes X's primary selection, as the toolkit has it.
bool pastesSelection(const QMouseEvent* event) {
    return event->button() == Qt::MiddleButton && !(event->buttons() & Qt::LeftButton) &&
           QGuiApplication::clipboard()->supportsSelection();
}

// How long a context menu waits for the clipboard's owner before it opens without its text.
constexpr int MenuPatience = 500;

// A context menu opened once the clipboard that another program holds has been read, or after a
// short while without its text, offering Paste as soon as the text is there. The toolkit's menus
// decide whether to offer Paste by asking the clipboard's owner, and wait for it. `make` makes the
// menu with Paste offered by the text given; Paste then pastes that text through `paste`. Returns
// false, starting nothing, where the toolkit answers at once (ReadForeignText).
using MenuMaker = std::function<QMenu*(QPoint at, const QString& clipboard)>;
bool openMenuOnceRead(QWidget* box, const QContextMenuEvent* event, MenuMaker make,
                      std::function<void(const QString&)> paste) {
    struct Pending {
        bool Opened = false;
        std::optional<QString> Text;
        QPointer<QAction> Paste;
    };
    auto pending = std::make_shared<Pending>();
    const auto open = [box, pending, make = std::move(make), paste = std::move(paste),
                       at = event->pos(), screenAt = event->globalPos()] {
        if (std::exchange(pending->Opened, true)) {
            return;
        }
        QMenu* menu = make(at, pending->Text.value_or(QString()));
        pending->Paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
        if (pending->Paste) {
            pending->Paste->disconnect();
            QObject::connect(pending->Paste, &QAction::triggered, box,
                             [pending, paste] { paste(pending->Text.value_or(QString())); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(screenAt);
    };
    if (!ReadForeignText(QClipboard::Clipboard, box, [pending, open](const QString& text) {
            pending->Text = text;
            if (!pending->Opened) {
                open();
            } else if (pending->Paste) {
                pending->Paste->setEnabled(!text.isEmpty());
            }
        })) {
        return false;
    }
    QTimer::singleShot(MenuPatience, box, open);
    return true;
}

// The one-line box's context menu, item for item as the toolkit makes it for an editable box
// (its texts, keys, icons and names), with Paste offered by the clipboard's text as read.
struct EditMenuItem {
    const char* Text; // translated as the toolkit translates its own
    std::optional<QKeySequence::StandardKey> Keys;
    const char* Name; // the icon's name in the desktop's theme, and the action's
    bool (*Enabled)(const QLineEdit& edit, const QString& clipboard);
    void (*Run)(QLineEdit& edit); // none for Paste, which pastes the text as read
    bool SeparatorAfter;
};
bool copiable(const QLineEdit& edit) {
    return edit.hasSelectedText() && edit.echoMode() == QLineEdit::Normal;
}
constexpr std::array EditMenuItems{
    EditMenuItem{"&Undo", QKeySequence::Undo, "edit-undo",
                 [](const QLineEdit& edit, const QString&) { return edit.isUndoAvailable(); },
                 [](QLineEdit& edit) { edit.undo(); }, false},
    EditMenuItem{"&Redo", QKeySequence::Redo, "edit-redo",
                 [](const QLineEdit& edit, const QString&) { return edit.isRedoAvailable(); },
                 [](QLineEdit& edit) { edit.redo(); }, true},
    EditMenuItem{"Cu&t", QKeySequence::Cut, "edit-cut",
                 [](const QLineEdit& edit, const QString&) { return copiable(edit); },
                 [](QLineEdit& edit) { edit.cut(); }, false},
    EditMenuItem{"&Copy", QKeySequence::Copy, "edit-copy",
                 [](const QLineEdit& edit, const QString&) { return copiable(edit); },
                 [](QLineEdit& edit) { edit.copy(); }, false},
    EditMenuItem{"&Paste", QKeySequence::Paste, "edit-paste",
                 [](const QLineEdit&, const QString& clipboard) { return !clipboard.isEmpty(); },
                 nullptr, false},
    EditMenuItem{"Delete", std::nullopt, "edit-delete",
                 [](const QLineEdit& edit, const QString&) { return edit.hasSelectedText(); },
                 [](QLineEdit& edit) { edit.del(); }, true},
    EditMenuItem{"Select All", QKeySequence::SelectAll, "edit-select-all",
                 [](const QLineEdit& edit, const QString&) {
                     return !edit.text().isEmpty() && edit.selectedText() != edit.text();
                 },
                 [](QLineEdit& edit) { edit.selectAll(); }, false},
};

QMenu* makeEditMenu(QLineEdit* edit, const QString& clipboard) {
    auto* menu = new QMenu(edit);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    const bool keysShown =
        !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
        QGuiApplication::styleHints()->showShortcutsInContextMenus();
    for (const EditMenuItem& item : EditMenuItems) {
        QString text = QLineEdit::tr(item.Text);
        if (item.Keys && keysShown) {
            text += QLatin1Char('\t') + QKeySequence(*item.Keys).toString(QKeySequence::NativeText);
        }
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(item.Name));
        action->setIcon(QIcon::fromTheme(action->objectName()));
        action->setEnabled(item.Enabled(*edit, clipboard));
        if (item.Run) {
            QObject::connect(action, &QAction::triggered, edit,
                             [edit, run = item.Run] { run(*edit); });
        }
        if (item.SeparatorAfter) {
            menu->addSeparator();
        }
    }
    return menu;
}

// A one-line box whose keyboard pastes and middle clicks read another program's selection or
// clipboard without stopping the program (ReadForeignText); what the toolkit answers at once it
// pastes as the toolkit does.
class EditBox final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const std::optional<QClipboard::Mode> mode = pasteModeOf(event);
        if (mode && !isReadOnly() &&
            ReadForeignText(*mode, this, [this](const QString& text) { Paste(text); })) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (pastesSelection(event) && !isReadOnly()) {
            deselect();
            // Nothing read puts nothing in: the toolkit would report an empty insertion as a
            // change of the text, and the task moves the focus on at every change.
            if (ReadForeignText(QClipboard::Selection, this, [this](const QString& text) {
                    if (!text.isEmpty()) {
                        Insert(text);
                    }
                })) {
                event->accept();
                return;
            }
        }
        QLineEdit::mouseReleaseEvent(event);
    }
    void showEvent(QShowEvent* event) override {
        FollowForeignDrags();
        QLineEdit::showEvent(event);
    }
    // A drop from another program goes in once that program has sent its text.
    void dropEvent(QDropEvent* event) override {
        const int at = cursorPositionAt(event->position().toPoint());
        if (!isReadOnly() && !event->source() &&
            ReadForeignDrop(this, [this, at](const QString& text) {
                if (!text.isEmpty()) {
                    setCursorPosition(at);
                    Insert(text);
                }
            })) {
            event->acceptProposedAction();
            // The drop's caret goes, as after the toolkit's own drop.
            QDragLeaveEvent leave;
            QLineEdit::dragLeaveEvent(&leave);
            return;
        }
        QLineEdit::dropEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        if (!isReadOnly() &&
            openMenuOnceRead(
                this, event,
                [this](QPoint, const QString& clipboard) { return makeEditMenu(this, clipboard); },
                [this](const QString& text) { Paste(text); })) {
            event->accept();
            return;
        }
        QLineEdit::contextMenuEvent(event);
    }

private:
    // A paste by the keys replaces the selected text, also by nothing.
    void Paste(const QString& text) {
        if (!text.isEmpty() || hasSelectedText()) {
            Insert(text);
        }
    }
    void Insert(const QString& text) {
        if (!isReadOnly()) {
            insert(text);
        }
    }
};

// A multi-line box that takes in only data that has something in it, and reads another program's
// selection or clipboard without stopping the program. The toolkit's insertion looks at the first
// format of what it is handed without asking whether there is any; on X the primary selection and
// the clipboard come with no formats at all when nothing is selected or copied anywhere (or the
// program that held it has gone), and a middle click or a keyboard paste would then end the
// program.
class MemoBox final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override {
        if (ReadClipboard) {
            return !ReadClipboard->isEmpty();
        }
        // The toolkit would read the text of a drag from another program, and wait for it, at
        // every move over the box: what it offers tells enough.
        if (Hovering == Drag::FromElsewhere) {
            return holdsSomething(source) && source->hasText();
        }
        return holdsSomething(source) && QPlainTextEdit::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (holdsSomething(source)) {
            QPlainTextEdit::insertFromMimeData(source);
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        const std::optional<QClipboard::Mode> mode = pasteModeOf(event);
        if (mode && !isReadOnly() &&
            ReadForeignText(*mode, this, [this](const QString& text) { Insert(text); })) {
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    // The toolkit scrolls a selection dragged beyond the box by a timer that moves the
    // selection's end with the left button held and starts itself again until the button's
    // release. A drag of the selection out of the box takes that release itself: the timer
    // would go on with the button up, selecting and scrolling, and its first move would start
    // a drag of the selection that no release ever ends, the pointer held and every later click
    // lost to it. A turn of that timer with the button up is the press's end. (The same timer
    // scrolls under a drag that hovers near the box's edge, with the button held elsewhere.)
    void timerEvent(QTimerEvent* event) override {
        if (Hovering == Drag::None && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
            const QPointF global = QCursor::pos();
            const QPointF at = viewport()->mapFromGlobal(global);
            QMouseEvent release(QEvent::MouseButtonRelease, at, viewport()->mapTo(window(), at),
                                global, Qt::LeftButton, Qt::NoButton,
                                QGuiApplication::keyboardModifiers());
            QPlainTextEdit::mouseReleaseEvent(&release);
            return;
        }
        QPlainTextEdit::timerEvent(event);
    }
    void dragEnterEvent(QDragEnterEvent* event) override {
        Hovering = event->source() ? Drag::FromHere : Drag::FromElsewhere;
        QPlainTextEdit::dragEnterEvent(event);
    }
    void dragLeaveEvent(QDragLeaveEvent* event) override {
        Hovering = Drag::None;
        QPlainTextEdit::dragLeaveEvent(event);
    }
    // A drop from another program goes in where it was dropped once that program has sent its
    // text.
    void dropEvent(QDropEvent* event) override {
        Hovering = Drag::None;
        const QTextCursor at = cursorForPosition(event->position().toPoint());
        if (!isReadOnly() && !event->source() &&
            ReadForeignDrop(this, [this, at](const QString& text) {
                if (!text.isEmpty()) {
                    setTextCursor(at);
                    Insert(text);
                }
            })) {
            event->acceptProposedAction();
            // The drop's caret goes, as after the toolkit's own drop.
            QDragLeaveEvent leave;
            QPlainTextEdit::dragLeaveEvent(&leave);
            return;
        }
        QPlainTextEdit::dropEvent(event);
    }
    void showEvent(QShowEvent* event) override {
        FollowForeignDrags();
        QPlainTextEdit::showEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (pastesSelection(event) && !isReadOnly()) {
            // The text goes in where the click was, as the toolkit puts it.
            setTextCursor(cursorForPosition(event->position().toPoint()));
            if (ReadForeignText(QClipboard::Selection, this,
                                [this](const QString& text) { Insert(text); })) {
                event->accept();
                return;
            }
        }
        QPlainTextEdit::mouseReleaseEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        if (!isReadOnly() && openMenuOnceRead(
                                 this, event,
                                 [this](QPoint at, const QString& clipboard) {
                                     // The toolkit's menu, asking the box whether the text as
                                     // read can go in.
                                     ReadClipboard = clipboard;
                                     QMenu* menu = createStandardContextMenu(at);
                                     ReadClipboard.reset();
                                     return menu;
                                 },
                                 [this](const QString& text) { Insert(text); })) {
            event->accept();
            return;
        }
        QPlainTextEdit::contextMenuEvent(event);
    }

private:
    static bool holdsSomething(const QMimeData* source) {
        return source && !source->formats().isEmpty();
    }

    void Insert(const QString& text) {
        QMimeData data;
        if (!text.isEmpty()) {
            data.setText(text);
        }
        insertFromMimeData(&data);
    }

    // The clipboard's text while the menu is made.
    std::optional<QString> ReadClipboard;
    // Whether a drag hovers over the box, and whose.
    enum class Drag { None, FromHere, FromElsewhere };
    Drag Hovering = Drag::None;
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

void Shape::SetOutline(const QColor& outline) {
    if (Outline && *Outline != outline) {
        Outline = outline;
        update();
    }
}

std::optional<QColor> Shape::SeenFill() const {
    if (Outline && (width() <= 2 || height() <= 2)) {
        return std::nullopt;
    }
    return Fill;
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
    // Sized by its own measure: a label the toolkit finds unsized when it is shown gets the
    // toolkit's size hint, which measures the text three times over (its minimum size too).
    setAttribute(Qt::WA_Resized);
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
        resize(TextSize());
    }
}

QSize Label::TextSize() const {
    // Of an empty label the toolkit's hint measures no text.
    if (text().isEmpty()) {
        return sizeHint();
    }
    // The toolkit's size hint of a plain text on one line, measured once. Centring is left
    // out, as the hint leaves it out, so that it rounds nothing.
    const int flags = QStyle::visualAlignment(layoutDirection(), alignment()) &
                      ~(Qt::AlignVCenter | Qt::AlignHCenter);
    const QMargins margins = contentsMargins();
    const int extra = 2 * margin();
    const int width = 2000 - extra - margins.left() - margins.right();
    const QRect text = fontMetrics().boundingRect(0, 0, width, 2000, flags, this->text());
    return (text.size() + QSize(extra + margins.left() + margins.right(),
                                extra + margins.top() + margins.bottom()))
        .expandedTo(minimumSize());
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
    auto* edit = new EditBox(parent);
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
    WriteLines(memo, lines);
    return memo;
}

void WriteLines(QPlainTextEdit* memo, std::span<const std::string_view> lines) {
    QStringList entries;
    for (std::string_view line : lines) {
        entries << Utf8Text(line);
    }
    memo->setPlainText(entries.join(QLatin1Char('\n')));
}

void MakeReadOnly(QPlainTextEdit* memo) {
    memo->setReadOnly(true); // which leaves only selection by the mouse
    memo->setTextInteractionFlags(memo->textInteractionFlags() | Qt::TextSelectableByKeyboard);
}

} // namespace pluhar
