// SPDX-License-Identifier: MIT
// The modal message boxes the task windows open.
#include "messages.h"

#include "form.h"
#include "look.h"
#include "window_manager.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>

namespace pluhar {

namespace {

const QChar Ellipsis(0x2026);

// A message box that fits its screen. The toolkit sizes a box to its text, up to many screens
// tall for a long text with blanks or many lines, and with a word wider than the box cut off
// unseen; this box cuts down the part of its text that may be shortened until the box fits and
// the text is shown whole. It centres its frame on the screen itself: the toolkit's own
// placement guesses the frame and, under a window manager, puts the box tens of pixels off.
//
// Its window is made where it stays and at the size it keeps, its place given before its first
// mapping: a window manager may take the place a window was made at as the only one the
// program asked for (weston's takes a window made at 0,0 as placed by nobody and answers a move
// or a resize before the mapping with a place of its own).
class FittedBox final : public QMessageBox {
public:
    // `frame`: the frame the window system is expected to draw around the box; nothing where a
    // window manager frames it without saying how.
    FittedBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
              qsizetype first, qsizetype last, std::optional<QMargins> frame)
        : QMessageBox(icon, title, QString(), buttons), Whole(text), First(first), Last(last),
          Kept(last - first), Where(frame) {
        setTextFormat(Qt::PlainText);
        // However it is wrapped, a text longer than the largest screen can show cannot fit;
        // laying it out whole would only keep the program waiting.
        QSize largest;
        for (const QScreen* screen : QGuiApplication::screens()) {
            largest = largest.expandedTo(screen->availableGeometry().size());
        }
        Kept = std::min(Kept, MostCharactersShown(text.mid(first, last - first), font(), largest));
        setText(ShortenedText(Whole, First, Last, Kept));
    }

    // Lays the box out, fits its text and centres it while no window of the window system
    // shows it, then lets that window go: the next showing makes a new one in the box's place.
    void PlaceBeforeShowing() {
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
        hide();
        const Standing place = Where.Centred(size(), screen()->availableGeometry());
        destroy();
        setAttribute(Qt::WA_DontShowOnScreen, false);
        Placed = true;
        GivePlace(this, place);
    }

    // The showing that maps the box tells the window manager how it centres it.
    void setVisible(bool visible) override {
        if (visible && Placed && !isVisible()) {
            MapWithHints(this, {Where.Centring() == FrameCentring::ByWindowManager, nullptr},
                         [this] { QMessageBox::setVisible(true); });
        } else {
            QMessageBox::setVisible(visible);
        }
    }

protected:
    void showEvent(QShowEvent* event) override {
        // Sized and placed by the toolkit first, so that the box is on the screen it opens on.
        QMessageBox::showEvent(event);
        for (double scale = Shortfall(); scale < 1.0 && Kept > 0; scale = Shortfall()) {
            // The box's height and a word's width grow with the characters kept; a little less
            // than the shortfall's share, so that the rounds are few.
            Kept = std::min(Kept - 1, static_cast<qsizetype>(std::floor(Kept * scale * 0.9)));
            Kept = std::max<qsizetype>(Kept, 0);
            setText(ShortenedText(Whole, First, Last, Kept));
        }
        if (Placed) {
            // Made in its place at its size: any move before the mapping could undo that.
            return;
        }
        // A box's frame may differ from its window's (a box of fixed size has no handle to
        // resize it by); where the window manager tells it now that the box's size is fixed,
        // the box is centred by its own, and where it frames the box without telling, it
        // centres the frame itself.
        const std::optional<QMargins> told = FrameBeforeMapping(this);
        Where.Told({told, CentringFor(told)});
        Centre();
    }

    // The toolkit may lay the box out once more after it is shown, and the window manager
    // tells its real frame only once it has framed it: each time, the box is centred anew.
    void resizeEvent(QResizeEvent* event) override {
        QMessageBox::resizeEvent(event);
        if (isVisible()) {
            Centre();
        }
    }
    void moveEvent(QMoveEvent* event) override {
        QMessageBox::moveEvent(event);
        if (isVisible() && Where.Redrawn(DrawnFrame())) {
            Centre();
        }
    }

private:
    // The frame the window system has drawn; none while it has drawn none.
    QMargins DrawnFrame() const {
        const QWindow* window = windowHandle();
        return window ? window->frameMargins() : QMargins();
    }

    // The frame centred on the screen, placed by the box inside it: the window system may not
    // know the frame as the box's own yet.
    void Centre() {
        if (const std::optional<QRect> place =
                Where.Recentred(geometry(), DrawnFrame(), screen()->availableGeometry())) {
            setGeometry(*place);
        }
    }

    // How much of the box fits where it must: 1 or more where all of it does, else the least
    // share of the room it has that any of its measures would need.
    double Shortfall() {
        layout()->activate();
        const QRect room = screen()->availableGeometry();
        // Room for the frame the window system will draw, known or not yet.
        const QSize outer = size().grownBy(FrameAllowance::Covering(Where.Frame()));
        double scale =
            std::min(share(room.width(), outer.width()), share(room.height(), outer.height()));
        if (const auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            const QRect shown = label->contentsRect();
            const QRect needed = label->fontMetrics().boundingRect(
                shown, static_cast<int>(label->alignment()) | Qt::TextWordWrap | Qt::TextExpandTabs,
                label->text());
            scale = std::min({scale, share(shown.width(), needed.width()),
                              share(shown.height(), needed.height())});
        }
        return scale;
    }

