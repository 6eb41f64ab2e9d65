// SPDX-License-Identifier: MIT
// The message boxes keep to their screen: the whole text where it fits, its start and its end
// around "…" where it does not, and the button always within reach. Run on the offscreen
// platform and on an X server with openbox (x_desktop.sh).
#include "harness.h"
#include "look.h"
#include "messages.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace pluhar;
using namespace pluhar::harness;

namespace {

const QString NumberSuffix = QStringLiteral("' is not a valid integer value.");
const QChar Ellipsis(0x2026);

QString repeated(const QString& piece, int times) {
    QString text;
    text.reserve(piece.size() * times);
    for (int time = 0; time < times; ++time) {
        text += piece;
    }
    return text;
}

// What an open box showed, measured while it was open.
struct BoxSight {
    bool Seen = false;
    QString Text;
    QRect Outer; // the frame, or the client area with the nominal frame where not yet known
    QRect Room;  // the available geometry of its screen
    bool TextWhole = false; // the label has room for all of its text
    bool ButtonReachable = false;
};

// The outer bounds of a box: its frame once the window manager has drawn one.
QRect outerOf(QWidget* box) {
    if (!AwaitFrame(box)) {
        qWarning() << "the window manager drew no frame around the box";
    }
    if (Framed(box)) {
        return box->frameGeometry();
    }
    return box->geometry().adjusted(-FrameAllowance::Left, -FrameAllowance::Top,
                                    FrameAllowance::Right, FrameAllowance::Bottom);
}

// Where `text` is `whole` shortened around "…" within its part [first, last): the start and the
// end of that part, half of what is kept each, and the rest as it was.
void verifyShortened(const QString& text, const QString& whole, qsizetype first, qsizetype last) {
    QVERIFY2(text != whole, "the text was not shortened");
    QVERIFY(text.isValidUtf16());
    QVERIFY(text.startsWith(whole.left(first)));
    QVERIFY(text.endsWith(whole.mid(last)));
    const QString part = text.mid(first, text.size() - first - (whole.size() - last));
    const qsizetype mark = part.indexOf(Ellipsis);
    QVERIFY2(mark >= 0, qPrintable(part.left(200)));
    const QString head = part.left(mark);
    const QString tail = part.mid(mark + 1);
    const QString original = whole.mid(first, last - first);
    QVERIFY(original.startsWith(head));
    QVERIFY(original.endsWith(tail));
    // Readable: a good piece of either end, the two about equal.
    QVERIFY2(head.size() >= 8 && tail.size() >= 8,
             qPrintable(QStringLiteral("%1 … %2").arg(head.size()).arg(tail.size())));
    QVERIFY(qAbs(head.size() - tail.size()) <= 2);
}

} // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void shortenedTextKeepsTheStartAndTheEnd_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("keep");
        QTest::addColumn<QString>("expected");
        QTest::addRow("fits exactly") << "abcdef" << 0 << 6 << 6 << "abcdef";
        QTest::addRow("fits with room") << "abcdef" << 0 << 6 << 100 << "abcdef";
        QTest::addRow("an even share") << "abcdef" << 0 << 6 << 4 << QStringLiteral("ab…ef");
        QTest::addRow("an odd share") << "abcdefg" << 0 << 7 << 3 << QStringLiteral("ab…g");
        QTest::addRow("between quotes")
            << "'abcdef' x." << 1 << 7 << 2 << QStringLiteral("'a…f' x.");
        QTest::addRow("nothing kept") << "'abcdef' x." << 1 << 7 << 0 << QStringLiteral("'…' x.");
        QTest::addRow("a line break kept") << "1\n2\n3\n4\n"
                                           << 0 << 8 << 4 << QStringLiteral("1\n…4\n");
        QTest::addRow("characters outside the basic plane")
            << QStringLiteral("'😀😀😀'") << 1 << 7 << 3 << QStringLiteral("'😀…'");
        QTest::addRow("no half of one")
            << QStringLiteral("'😀😀😀'") << 1 << 7 << 2 << QStringLiteral("'…'");
    }

    void shortenedTextKeepsTheStartAndTheEnd() {
        QFETCH(QString, text);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, keep);
        QFETCH(QString, expected);
        QCOMPARE(ShortenedText(text, first, last, keep), expected);
    }

    // The bound is safe: no text longer than it fits an area, however tightly it is packed.
    void noMoreCharactersFitThanTheBoundSays_data() {
        QTest::addColumn<QString>("piece");
        QTest::addRow("narrow letters") << "i";
        QTest::addRow("digits") << "1";
        QTest::addRow("wide letters") << QStringLiteral("Ж");
        QTest::addRow("words") << "ab ";
        QTest::addRow("line breaks") << "1\n";
    }

    void noMoreCharactersFitThanTheBoundSays() {
        QFETCH(QString, piece);
        const QSize area(300, 120);
        const QFont font = QApplication::font();
        const QFontMetrics metrics(font);
        QString text;
        // Grow the text while it still fits the area, packed as tightly as a box could wrap it.
        while (true) {
            const QString longer = text + piece;
            const QRect needed = metrics.boundingRect(
                QRect(QPoint(), area), Qt::TextWordWrap | Qt::TextWrapAnywhere, longer);
            if (needed.height() > area.height()) {
                break;
            }
            text = longer;
        }
        QVERIFY(!text.isEmpty());
        QVERIFY2(text.size() <= MostCharactersShown(text, font, area),
                 qPrintable(QStringLiteral("%1 fit, bound %2")
                                .arg(text.size())
                                .arg(MostCharactersShown(text, font, area))));
    }

    void theNumberBoxKeepsToItsScreen_data() {
        QTest::addColumn<QString>("bad");
        QTest::addColumn<bool>("inToBox");
        QTest::addColumn<bool>("fits");
        QTest::addRow("a letter") << "z" << false << true;
        QTest::addRow("tabs") << "\t1\t\t2" << false << true;
        QTest::addRow("a few lines") << "1\n2\r\n3" << true << true;
        QTest::addRow("words filling half a screen") << repeated("abcd ", 400) << false << true;
        QTest::addRow("100 000 digits") << QString(100000, QLatin1Char('1')) << false << false;
        QTest::addRow("100 000 digits in the to box")
            << QString(100000, QLatin1Char('1')) << true << false;
        QTest::addRow("100 000 letters") << QString(100000, QLatin1Char('z')) << false << false;
        QTest::addRow("100 000 characters with blanks")
            << repeated("abcd ", 20000) << false << false;
        QTest::addRow("Cyrillic words")
            << repeated(QStringLiteral("слово "), 20000) << false << false;
        QTest::addRow("5 000 lines") << repeated("1\n", 5000) << false << false;
        QTest::addRow("a long line among short ones")
            << "1\n" + QString(5000, QLatin1Char('2')) + "\n3" << false << false;
        QTest::addRow("characters outside the basic plane")
            << repeated(QStringLiteral("😀"), 50000) << false << false;
    }

    // A text that is no number, pasted into "Откуда": the box shows it whole where it fits and
    // its start and end where it does not, on the screen with its button in reach; the text in
    // the box is kept whole, and nothing else of the press changes.
    void theNumberBoxKeepsToItsScreen() {
        QFETCH(QString, bad);
        QFETCH(bool, inToBox);
        QFETCH(bool, fits);
        ProgramRun run;
        run.EndSplash();
        TZadForm* task = run.OpenTask(3);
        // On the screen and framed, as a task window is by the time the pupil presses OK.
        QVERIFY(ReadyForInput(task));
        const QString from = inToBox ? QStringLiteral("1") : bad;
        const QString to = inToBox ? bad : QStringLiteral("1");
        task->Controls().Edit1->setText(from);
        task->Controls().Edit2->setText(to);
        task->Controls().Button1->setFocus();
        BoxSight sight;
        BoxCloser closer(BoxCloser::Way::OkButton, [&] { sight = Measure(); });
        QTest::keyClick(task->Controls().Button1, Qt::Key_Return);

        QVERIFY(closer.Seen);
        QVERIFY(sight.Seen);
        QCOMPARE(closer.Title, ApplicationTitle);
        QVERIFY2(sight.Room.contains(sight.Outer), qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                                                  .arg(sight.Outer.width())
                                                                  .arg(sight.Outer.height())
                                                                  .arg(sight.Outer.x())
                                                                  .arg(sight.Outer.y())));
        QVERIFY(sight.TextWhole);
        QVERIFY(sight.ButtonReachable);
        QVERIFY2(closer.Centred, qPrintable(closer.Placement));
        const QString whole = "'" + bad + NumberSuffix;
        if (fits) {
            QCOMPARE(sight.Text, whole);
        } else {
            verifyShortened(sight.Text, whole, 1, whole.size() - NumberSuffix.size());
        }
        QCOMPARE(task->Controls().Edit1->text(), from);
        QCOMPARE(task->Controls().Edit2->text(), to);
        QCOMPARE(FocusOf(task), task->Controls().Button1);
        QCOMPARE(task->Controls().ListBox1->count(), 0);
    }

    // The other boxes shorten their whole text the same way; no text of the program is that
    // long, but none of them can bury the screen either.
    void theDialoguesKeepToTheirScreen_data() {
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("text");
        QTest::addRow("error, many lines") << true << repeated(QStringLiteral("строка\n"), 3000);
        QTest::addRow("information, long words") << false << repeated("abcd ", 20000);
        QTest::addRow("error, a short text") << true << QStringLiteral("Пожалуйста, введите числа");
    }

    void theDialoguesKeepToTheirScreen() {
        QFETCH(bool, error);
        QFETCH(QString, text);
        BoxSight sight;
        BoxCloser closer(BoxCloser::Way::EscapeKey, [&] { sight = Measure(); });
        // Without a window that opened it, the box cannot know the frame it will get.
        closer.AwaitCentre = !WindowManagerRuns();
        error ? ShowErrorDialog(nullptr, text) : ShowInformationDialog(nullptr, text);
        QVERIFY(closer.Seen);
        QVERIFY(sight.Room.contains(sight.Outer));
        QVERIFY(sight.TextWhole);
        QVERIFY(sight.ButtonReachable);
        if (!WindowManagerRuns()) {
            QVERIFY2(closer.Centred, qPrintable(closer.Placement));
        }
        if (text.size() < 100) {
            QCOMPARE(sight.Text, text);
        } else {
            verifyShortened(sight.Text, text, 0, text.size());
        }
    }

private:
    BoxSight Measure() {
        BoxSight sight;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return sight;
        }
        sight.Seen = QTest::qWaitForWindowExposed(box, WaitBound);
        sight.Text = box->text();
        sight.Outer = outerOf(box);
        sight.Room = box->screen()->availableGeometry();
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            const QRect shown = label->contentsRect();
            const QRect needed = label->fontMetrics().boundingRect(
                shown, static_cast<int>(label->alignment()) | Qt::TextWordWrap | Qt::TextExpandTabs,
                label->text());
            sight.TextWhole = needed.width() <= shown.width() && needed.height() <= shown.height();
        }
        // The window manager may still be placing the box it has just framed.
        if (QAbstractButton* button = box->buttons().value(0)) {
            sight.ButtonReachable = QTest::qWaitFor(
                [&] {
                    const QRect onScreen(button->mapToGlobal(QPoint()), button->size());
                    return sight.Room.contains(onScreen) &&
                           QApplication::widgetAt(onScreen.center()) == button;
                },
                WaitBound);
        }
        return sight;
    }
};

PLUHAR_TEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
