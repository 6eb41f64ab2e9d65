// SPDX-License-Identifier: MIT
// Pastes from another program that holds the selection or the clipboard and answers badly: it
// announces its formats and never sends them, ends in the middle of a transfer, answers nothing
// at all, or answers late. The program goes on meanwhile: the key pressed after the paste goes
// in, nothing else does, and a late answer still goes in. Run on a real X server, with or
// without a window manager; the mouse and the keys come through the X server.
#include "desktop.h"
#include "harness.h"
#include "look.h"
#include "program.h"
#include "unit2.h"
#include "zadunit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace pluhar;
using namespace pluhar::harness;
using namespace pluhar::test;

namespace {

// How the pupil pastes: the middle button takes the primary selection, the others the clipboard.
enum class Way { MiddleClick, CtrlV, ShiftInsert, ContextMenu };
// Which box: an editable statement box of the selection window, or the from box of a task.
enum class Box { Memo, Edit };

// The key pressed after the paste, and the character it types.
const QString Typed = QStringLiteral("#");
const QString TypedKey = QStringLiteral("numbersign");

QString textOf(const QWidget* box) {
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(box)) {
        return memo->toPlainText();
    }
    return qobject_cast<const QLineEdit*>(box)->text();
}

// The menu's Paste, by the text the toolkit gives it.
QAction* pasteIn(const QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(QLatin1String("&Paste"))) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

class BadOwnerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server");
        }
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
                 "xdotool is needed");
        Run = std::make_unique<ProgramRun>();
        Run->EndSplash();
    }

    void cleanupTestCase() {
        StopOwner();
        Run.reset();
    }

    void cleanup() { StopOwner(); }

    void theProgramGoesOnWhileTheOwnerFails_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Way>("way");
        QTest::addColumn<Box>("box");
        const std::pair<const char*, Way> ways[] = {{"middle click", Way::MiddleClick},
                                                    {"Ctrl+V", Way::CtrlV},
                                                    {"Shift+Insert", Way::ShiftInsert},
                                                    {"context menu", Way::ContextMenu}};
        for (const char* kind : {"silent", "dies", "hangs"}) {
            for (const auto& [wayName, way] : ways) {
                QTest::addRow("%s owner, %s, statement box", kind, wayName)
                    << QString::fromLatin1(kind) << way << Box::Memo;
                QTest::addRow("%s owner, %s, from box", kind, wayName)
                    << QString::fromLatin1(kind) << way << Box::Edit;
            }
        }
    }

    // A paste from an owner that never sends the text, then a key: the key goes in, the paste
    // puts nothing in, and the program takes the next key as well.
    void theProgramGoesOnWhileTheOwnerFails() {
        QFETCH(QString, kind);
        QFETCH(Way, way);
        QFETCH(Box, box);
        QWidget* target = Prepare(box);
        QVERIFY(target);
        const QString before = textOf(target);
        QVERIFY(StartOwner(way, kind));
        Paste(target, way);
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(RunXTool(QStringLiteral("xdotool"), {QStringLiteral("key"), TypedKey}));
        QVERIFY2(QTest::qWaitFor([&] { return textOf(target).count(Typed) > before.count(Typed); },
                                 WaitBound),
                 qPrintable(textOf(target)));
        QCOMPARE(textOf(target).count(Typed), before.count(Typed) + 1);
        QCOMPARE(QString(textOf(target)).remove(Typed), QString(before).remove(Typed));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void aLateAnswerStillGoesIn_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<Box>("box");
        QTest::addRow("middle click, statement box") << Way::MiddleClick << Box::Memo;
        QTest::addRow("Ctrl+V, statement box") << Way::CtrlV << Box::Memo;
        QTest::addRow("middle click, from box") << Way::MiddleClick << Box::Edit;
        QTest::addRow("Ctrl+V, from box") << Way::CtrlV << Box::Edit;
    }

    // The owner answers only after the program has taken the key pressed after the paste: a
    // program that waited for the owner before taking the key would have given the paste up.
    void aLateAnswerStillGoesIn() {
        QFETCH(Way, way);
        QFETCH(Box, box);
        QWidget* target = Prepare(box);
        QVERIFY(target);
        const QString before = textOf(target);
        QVERIFY(StartOwner(way, QStringLiteral("late")));
        Paste(target, way);
        QVERIFY(RunXTool(QStringLiteral("xdotool"), {QStringLiteral("key"), TypedKey}));
        QVERIFY2(QTest::qWaitFor([&] { return textOf(target).count(Typed) > before.count(Typed); },
                                 WaitBound),
                 qPrintable(textOf(target)));
        Owner->write("answer\n");
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return textOf(target).count(QLatin1Char('@')) >
                                before.count(QLatin1Char('@'));
                     },
                     WaitBound),
                 qPrintable(textOf(target)));
        QCOMPARE(textOf(target).count(QLatin1Char('@')), before.count(QLatin1Char('@')) + 1);
        QCOMPARE(textOf(target).count(Typed), before.count(Typed) + 1);
        QCOMPARE(QString(textOf(target)).remove(Typed).remove(QLatin1Char('@')),
                 QString(before).remove(Typed).remove(QLatin1Char('@')));
    }

    void theMenuOpensBeforeTheClipboardAnswers_data() {
        QTest::addColumn<Box>("box");
        QTest::addRow("statement box") << Box::Memo;
        QTest::addRow("from box") << Box::Edit;
    }

    // A right click while the clipboard's owner holds its answer back: the menu opens meanwhile
    // without Paste, offers it once the answer has come, and pastes it. A program that waited
    // for the owner before opening its menu would have given the answer up by then.
    void theMenuOpensBeforeTheClipboardAnswers() {
        QFETCH(Box, box);
        QWidget* target = Prepare(box);
        QVERIFY(target);
        const QString before = textOf(target);
        QVERIFY(StartOwner(Way::ContextMenu, QStringLiteral("late")));
        Paste(target, Way::ContextMenu, Menu::LeftOpen);
        if (QTest::currentTestFailed()) {
            return;
        }
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(popup);
        QPointer<QAction> paste = pasteIn(popup);
        QVERIFY(paste);
        Owner->write("answer\n");
        AWAIT_VERIFY(paste && paste->isEnabled());
        const QPoint at = popup->mapToGlobal(popup->actionGeometry(paste).center());
        QVERIFY(RunXTool(QStringLiteral("xdotool"),
                         {QStringLiteral("mousemove"), QString::number(at.x()),
                          QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")}));
        AWAIT_VERIFY2(textOf(target).count(QLatin1Char('@')) > before.count(QLatin1Char('@')),
                      qPrintable(textOf(target)));
        QCOMPARE(textOf(target).count(QLatin1Char('@')), before.count(QLatin1Char('@')) + 1);
        QCOMPARE(QString(textOf(target)).remove(QLatin1Char('@')),
                 QString(before).remove(QLatin1Char('@')));
    }

    void aDropWaitsForNoOtherProgram_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Box>("box");
        for (const char* kind : {"dies", "late"}) {
            QTest::addRow("source %s, statement box", kind)
                << QString::fromLatin1(kind) << Box::Memo;
            QTest::addRow("source %s, from box", kind) << QString::fromLatin1(kind) << Box::Edit;
        }
    }

    // A drag from another program dropped on a box, its source dying or holding its text back
    // when asked for it: the program takes the next key while the source says nothing, and the
    // text of a source that answers late still goes in.
    void aDropWaitsForNoOtherProgram() {
        QFETCH(QString, kind);
        QFETCH(Box, box);
        QWidget* target = Prepare(box);
        QVERIFY(target);
        const QString before = textOf(target);
        const QPoint at = target->mapToGlobal(target->rect().center());
        QVERIFY(Await([&] { return TopmostAt(target->window(), at); }));
        Owner = std::make_unique<QProcess>();
        Owner->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Owner->start(QStringLiteral(PLUHAR_BAD_OWNER),
                     {QStringLiteral("drag"), kind, QString::number(target->window()->winId()),
                      QString::number(at.x()), QString::number(at.y())});
        QVERIFY(Owner->waitForStarted(WaitBound));
        QStringList said;
        const auto hasSaid = [&](const char* line) {
            while (Owner->canReadLine()) {
                said << QString::fromLatin1(Owner->readLine().trimmed());
            }
            return said.contains(QLatin1String(line));
        };
        // Said through the event loop, which turns while the source holds the text back.
        AWAIT_VERIFY2(hasSaid("asked"), qPrintable(said.join(QLatin1Char(' '))));
        QVERIFY(hasSaid("dropped"));
        QVERIFY(RunXTool(QStringLiteral("xdotool"), {QStringLiteral("key"), TypedKey}));
        AWAIT_VERIFY2(textOf(target).count(Typed) > before.count(Typed),
                      qPrintable(textOf(target)));
        if (kind == QLatin1String("late")) {
            Owner->write("answer\n");
            AWAIT_VERIFY2(textOf(target).count(QLatin1Char('@')) > before.count(QLatin1Char('@')),
                          qPrintable(textOf(target)));
        }
        QVERIFY(SettleWindowSystem());
        QCOMPARE(textOf(target).count(Typed), before.count(Typed) + 1);
        QCOMPARE(textOf(target).count(QLatin1Char('@')),
                 before.count(QLatin1Char('@')) + (kind == QLatin1String("late") ? 1 : 0));
        QCOMPARE(QString(textOf(target)).remove(Typed).remove(QLatin1Char('@')),
                 QString(before).remove(Typed).remove(QLatin1Char('@')));
    }

private:
    // Whether a context menu opened for a paste is closed again at once or left open.
    enum class Menu { Closed, LeftOpen };

    // The box ready for the keys and the mouse, its text cursor at its end; the from box's text
    // is emptied, since typing into it moves the focus on to the to box.
    QWidget* Prepare(Box box) {
        QWidget* target = nullptr;
        if (box == Box::Memo) {
            if (!Form2->isVisible()) {
                ZadWindow(1)->Button2Click();
            }
            target = Form2->Memo2;
        } else {
            if (!ZadWindow(1)->isVisible()) {
                ProgramRun::OpenTask(1);
            }
            target = ZadWindow(1)->Controls().Edit1;
            ZadWindow(1)->Controls().Edit1->clear();
        }
        QWidget* window = target->window();
        if (!QTest::qWaitForWindowExposed(window, WaitBound) ||
            (WindowManagerRuns() && !AwaitFrame(window))) {
            return nullptr;
        }
        window->activateWindow();
        if (!QTest::qWaitFor([window] { return window->isActiveWindow(); }, WaitBound)) {
            return nullptr;
        }
        target->setFocus(Qt::OtherFocusReason);
        if (auto* memo = qobject_cast<QPlainTextEdit*>(target)) {
            memo->moveCursor(QTextCursor::End);
        }
        return QTest::qWaitFor([target] { return target->hasFocus(); }, WaitBound) ? target
                                                                                   : nullptr;
    }

    void Paste(QWidget* target, Way way, Menu left = Menu::Closed) {
        switch (way) {
        case Way::MiddleClick:
        case Way::ContextMenu: {
            // Once the box is what lies there: the window manager may still be placing its
            // window.
            QPoint at;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    at = target->mapToGlobal(target->rect().center());
                    QWidget* under = QApplication::widgetAt(at);
                    return under && (under == target || target->isAncestorOf(under));
                },
                WaitBound));
            const bool menu = way == Way::ContextMenu;
            QVERIFY(RunXTool(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(at.x()),
                              QString::number(at.y()), QStringLiteral("click"),
                              menu ? QStringLiteral("3") : QStringLiteral("2")}));
            if (menu) {
                // The menu opens without the clipboard's text and offers no Paste.
                QVERIFY(
                    QTest::qWaitFor([] { return QApplication::activePopupWidget(); }, WaitBound));
                auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(popup);
                auto* paste = pasteIn(popup);
                QVERIFY(paste);
                QVERIFY(!paste->isEnabled());
                if (left == Menu::LeftOpen) {
                    break;
                }
                QVERIFY(RunXTool(QStringLiteral("xdotool"),
                                 {QStringLiteral("key"), QStringLiteral("Escape")}));
                QVERIFY(
                    QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, WaitBound));
            }
            break;
        }
        case Way::CtrlV:
            QVERIFY(RunXTool(QStringLiteral("xdotool"),
                             {QStringLiteral("key"), QStringLiteral("ctrl+v")}));
            break;
        case Way::ShiftInsert:
            QVERIFY(RunXTool(QStringLiteral("xdotool"),
                             {QStringLiteral("key"), QStringLiteral("shift+Insert")}));
            break;
        }
    }

    // The other program holds the selection the way pastes from, and the program sees it do so.
    bool StartOwner(Way way, const QString& kind) {
        const bool primary = way == Way::MiddleClick;
        Owner = std::make_unique<QProcess>();
        Owner->start(QStringLiteral(PLUHAR_BAD_OWNER),
                     {primary ? QStringLiteral("primary") : QStringLiteral("clipboard"), kind});
        if (!Owner->waitForStarted(WaitBound) ||
            !QTest::qWaitFor([this] { return Owner->canReadLine(); }, WaitBound)) {
            return false;
        }
        const QClipboard* clipboard = QGuiApplication::clipboard();
        return Owner->readLine().trimmed() == "owner" &&
               !(primary ? clipboard->ownsSelection() : clipboard->ownsClipboard());
    }

    void StopOwner() {
        if (Owner && Owner->state() != QProcess::NotRunning) {
            Owner->kill();
            Owner->waitForFinished(WaitBound);
        }
        Owner.reset();
    }

    std::unique_ptr<ProgramRun> Run;
    std::unique_ptr<QProcess> Owner;
};

PLUHAR_TEST_MAIN(BadOwnerTest)
#include "bad_owner_test.moc"
