// SPDX-License-Identifier: MIT
// What the pupil's mouse and keyboard take from X's selection and clipboard on every text
// control: middle clicks, keyboard pastes and context menus, with nothing there, with text from
// this program or from another, with the other program gone, and with other formats. Run under
// x_desktop.sh; the clicks and keys come through the X server, with openbox as the window
// manager.
#include "harness.h"
#include "look.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

using namespace pluhar;
using namespace pluhar::harness;

namespace {

// What stands in the selection or the clipboard when the pupil pastes.
enum class Content { Nothing, OtherProgramText, OtherProgramGone, OwnText, Html, Image };

// How the pupil pastes: the middle button takes the primary selection, the keys and the context
// menu the clipboard.
enum class Action { MiddleClick, DoubleMiddleClick, TripleMiddleClick, CtrlV, ContextMenu };
constexpr std::array AllActions{Action::MiddleClick, Action::DoubleMiddleClick,
                                Action::TripleMiddleClick, Action::CtrlV, Action::ContextMenu};

const QString Pasted = QStringLiteral("@");

QClipboard::Mode modeOf(Action action) {
    return action == Action::CtrlV || action == Action::ContextMenu ? QClipboard::Clipboard
                                                                    : QClipboard::Selection;
}

int timesOf(Action action) {
    switch (action) {
    case Action::DoubleMiddleClick:
        return 2;
    case Action::TripleMiddleClick:
        return 3;
    default:
        return 1;
    }
}

bool holdsText(Content content) {
    return content == Content::OtherProgramText || content == Content::OwnText;
}

QString contentsOf(const QWidget* control) {
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) {
        return memo->toPlainText();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return edit->text();
    }
    QStringList rows;
    const auto* list = qobject_cast<const QListWidget*>(control);
    for (int row = 0; list && row < list->count(); ++row) {
        rows << list->item(row)->text();
    }
    return rows.join(QLatin1Char('\n'));
}

// What of a box's text a paste keeps: a paste from the keys or the menu replaces the selected
// part.
QString keptBy(const QWidget* control) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(control);
        edit && edit->hasSelectedText()) {
        return QString(edit->text()).remove(edit->selectionStart(), edit->selectedText().size());
    }
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) {
        const QTextCursor cursor = memo->textCursor();
        return QString(memo->toPlainText())
            .remove(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
    }
    return contentsOf(control);
}

bool editable(const QWidget* control) {
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) {
        return !memo->isReadOnly();
    }
    const auto* edit = qobject_cast<const QLineEdit*>(control);
    return edit && !edit->isReadOnly();
}

QString xButton(Qt::MouseButton button) {
    return button == Qt::LeftButton
               ? QStringLiteral("1")
               : (button == Qt::MiddleButton ? QStringLiteral("2") : QStringLiteral("3"));
}

} // namespace

class XPasteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server");
        }
        XDoTool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        XClip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
        QVERIFY2(!XDoTool.isEmpty() && !XClip.isEmpty(), "xdotool and xclip are needed");
        QVERIFY2(WindowManagerRuns(), "run it on x_desktop.sh, with openbox");
    }

    void cleanupTestCase() { StopOtherProgram(); }

    void cleanup() { StopOtherProgram(); }

    // Text dragged with the mouse from one box of the program to another, through the X server's
    // drag and drop: a word moves between two statement boxes, and a word of the read-only
    // statement is copied into "Откуда".
    void draggingTextBetweenTheBoxes() {
        ProgramRun run;
        run.EndSplash();
        QVERIFY(ReadyForInput(Form2));
        const QString statement2 = Form2->Memo2->toPlainText();
        const QString statement3 = Form2->Memo3->toPlainText();
        const QString word = SelectFirstWord(Form2->Memo2);
        QVERIFY(DragSelection(Form2->Memo2, Form2->Memo3));
        QTRY_COMPARE(Form2->Memo3->toPlainText().size(), statement3.size() + word.size());
        QVERIFY(Form2->Memo3->toPlainText().contains(word));
        QCOMPARE(Form2->Memo2->toPlainText(), QString(statement2).remove(0, word.size()));

        TZadForm* task = run.OpenTask(1);
        QVERIFY(ReadyForInput(task));
        const QString statement = task->Controls().Memo1->toPlainText();
        const QString copied = SelectFirstWord(task->Controls().Memo1);
        QVERIFY(DragSelection(task->Controls().Memo1, task->Controls().Edit1));
        QTRY_COMPARE(task->Controls().Edit1->text(), copied);
        QCOMPARE(task->Controls().Memo1->toPlainText(), statement);
        QVERIFY(task->isVisible());
    }

    void pastingTakesInWhatIsThereAndNothingElse_data() {
        QTest::addColumn<Content>("content");
        QTest::addRow("nothing selected or copied") << Content::Nothing;
        QTest::addRow("text from another program") << Content::OtherProgramText;
        QTest::addRow("the other program gone") << Content::OtherProgramGone;
        QTest::addRow("text from this program") << Content::OwnText;
        QTest::addRow("html only") << Content::Html;
        QTest::addRow("an image only") << Content::Image;
    }

    // Every way of pasting on every text control of both kinds of window: the editable boxes
    // take in the text where there is some, every other control and every other content leaves
    // the boxes as they were, and the program goes on.
    void pastingTakesInWhatIsThereAndNothingElse() {
        QFETCH(Content, content);
        ProgramRun run;
        run.EndSplash();
        QVERIFY(ReadyForInput(Form2));
        const std::vector<QWidget*> selectionControls{Form2->Memo1, Form2->Memo2, Form2->Memo3,
                                                      Form2->Memo4, Form2->Memo5, Form2->Memo6};
        for (Action action : AllActions) {
            for (QWidget* control : selectionControls) {
                PasteInto(control, selectionControls, action, content);
                if (QTest::currentTestFailed()) {
                    return;
                }
            }
        }
        TZadForm* task = run.OpenTask(2);
        QVERIFY(ReadyForInput(task));
        const std::vector<QWidget*> taskControls{task->Controls().Memo1, task->Controls().ListBox1,
                                                 task->Controls().Edit1, task->Controls().Edit2};
        for (Action action : AllActions) {
            for (QWidget* control : taskControls) {
                PasteInto(control, taskControls, action, content);
                if (QTest::currentTestFailed()) {
                    return;
                }
            }
        }
        QVERIFY(task->isVisible());
        QVERIFY(!Form2->isVisible());
    }

