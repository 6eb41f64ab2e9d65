// SPDX-License-Identifier: MIT
// The selection window: its rows, the grade boxes, the focus and what the pupil may type.
#include "harness.h"
#include "look.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace pluhar;
using namespace pluhar::harness;

namespace {

// Drives the running program with QTest's synthetic clicks and keys and reads the results back
// from the widgets. A fresh program is made before each test and destroyed after it, so no checked
// button, typed text or grade carries over. Tests that need the list usable first call EndSplash;
// the last one works with the title screen still up. Opening a task hides the list, and the task
// window's Button2 brings it back, which is how the tests check what survives the round trip.
QString joined(std::span<const std::string_view> lines) {
    QStringList list;
    for (std::string_view line : lines) {
        // A string_view need not end in a null character, so the length is passed along with the
        // pointer.
        list << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    }
    // The separator goes only between entries, matching toPlainText(), which adds no newline after
    // the last paragraph: "a" and "b" give "a\nb".
    return list.join(QLatin1Char('\n'));
}

} // namespace

class SelectionTest : public QObject {
    Q_OBJECT

private slots:

    void init() { Run = std::make_unique<ProgramRun>(); }
    // Destroying the program here, and not when init() assigns the next one, keeps two programs
    // from existing at once: the assignment would build the new one before releasing the old.
    void cleanup() { Run.reset(); }

    void theRowsListTheSixTasks() {
        Run->EndSplash();
        const std::array<QPlainTextEdit*, TaskCount> memos{
            Form2->Memo1, Form2->Memo2, Form2->Memo3, Form2->Memo4, Form2->Memo5, Form2->Memo6};
        const std::array<QRadioButton*, TaskCount> radios = Form2->RadioButtons();
        for (int row = 0; row < TaskCount; ++row) {
            // Tasks are numbered from 1 and the arrays from 0, so row 0 is compared with
            // ZadInfo(1) and "Задача №1".
            QCOMPARE(memos[row]->toPlainText(), joined(ZadInfo(row + 1).ListLines));
            QCOMPARE(radios[row]->text(), QStringLiteral("Задача №%1").arg(row + 1));
            QVERIFY(!radios[row]->isChecked());
            QCOMPARE(Form2->GradeBoxes()[row]->text(), QString());
            // The grade boxes stand in the gaps: they overlap no other control.
            for (QWidget* other :
                 Form2->client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // The search also returns the box being tested, which would overlap itself, and
                // the SplashGuard widget, so both are left out. The boxes of the other rows stay
                // in the comparison.
                if (other != Form2->GradeBoxes()[row] && other->objectName() != "SplashGuard" &&
                    other->isVisible()) {
                    QVERIFY2(!other->geometry().intersects(Form2->GradeBoxes()[row]->geometry()),
                             qPrintable(other->objectName()));
                }
            }
        }
        // Panel1 is maroon before any grade is written, while Panel2 still has the ordinary text
        // colour. The SetGrade test therefore looks at Panel2 and Panel6 for a change.
        QCOMPARE(Form2->Panel1->palette().color(QPalette::WindowText), Colour::Maroon);
        QCOMPARE(Form2->Panel2->palette().color(QPalette::WindowText), Colour::WindowText());
    }

