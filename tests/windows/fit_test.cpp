// SPDX-License-Identifier: MIT
// Every window at the screen's scale and size: run once per scale (QT_SCALE_FACTOR or Xft.dpi)
// and screen. Where the screen is large enough, no scroll bar shows; where it is too small one
// way only, only that way's bar shows and covers nothing; on every screen each control's text is
// whole, and the control with the keyboard focus is in view.
#include "controls.h"
#include "harness.h"
#include "look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>

using namespace pluhar;
using namespace pluhar::harness;

namespace {

QString where(const QWidget* window, const QWidget* control) {
    return QStringLiteral("%1/%2 at scale %3 on %4x%5")
        .arg(window->objectName(), control->objectName())
        .arg(qApp->devicePixelRatio())
        .arg(window->screen()->size().width())
        .arg(window->screen()->size().height());
}

// The controls that take input or hold text in a box of their own: a label must not reach
// into one of them.
bool isWindowed(const QWidget* control) {
    return qobject_cast<const QAbstractButton*>(control) ||
           qobject_cast<const QLineEdit*>(control) ||
           qobject_cast<const QAbstractScrollArea*>(control);
}

// Why a control's text is not whole, or nothing.
QString cutText(const QWidget* window, const QWidget* control) {
    const QRect area = window->findChild<QWidget*>(QStringLiteral("Client"))->rect();
    if (!area.contains(control->geometry())) {
        return QStringLiteral("reaches out of the client area");
    }
    if (auto* label = qobject_cast<const QLabel*>(control); label && !label->text().isEmpty()) {
        const QFontMetrics metrics = label->fontMetrics();
        if (metrics.horizontalAdvance(label->text()) > label->width() ||
            metrics.height() > label->height()) {
            return QStringLiteral("text larger than the label");
        }
        for (const QWidget* other :
             control->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other->isVisible() && isWindowed(other) &&
                label->geometry().intersects(other->geometry())) {
                return QStringLiteral("touches %1").arg(other->objectName());
            }
        }
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
        // Where the style draws the text: inside a push button's margins, right of an option
        // button's circle.
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect contents = button->style()->subElementRect(
            qobject_cast<const QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
                                                      : QStyle::SE_PushButtonContents,
            &option, button);
        const QFontMetrics metrics = button->fontMetrics();
        if (metrics.horizontalAdvance(button->text()) > contents.width() ||
            metrics.height() > contents.height()) {
            return QStringLiteral("text larger than the button");
        }
    }
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(control)) {
        QTextCursor end(memo->document());
        end.movePosition(QTextCursor::End);
        const QRect lastLine = memo->cursorRect(end);
        if (memo->verticalScrollBar()->value() != 0 ||
            lastLine.bottom() >= memo->viewport()->height()) {
            return QStringLiteral("last line out of the box");
        }
    }
    return {};
}

bool fitsItsScreen(const Form* window) {
    const QMargins frame = window->windowHandle()->frameMargins();
    const QSize needed = window->client()->size().grownBy(frame);
    const QSize available = window->screen()->availableGeometry().size();
    return needed.width() <= available.width() && needed.height() <= available.height();
}

} // namespace

class FitTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        Run = std::make_unique<ProgramRun>();
        Run->EndSplash();
    }
    void cleanup() { Run.reset(); }

    void noScrollBarWhereTheScreenIsLargeEnough() {
        bool anyFits = false;
        for (Form* window : AllForms()) {
            window->Show();
            QVERIFY2(!WindowManagerRuns() || AwaitFrame(window), qPrintable(window->objectName()));
            QVERIFY(QTest::qWaitForWindowExposed(window, WaitBound));
            if (!fitsItsScreen(window)) {
                // Where the screen is too small the form layer places and sizes the window
                // within it; its tests check that.
                window->Hide();
                continue;
            }
            anyFits = true;
            auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("ClientScroll"));
            // The scroll area lays itself out anew in the events that the window's last
            // resize has posted.
            QVERIFY(Await([&] { return scroll->geometry() == window->rect(); }));
            QCoreApplication::sendPostedEvents();
            const QString place = where(window, scroll);
            QVERIFY2(!scroll->horizontalScrollBar()->isVisible(), qPrintable(place));
            QVERIFY2(!scroll->verticalScrollBar()->isVisible(), qPrintable(place));
            window->Hide();
        }
        if (!anyFits) {
            QSKIP("no window fits this screen at this scale");
        }
    }

    // Where the screen is too small one way only and has room for that way's scroll bar
    // beside the client area, that bar is the only one, and it covers nothing: the other way
    // the whole client area is in view.
    void onlyTheNeededScrollBarShows() {
        bool anyShortOneWay = false;
        for (Form* window : AllForms()) {
            window->Show();
            QVERIFY2(!WindowManagerRuns() || AwaitFrame(window), qPrintable(window->objectName()));
            QVERIFY(QTest::qWaitForWindowExposed(window, WaitBound));
            auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("ClientScroll"));
            const QSize client = window->client()->size();
            const QSize framed = client.grownBy(window->windowHandle()->frameMargins());
            const QSize available = window->screen()->availableGeometry().size();
            const QSize bars(scroll->verticalScrollBar()->sizeHint().width(),
                             scroll->horizontalScrollBar()->sizeHint().height());
            const bool tooShortOnly = framed.height() > available.height() &&
                                      framed.width() + bars.width() <= available.width();
            const bool tooNarrowOnly = framed.width() > available.width() &&
                                       framed.height() + bars.height() <= available.height();
            if (!tooShortOnly && !tooNarrowOnly) {
                window->Hide();
                continue;
            }
            anyShortOneWay = true;
            QScrollBar* needed =
                tooShortOnly ? scroll->verticalScrollBar() : scroll->horizontalScrollBar();
            QScrollBar* other =
                tooShortOnly ? scroll->horizontalScrollBar() : scroll->verticalScrollBar();
            // Whole but for the pixel that the window system's rounding may leave out at the
            // edge, outside every control.
            const auto whole = [&] {
                const QSize seen = scroll->viewport()->size() + QSize(1, 1);
                return tooShortOnly ? seen.width() >= client.width()
                                    : seen.height() >= client.height();
            };
            // The scroll area lays itself out anew in the events that the window's last
            // resize has posted.
            const QString place =
                where(window, scroll) + QStringLiteral(": viewport %1x%2 of %3x%4")
                                            .arg(scroll->viewport()->width())
                                            .arg(scroll->viewport()->height())
                                            .arg(client.width())
                                            .arg(client.height());
            QVERIFY2(Await([&] { return needed->isVisible() && whole(); }), qPrintable(place));
            QCoreApplication::sendPostedEvents();
            QVERIFY2(!other->isVisible(), qPrintable(place));
            QVERIFY2(whole(), qPrintable(place));
            window->Hide();
        }
        if (!anyShortOneWay) {
            QSKIP("no window is too small one way only on this screen at this scale");
        }
    }

    void everyControlsTextIsWhole() {
        // Each window as the pupil sees it, grades and a message line included.
        for (int number = 1; number <= TaskCount; ++number) {
            Form2->SetGrade(number, number % 2 ? QStringLiteral("5") : QStringLiteral("-"));
        }
        for (Form* window : AllForms()) {
            window->Show();
            if (window == Zad3) {
                PressOk(Zad3, QStringLiteral("4"), QStringLiteral("1"));
            }
            for (QWidget* control :
                 window->client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (control->isVisible()) {
                    const QString fault = cutText(window, control);
                    QVERIFY2(fault.isEmpty(), qPrintable(where(window, control) + ": " + fault));
                }
            }
            window->Hide();
        }
    }

    void everyLabelIsAsLargeAsTheToolkitMeasuresItsText() {
        // The labels measure their texts themselves; a size other than the toolkit's own hint
        // would move the text within the label, or cut it.
        Form2->SetGrade(2, QStringLiteral("4"));
        int measured = 0;
        for (Form* window : AllForms()) {
            window->Show();
            if (window == Zad3) {
                PressOk(Zad3, QStringLiteral("4"), QStringLiteral("1"));
            }
            for (auto* label : window->client()->findChildren<Label*>()) {
                if (label->isVisible()) {
                    QVERIFY2(label->size() == label->sizeHint(),
                             qPrintable(where(window, label) + QStringLiteral(" %1x%2 %3x%4 [%5]")
                                                                   .arg(label->width())
                                                                   .arg(label->height())
                                                                   .arg(label->sizeHint().width())
                                                                   .arg(label->sizeHint().height())
                                                                   .arg(label->text())));
                    ++measured;
                }
            }
            window->Hide();
        }
        QVERIFY(measured > 0);
    }

    void theFocusIsScrolledIntoView() {
        // A window made smaller than its content, as a pupil can make it, and as the form
        // layer makes one that is larger than its screen: each control that takes the focus
        // comes into view.
        for (Form* window : {static_cast<Form*>(Form2), static_cast<Form*>(Zad6)}) {
            window->Show();
            QVERIFY2(!WindowManagerRuns() || AwaitFrame(window), qPrintable(window->objectName()));
            window->resize(window->client()->size() / 3);
            auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("ClientScroll"));
            QVERIFY(Await([&] { return scroll->verticalScrollBar()->isVisible(); }));
            int reached = 0;
            for (QWidget* control :
                 window->client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!control->isVisible() || !(control->focusPolicy() & Qt::TabFocus)) {
                    continue;
                }
                control->setFocus(Qt::OtherFocusReason);
                // A text box's caret; of any other control, as much as the viewport holds.
                const bool caret =
                    qobject_cast<QLineEdit*>(control) || qobject_cast<QPlainTextEdit*>(control);
                const auto inView = [&] {
                    const QRect viewport = scroll->viewport()->rect();
                    const QPoint origin = control->mapTo(scroll->viewport(), QPoint(0, 0));
                    if (caret) {
                        return viewport.contains(control->inputMethodQuery(Qt::ImCursorRectangle)
                                                     .toRect()
                                                     .translated(origin));
                    }
                    const QSize seen = (viewport & QRect(origin, control->size())).size();
                    return seen == control->size().boundedTo(viewport.size());
                };
                QVERIFY2(Await(inView), qPrintable(where(window, control)));
                ++reached;
            }
            QVERIFY(reached >= 3);
            window->Hide();
        }
    }

private:
    std::unique_ptr<ProgramRun> Run;
};

PLUHAR_TEST_MAIN(FitTest)
#include "fit_test.moc"