private:
    // One paste into one control, checked on every control of its window.
    void PasteInto(QWidget* control, const std::vector<QWidget*>& controls, Action action,
                   Content content) {
        const QString where = control->window()->objectName() + QLatin1Char('/') +
                              control->objectName() +
                              QStringLiteral(" by action %1").arg(static_cast<int>(action));
        Offer(modeOf(action), content);
        if (QTest::currentTestFailed()) {
            return;
        }
        std::vector<QString> before;
        for (const QWidget* each : controls) {
            before.push_back(contentsOf(each));
        }
        const bool takesIn = editable(control) && holdsText(content);
        // A middle click drops the selection of the box it lands in.
        QString kept = before[static_cast<std::size_t>(
            std::find(controls.begin(), controls.end(), control) - controls.begin())];
        switch (action) {
        case Action::MiddleClick:
        case Action::DoubleMiddleClick:
        case Action::TripleMiddleClick:
            QVERIFY2(Click(control, Qt::MiddleButton, timesOf(action)), qPrintable(where));
            break;
        case Action::CtrlV:
            control->setFocus(Qt::OtherFocusReason);
            kept = keptBy(control);
            QVERIFY2(RunXTool(XDoTool, {QStringLiteral("key"), QStringLiteral("ctrl+v")}),
                     qPrintable(where));
            break;
        case Action::ContextMenu:
            QVERIFY2(Click(control, Qt::RightButton, 1), qPrintable(where));
            kept = keptBy(control);
            UseContextMenu(control, takesIn, where);
            break;
        }
        // Everything the X server delivered for the pupil's hands, handled: a paste takes the
        // selection's content within the handling of the click or the keys.
        QVERIFY2(SettleWindowSystem(), qPrintable(where));
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY2(control->window()->isVisible(), qPrintable(where));
        QVERIFY2(!QApplication::activeModalWidget(), qPrintable(where));
        for (std::size_t index = 0; index < controls.size(); ++index) {
            QString expected = before[index];
            if (controls[index] == control && takesIn) {
                // Where the text went in depends on where the click put the cursor; what went in
                // is the selection, once for each click.
                const QString now = contentsOf(control);
                QVERIFY2(now.count(Pasted) == kept.count(Pasted) + timesOf(action),
                         qPrintable(where + QStringLiteral(": ") + now));
                QVERIFY2(QString(now).remove(Pasted) == QString(kept).remove(Pasted),
                         qPrintable(where));
                expected = now;
            }
            QVERIFY2(
                contentsOf(controls[index]) == expected,
                qPrintable(where + QStringLiteral(" changed ") + controls[index]->objectName()));
        }
    }

    // The context menu offers Paste exactly when the box can take text in; Paste is chosen
    // where it is offered, and the menu is closed otherwise.
    void UseContextMenu(QWidget* control, bool pasteOffered, const QString& where) {
        auto* list = qobject_cast<QListWidget*>(control);
        if (list) {
            // The log has no context menu: none has come once the click has been handled.
            QVERIFY2(SettleWindowSystem(), qPrintable(where));
            QVERIFY2(!QApplication::activePopupWidget(), qPrintable(where));
            return;
        }
        QVERIFY2(
            QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, WaitBound),
            qPrintable(where));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY2(menu, qPrintable(where));
        QAction* paste = nullptr;
        for (QAction* each : menu->actions()) {
            if (each->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Paste"))) {
                paste = each;
            }
        }
        QVERIFY2((paste && paste->isEnabled()) == pasteOffered, qPrintable(where));
        if (pasteOffered) {
            const QPoint at = menu->mapToGlobal(menu->actionGeometry(paste).center());
            QVERIFY2(Move(at) && RunXTool(XDoTool, {QStringLiteral("click"), QStringLiteral("1")}),
                     qPrintable(where));
        } else {
            QVERIFY2(RunXTool(XDoTool, {QStringLiteral("key"), QStringLiteral("Escape")}),
                     qPrintable(where));
        }
        QVERIFY2(
            QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, WaitBound),
            qPrintable(where));
    }

    static QString SelectFirstWord(QPlainTextEdit* memo) {
        QTextCursor cursor(memo->document());
        cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
        return cursor.selectedText();
    }

    // Presses on the selected text of `from`, drags it over to the middle of `to` and lets go
    // there, with the program's event loop running all the while, as the drag needs.
    bool DragSelection(QPlainTextEdit* from, QWidget* to) {
        QTextCursor inside = from->textCursor();
        inside.setPosition((inside.selectionStart() + inside.selectionEnd()) / 2);
        const QPoint grip = from->viewport()->mapToGlobal(from->cursorRect(inside).center());
        const QPoint drop = to->mapToGlobal(to->rect().center());
        QStringList gesture{QStringLiteral("mousemove"), QString::number(grip.x()),
                            QString::number(grip.y()), QStringLiteral("mousedown"),
                            QStringLiteral("1")};
        // The drag starts a little aside within the source, as a hand starts it, then goes over.
        std::vector<QPoint> path;
        for (int step = 1; step <= 5; ++step) {
            path.push_back(grip + QPoint(4 * step, 0));
        }
        constexpr int Steps = 16;
        for (int step = 1; step <= Steps; ++step) {
            path.push_back(path[4] + (drop - path[4]) * step / Steps);
        }
        for (QPoint at : path) {
            gesture << QStringLiteral("sleep") << QStringLiteral("0.1")
                    << QStringLiteral("mousemove") << QString::number(at.x())
                    << QString::number(at.y());
        }
        gesture << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup")
                << QStringLiteral("1");
        // A drag that the gesture did not end would hold the program in the drag's own loop:
        // Escape cancels it, so that the test fails instead of hanging.
        QTimer rescue;
        rescue.setSingleShot(true);
        connect(&rescue, &QTimer::timeout, this, [this] {
            qWarning() << "the drag did not end; cancelling it";
            RunXTool(XDoTool, {QStringLiteral("key"), QStringLiteral("Escape")});
        });
        rescue.start(WaitBound);
        QProcess hands;
        hands.start(XDoTool, gesture);
        const bool done =
            QTest::qWaitFor([&hands] { return hands.state() == QProcess::NotRunning; }, WaitBound);
        if (!done) {
            hands.kill();
            hands.waitForFinished(WaitBound);
        }
        return done && hands.exitCode() == 0;
    }

    bool Move(QPoint at) {
        return RunXTool(XDoTool, {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                  QString::number(at.x()), QString::number(at.y())})
            .has_value();
    }

    // Clicks through the X server in the middle of a control, once the control is what lies
    // there (the window manager may still be placing a window that has just been mapped).
    bool Click(QWidget* control, Qt::MouseButton button, int times) {
        QPoint at;
        const bool over = QTest::qWaitFor(
            [&] {
                at = control->mapToGlobal(control->rect().center());
                QWidget* under = QApplication::widgetAt(at);
                return under && (under == control || control->isAncestorOf(under));
            },
            WaitBound);
        if (!over) {
            qWarning() << "nothing of" << control->objectName() << "lies at" << at;
            return false;
        }
        return Move(at) && RunXTool(XDoTool, {QStringLiteral("click"), QStringLiteral("--repeat"),
                                              QString::number(times), QStringLiteral("--delay"),
                                              QStringLiteral("60"), xButton(button)});
    }

    // Puts the content into the selection or the clipboard and waits until the program sees it.
    void Offer(QClipboard::Mode mode, Content content) {
        StopOtherProgram();
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QMimeData* seen = clipboard->mimeData(mode);
        switch (content) {
        case Content::Nothing:
            clipboard->clear(mode);
            break;
        case Content::OwnText:
            clipboard->setText(Pasted, mode);
            break;
        case Content::OtherProgramText:
        case Content::OtherProgramGone:
            StartOtherProgram(mode, QStringLiteral("UTF8_STRING"), Pasted.toUtf8());
            break;
        case Content::Html:
            StartOtherProgram(mode, QStringLiteral("text/html"),
                              QByteArrayLiteral("<b>") + Pasted.toUtf8() + "</b>");
            break;
        case Content::Image: {
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            StartOtherProgram(mode, QStringLiteral("image/png"), png);
            break;
        }
        }
        const QString format = content == Content::Html    ? QStringLiteral("text/html")
                               : content == Content::Image ? QStringLiteral("image/png")
                                                           : QStringLiteral("text/plain");
        const bool offered = QTest::qWaitFor(
            [&] {
                seen = clipboard->mimeData(mode);
                return content == Content::Nothing ? !seen || seen->formats().isEmpty()
                                                   : seen && seen->hasFormat(format);
            },
            WaitBound);
        QVERIFY2(offered, "the selection or clipboard did not take its content");
        if (content == Content::OtherProgramGone) {
            StopOtherProgram();
            // The X server forgets the owner with its window; the program sees no formats.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    seen = clipboard->mimeData(mode);
                    return !seen || seen->formats().isEmpty();
                },
                WaitBound));
        }
    }

    // xclip in the foreground holds the selection until it is stopped.
    void StartOtherProgram(QClipboard::Mode mode, const QString& target, const QByteArray& data) {
        OtherProgram = std::make_unique<QProcess>();
        OtherProgram->start(XClip, {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                    mode == QClipboard::Selection ? QStringLiteral("primary")
                                                                  : QStringLiteral("clipboard"),
                                    QStringLiteral("-t"), target, QStringLiteral("-i")});
        QVERIFY(OtherProgram->waitForStarted(WaitBound));
        OtherProgram->write(data);
        OtherProgram->closeWriteChannel();
    }

    void StopOtherProgram() {
        if (OtherProgram && OtherProgram->state() != QProcess::NotRunning) {
            OtherProgram->kill();
            OtherProgram->waitForFinished(WaitBound);
        }
        OtherProgram.reset();
    }

    QString XDoTool;
    QString XClip;
    std::unique_ptr<QProcess> OtherProgram;
};

PLUHAR_TEST_MAIN(XPasteTest)
#include "xpaste_test.moc"