    void everyStatementIsShownWhole() {
        Run->EndSplash();
        // One entry a line, as the statements were broken, and every line inside its box.
        const std::array<QPlainTextEdit*, TaskCount> memos{
            Form2->Memo1, Form2->Memo2, Form2->Memo3, Form2->Memo4, Form2->Memo5, Form2->Memo6};
        for (int row = 0; row < TaskCount; ++row) {
            QPlainTextEdit* memo = memos[row];
            // For a QPlainTextEdit the document's height is counted in lines, not pixels, and a
            // wrapped line counts again. Four entries with one of them wrapped give 5, so the
            // comparison with ListLines fails.
            const int lines = memo->document()->size().toSize().height();
            QCOMPARE(lines, static_cast<int>(ZadInfo(row + 1).ListLines.size()));
            // Multiplying by the line spacing turns the count into pixels: 5 lines at 16 pixels
            // need a viewport at least 80 high.
            QVERIFY2(lines * memo->fontMetrics().lineSpacing() <= memo->viewport()->height(),
                     qPrintable(memo->objectName()));
        }
        for (int number = 1; number <= TaskCount; ++number) {
            // The statement in the task's own window is measured in the same way, but only for
            // fit, not for its number of lines.
            QPlainTextEdit* memo = Run->OpenTask(number)->Controls().Memo1;
            const int lines = memo->document()->size().toSize().height();
            QVERIFY2(lines * memo->fontMetrics().lineSpacing() <= memo->viewport()->height(),
                     qPrintable(QString::number(number)));
            // Returns to the list, so that the next task is opened from there.
            QTest::mouseClick(ZadWindow(number)->Controls().Button2, Qt::LeftButton);
        }
    }

    void setGradeWritesOneBoxInMaroonWhileHidden() {
        Run->EndSplash();
        Run->OpenTask(2);
        // The grades below must reach the boxes while the list is hidden, so this makes sure that
        // it is.
        QVERIFY(!Form2->isVisible());
        Form2->SetGrade(2, QStringLiteral("4"));
        Form2->SetGrade(6, QStringLiteral("-"));
        for (int row = 0; row < TaskCount; ++row) {
            // SetGrade counts tasks from 1, so grades for 2 and 6 belong in rows 1 and 5. The
            // remaining rows must stay empty, which catches a grade written to the wrong box.
            const QString expected = row == 1 ? "4" : row == 5 ? "-" : "";
            QCOMPARE(Form2->GradeBoxes()[row]->text(), expected);
        }
        QCOMPARE(Form2->Panel2->palette().color(QPalette::WindowText), Colour::Maroon);
        QCOMPARE(Form2->Panel6->palette().color(QPalette::WindowText), Colour::Maroon);
        QCOMPARE(Form2->Panel3->palette().color(QPalette::WindowText), Colour::WindowText());
        // The box shows it in maroon once the window is shown again.
        QTest::mouseClick(Zad2->Controls().Button2, Qt::LeftButton);
        // The palette only says which colour is meant to be used. Grabbing the panel renders it,
        // so the search below finds out whether maroon is really painted.
        const QImage image = Form2->Panel2->grab().toImage();
        bool maroon = false;
        for (int y = 0; y < image.height() && !maroon; ++y) {
            for (int x = 0; x < image.width() && !maroon; ++x) {
                // One exact match is enough, since smoothed glyph edges may blend with the
                // background. Both loops stop at the first match.
                maroon = QColor(image.pixel(x, y)) == Colour::Maroon;
            }
        }
        QVERIFY(maroon);
    }