    static double share(int room, int needed) {
        return needed <= room ? 1.0 : static_cast<double>(room) / needed;
    }

    QString Whole;
    qsizetype First;
    qsizetype Last;
    qsizetype Kept;
    Placing Where;
    bool Placed = false; // laid out and centred, its window to be made in its place
};

// A box is framed as the window that opened it is; that window is on the screen, so the window
// system has told its frame (none on a platform without one), unless a window manager frames
// the windows without telling how.
std::optional<QMargins> FrameOf(const QWidget* owner) {
    const QWindow* window = owner ? owner->windowHandle() : nullptr;
    const QMargins told = window && window->isVisible() ? window->frameMargins() : QMargins();
    if (told.isNull() && WindowManagerFrames()) {
        return std::nullopt;
    }
    return told;
}

void showBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
             QMessageBox::StandardButtons buttons, qsizetype first, qsizetype last) {
    // Without a parent the box centres itself on the screen rather than over the window.
    FittedBox box(icon, title, text, buttons, first, last, FrameOf(owner));
    box.setObjectName(QStringLiteral("MessageBox"));
    // A title and a close box, nothing to minimise or maximise: a box out of sight would leave
    // the program waiting for an answer nobody can give.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The forms take no part in quitting; a parentless box would otherwise be the program's
    // last window, and closing it would make the toolkit quit and close the task window.
    box.setAttribute(Qt::WA_QuitOnClose, false);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                              : QMessageBox::Ok);

    if (owner) {
        box.setWindowIcon(owner->windowIcon());
    }
    // Modal only once it is on the screen: the first showing is the layout's alone.
    box.PlaceBeforeShowing();
    // The program keeps one taskbar entry, the window that opened the box. The box stays
    // transient for the program as a whole, as the toolkit makes a box without a parent, not
    // for that window: window managers keep it above all of the program's windows and give it
    // the focus when the pupil picks the program on the taskbar, and none attaches it to the
    // owner's title bar, where it would leave the middle of the screen.
    KeepOffTaskbar(&box);
    box.setWindowModality(Qt::ApplicationModal);
    RunBox(box, owner);
}

void showWholeTextBox(QWidget* owner, QMessageBox::Icon icon, const QString& title,
                      const QString& text, QMessageBox::StandardButtons buttons) {
    showBox(owner, icon, title, text, buttons, 0, text.size());
}

} // namespace

void ShowErrorDialog(QWidget* owner, const QString& text) {
    showWholeTextBox(owner, QMessageBox::Critical, QStringLiteral("Error"), text,
                     QMessageBox::Ok | QMessageBox::Cancel);
}

void ShowInformationDialog(QWidget* owner, const QString& text) {
    showWholeTextBox(owner, QMessageBox::Information, QStringLiteral("Information"), text,
                     QMessageBox::Ok | QMessageBox::Cancel);
}

void ShowNumberErrorBox(QWidget* owner, const QString& text) {
    // The pupil's text stands between the first and the last quote; the rest is the box's own.
    const qsizetype open = text.indexOf(QLatin1Char('\''));
    const qsizetype close = text.lastIndexOf(QLatin1Char('\''));
    if (open < 0 || close <= open) {
        return showWholeTextBox(owner, QMessageBox::Critical, ApplicationTitle, text,
                                QMessageBox::Ok);
    }
    showBox(owner, QMessageBox::Critical, ApplicationTitle, text, QMessageBox::Ok, open + 1, close);
}

QString ShortenedText(const QString& text, qsizetype first, qsizetype last, qsizetype keep) {
    if (last - first <= keep) {
        return text;
    }
    qsizetype headEnd = first + keep - keep / 2;
    qsizetype tailStart = last - keep / 2;
    if (headEnd > first && text.at(headEnd - 1).isHighSurrogate()) {
        --headEnd;
    }
    if (tailStart < last && text.at(tailStart).isLowSurrogate()) {
        ++tailStart;
    }
    return text.left(headEnd) + Ellipsis + text.mid(tailStart);
}

qsizetype MostCharactersShown(const QString& text, const QFont& font, QSize size) {
    const QFontMetrics metrics(font);
    QHash<char16_t, int> advances;
    int narrowest = std::max(size.width(), 1);
    for (QChar character : text) {
        auto found = advances.constFind(character.unicode());
        if (found == advances.constEnd()) {
            found = advances.insert(character.unicode(), metrics.horizontalAdvance(character));
            narrowest = std::min(narrowest, *found);
        }
    }
    // Every character takes at least a pixel, even one that the font draws with no width.
    const qsizetype perLine = size.width() / std::max(narrowest, 1) + 1;
    const qsizetype lines = size.height() / std::max(metrics.lineSpacing(), 1) + 1;
    return perLine * lines;
}

} // namespace pluhar