    void onlyTheLastCheckedTaskOpens() {
        Run->EndSplash();
        QTest::mouseClick(Form2->RadioButton2, Qt::LeftButton);
        QTest::mouseClick(Form2->RadioButton5, Qt::LeftButton);
        QVERIFY(!Form2->RadioButton2->isChecked());
        QVERIFY(Form2->RadioButton5->isChecked());
        // Clicking the checked one leaves it checked.
        QTest::mouseClick(Form2->RadioButton5, Qt::LeftButton);
        QVERIFY(Form2->RadioButton5->isChecked());
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);
        QVERIFY(Zad5->isVisible());
        QVERIFY(!Zad2->isVisible());
    }

    void theFirstMemoIsReadOnlyTheOthersKeepWhatIsTyped() {
        Run->EndSplash();
        const QString statement = Form2->Memo1->toPlainText();
        QTest::keyClicks(Form2->Memo1, QStringLiteral("abc"));
        QCOMPARE(Form2->Memo1->toPlainText(), statement);
        // Mouse events for a text edit are handled by its viewport, so the click goes there, and
        // the point is in the viewport's coordinates.
        QTest::mouseClick(Form2->Memo4->viewport(), Qt::LeftButton, {}, {2, 2});
        QTest::keyClicks(Form2->Memo4, QStringLiteral("xyz"));
        const QString typed = Form2->Memo4->toPlainText();
        // Where the click puts the caret depends on the layout, so the test asks only that the
        // typed text is in there somewhere.
        QVERIFY(typed.contains(QStringLiteral("xyz")));
        Run->OpenTask(1);
        QTest::mouseClick(Zad1->Controls().Button2, Qt::LeftButton);
        QCOMPARE(Form2->Memo4->toPlainText(), typed);
    }

    void theFocusStartsOnChooseAndReturnsWhereItWas() {
        Run->EndSplash();
        QCOMPARE(FocusOf(Form2), Form2->Button1);
        // QApplication::focusWidget() answers for the active window only, so the window must
        // become active before the next comparison.
        QVERIFY(QTest::qWaitForWindowActive(Form2, WaitBound));
        QCOMPARE(QApplication::focusWidget(), Form2->Button1);
        // Back from a task, the focus is where the pupil left it.
        QTest::mouseClick(Form2->RadioButton3, Qt::LeftButton);
        Form2->Memo3->setFocus(Qt::MouseFocusReason);
        // click() triggers the button without moving the focus. A simulated mouse click could give
        // the focus to Button1, and Memo3 would no longer be the place to come back to.
        Form2->Button1->click();
        QVERIFY(Zad3->isVisible());
        QTest::mouseClick(Zad3->Controls().Button2, Qt::LeftButton);
        QCOMPARE(FocusOf(Form2), Form2->Memo3);
    }

    void onlyTheCheckedOptionButtonIsATabStop() {
        Run->EndSplash();
        QVERIFY(QTest::qWaitForWindowActive(Form2, WaitBound));
        QTest::mouseClick(Form2->RadioButton3, Qt::LeftButton);
        Form2->Memo2->setFocus(Qt::TabFocusReason);
        // Keys go to whichever widget has the focus at that moment, so every Tab continues from
        // where the last one arrived.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form2->RadioButton3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form2->Memo3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form2->Memo4); // RadioButton4 is skipped
    }

    // As desktop option-button groups do: the arrows, the keypad's too, go round the six and
    // check where they come, from "Выбор" or from an option button; Tab and Enter keep their
    // meanings.
    void theArrowKeysCheckTheOptionButtonsInTurn() {
        Run->EndSplash();
        QVERIFY(QTest::qWaitForWindowActive(Form2, WaitBound));
        QCOMPARE(QApplication::focusWidget(), Form2->Button1);
        constexpr Qt::KeyboardModifiers keypad = Qt::KeypadModifier; // NumLock off
        enum class On { Focus, Choose };
        struct Step {
            Qt::Key Key;
            int Task; // whose option button has the focus and is checked after the key
            Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
            On Where = On::Focus; // pressed where the focus is, or on "Выбор"
        };
        // The steps form one chain, each starting from the button the previous one checked. The
        // seventh Down wraps from 6 to 1 and the Up after it from 1 to 6; Left acts as Up and
        // Right as Down. The chain ends on task 2, which the Tab checks below rely on.
        const QList<Step> steps{
            {Qt::Key_Down, 1},
            {Qt::Key_Down, 2},
            {Qt::Key_Down, 3},
            {Qt::Key_Down, 4},
            {Qt::Key_Down, 5},
            {Qt::Key_Down, 6},
            {Qt::Key_Down, 1},
            {Qt::Key_Up, 6},
            {Qt::Key_Up, 5},
            {Qt::Key_Left, 4},
            {Qt::Key_Right, 5},
            {Qt::Key_Up, 4},
            {Qt::Key_Up, 3},
            {Qt::Key_Up, 2},
            {Qt::Key_Down, 3, keypad},
            {Qt::Key_Left, 2, keypad},
            {Qt::Key_Right, 3, keypad},
            {Qt::Key_Up, 2, keypad},
            {Qt::Key_Up, 1, keypad, On::Choose},
            {Qt::Key_Down, 2, keypad, On::Choose},
        };
        for (const Step& step : steps) {
            if (step.Where == On::Choose) {
                // Moves the focus but leaves the checked button alone, so the arrow has to count
                // from the checked task: with 2 checked, Up gives 1.
                Form2->Button1->setFocus(Qt::TabFocusReason);
            }
            QTest::keyClick(QApplication::focusWidget(), step.Key, step.Modifiers);
            QRadioButton* radio = Form2->RadioButtons().at(step.Task - 1);
            QCOMPARE(QApplication::focusWidget(), radio);
            for (QRadioButton* other : Form2->RadioButtons()) {
                // Exactly one button may be checked after a step, and it must be the one with the
                // focus.
                QCOMPARE(other->isChecked(), other == radio);
            }
        }
        // The tab order is the list's own: task 2's button, then task 1's statement, "Выбор".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form2->Memo2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), Form2->Memo1);
        // RadioButton1 lies between Memo1 and Button1 but is unchecked, so Backtab passes over it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), Form2->Button1);
        // On "Выбор" the arrows count from the checked one; Enter opens the checked task.
        QTest::keyClick(Form2->Button1, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), Form2->RadioButton3);
        QTest::keyClick(Form2->RadioButton3, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form2->Memo3);
        Form2->Button1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Form2->Button1, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), Form2->RadioButton2);
        QTest::keyClick(Form2->RadioButton2, Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), Form2->Button1);
        QTest::keyClick(Form2->Button1, Qt::Key_Return);
        QVERIFY(Zad2->isVisible());
        QVERIFY(!Form2->isVisible());
    }

    void withNoneCheckedUpOnChooseComesToTheLastTask() {
        Run->EndSplash();
        QVERIFY(QTest::qWaitForWindowActive(Form2, WaitBound));
        // An arrow with a modifier checks nothing.
        QTest::keyClick(Form2->Button1, Qt::Key_Down, Qt::ControlModifier);
        for (QRadioButton* radio : Form2->RadioButtons()) {
            QVERIFY(!radio->isChecked());
        }
        // The Up key must start from Button1, wherever the Ctrl+Down before it left the focus.
        Form2->Button1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Form2->Button1, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), Form2->RadioButton6);
        QVERIFY(Form2->RadioButton6->isChecked());
    }

    void duringTheSplashClicksOnTheListDoNothing() {
        // Without a running title screen the checks that follow would test nothing.
        QVERIFY(Form3->Timer1->isActive());
        // A click reaches whatever control lies under the pointer, as the window system
        // delivers it.
        auto clickOnWindow = [](QWidget* control) {
            const QPoint at = control->mapTo(Form2, control->rect().center());
            // The click goes to the native window and not to the control, so a widget covering the
            // control receives it. Sent straight to the control, it would bypass the cover.
            QTest::mouseClick(Form2->windowHandle(), Qt::LeftButton, {}, at);
        };
        // Checks task 1 from code, so that a click getting through to Button1 would have a task to
        // open. With none checked, a hidden Zad1 would prove little.
        Form2->RadioButton1->setChecked(true);
        clickOnWindow(Form2->RadioButton3);
        clickOnWindow(Form2->Button1);
        QVERIFY(!Form2->RadioButton3->isChecked());
        QVERIFY(!Zad1->isVisible());
        Run->EndSplash();
        // The same click now has to work, which shows that the earlier ones were aimed correctly
        // and failed only because of the title screen.
        clickOnWindow(Form2->RadioButton3);
        QVERIFY(Form2->RadioButton3->isChecked());
    }

private:
    // Holds the program of the current test and is null between tests.
    std::unique_ptr<ProgramRun> Run;
};

PLUHAR_TEST_MAIN(SelectionTest)
#include "selection_test.moc"
