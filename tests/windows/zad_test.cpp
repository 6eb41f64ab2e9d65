// SPDX-License-Identifier: MIT
// The task windows played as a pupil plays them: typed commands, the picture, the log, the
// message line, the counter, the boxes and the grades.
#include "grading.h"
#include "harness.h"
#include "look.h"
#include "solver.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace pluhar;
using namespace pluhar::harness;

namespace {

// Plays the six task windows with simulated keys and clicks and compares what they show with the
// expected labels, log lines, focus and grades. Every test gets a new ProgramRun from init, opens
// one task by its number and sends moves as short key strings. verifyPicture grabs the window and
// checks its pixels against the amounts in the task's state. Where a move or a press of OK ends in
// a message box, a BoxCloser has to exist before the keys are sent, because the box holds up the
// call until it is closed.
QString command(int from, int to) {
    // Both numbers have to be single digits, because the focus leaves an input box after one typed
    // character. command(1, 2) gives "12\n": the digits fill Edit1 and Edit2, the focus lands on
    // Button1, and the line break presses it.
    return QStringLiteral("%1%2\n").arg(from).arg(to);
}

// The match is exact, so a blended pixel at an edge does not count as liquid.
bool isSkyBlue(QRgb pixel) {
    return QColor(pixel) == Colour::SkyBlue;
}

// The vessel picture shows the amounts: each liquid top at 248 - 16 * amount, an outline
// there, liquid below it and none above, and no liquid anywhere below the base line.
void verifyPicture(const TZadForm* task) {
    // Positions of the shapes are used directly as pixel positions in this grab, so the image must
    // have one pixel for each widget unit. A failed check returns from this function only: the
    // test is marked as failed, but its caller runs on.
    const QImage image = task->client()->grab().toImage();
    const std::array<Shape*, VesselCount> liquid = task->Controls().Liquids();
    for (int vessel = 0; vessel < VesselCount; ++vessel) {
        const int amount = task->State().Amount[vessel];
        const int top = TZadForm::LiquidTop(amount);
        QCOMPARE(liquid[vessel]->y(), top);
        // The shapes are 97 wide, so this is the middle column, away from the side outlines. With
        // 5 units the top is 248 - 80 = 168: row 167 must show no liquid, row 168 the outline,
        // rows 169 and 244 liquid.
        const int x = liquid[vessel]->x() + 48;
        QVERIFY(!isSkyBlue(image.pixel(x, top - 1)));
        if (amount > 0) {
            QCOMPARE(QColor(image.pixel(x, top)), QColor(Qt::black));
            QVERIFY(isSkyBlue(image.pixel(x, top + 1)));
            QVERIFY(isSkyBlue(image.pixel(x, 244)));
        } else {
            // One unit has its top at 232 and three at 200, and liquid reaches down to row 244, so
            // this scan meets liquid left over from any amount of one unit or more.
            for (int y = 200; y < 245; ++y) {
                QVERIFY2(!isSkyBlue(image.pixel(x, y)), "liquid in an empty vessel");
            }
        }
    }
    // Here every pixel is looked at instead of one column, because a shape that hangs too low
    // could show at any place. The first hit ends the check and is reported with its position.
    for (int y = TZadForm::BaseLine + 1; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isSkyBlue(image.pixel(x, y))) {
                QFAIL(qPrintable(
                    QStringLiteral("liquid below the base line at %1, %2").arg(x).arg(y)));
            }
        }
    }
}

} // namespace

// Qt Test calls init and cleanup around each test function and each of its data rows, so a row
// plays in a program of its own and can be run alone.
class ZadTest : public QObject {
    Q_OBJECT

private slots:

    void init() {
        Run = std::make_unique<ProgramRun>();
        Run->EndSplash();
    }
    // Ends the program before the next init. The assignment in init builds the new ProgramRun
    // before it lets go of an old one, so without this reset two would exist at once for a moment,
    // with a single Form2 between them.
    void cleanup() { Run.reset(); }

    // The walls can be checked by hand: for a capacity c the top is 248 - 16 * c and the height 16
    // * c + 1, so every wall ends on row 248. Task 1 has vessels of 8, 5 and 3 units, which gives
    // 120 and 129, 168 and 81, 200 and 49. As plain numbers they do not depend on the window's own
    // formula.
    void theStartShowsTheTaskAsLaidOut_data() {
        QTest::addColumn<int>("number");
        // Wall tops and heights of vessels 1, 2, 3, the vessel numbers' top, Shape2's height
        // and the counter's left, as the window was laid out for each task.
        QTest::addColumn<QList<int>>("walls");
        QTest::addColumn<int>("numbersTop");
        QTest::addColumn<int>("shape2Height");
        QTest::addColumn<int>("label12Left");
        QTest::addRow("1") << 1 << QList<int>{120, 129, 168, 81, 200, 49} << 64 << 112 << 408;
        QTest::addRow("2") << 2 << QList<int>{88, 161, 136, 113, 216, 33} << 64 << 112 << 424;
        QTest::addRow("3") << 3 << QList<int>{56, 193, 120, 129, 200, 49} << 32 << 129 << 424;
        QTest::addRow("4") << 4 << QList<int>{136, 113, 184, 65, 200, 49} << 32 << 129 << 432;
        QTest::addRow("5") << 5 << QList<int>{152, 97, 168, 81, 232, 17} << 32 << 129 << 424;
        QTest::addRow("6") << 6 << QList<int>{88, 161, 136, 113, 184, 65} << 32 << 129 << 432;
    }

    void theStartShowsTheTaskAsLaidOut() {
        QFETCH(int, number);
        QFETCH(QList<int>, walls);
        QFETCH(int, numbersTop);
        QFETCH(int, shape2Height);
        QFETCH(int, label12Left);
        TZadForm* task = Run->OpenTask(number);
        const TZadInfo& info = ZadInfo(number);

        const std::array<std::array<Shape*, 2>, VesselCount> wallShapes{
            {{task->Controls().Shape4, task->Controls().Shape5},
             {task->Controls().Shape10, task->Controls().Shape11},
             {task->Controls().Shape13, task->Controls().Shape14}}};
        for (int vessel = 0; vessel < VesselCount; ++vessel) {
            for (Shape* wall : wallShapes[vessel]) {
                // The list holds a top and a height for each vessel in turn: index 2, the third
                // vessel, reads entries 4 and 5. Both walls of a vessel must agree with them.
                QCOMPARE(wall->y(), walls[2 * vessel]);
                QCOMPARE(wall->height(), walls[2 * vessel + 1]);
            }
        }
        // Vessel 1 starts full, so its liquid has the same top and height as its walls. The other
        // two start empty, with their shapes at 248, the top for amount 0, and heights that reach
        // below the foot of the walls. verifyPicture, called last, makes sure that none of this
        // shows as liquid.
        QCOMPARE(task->Controls().Shape1->geometry(), QRect(128, walls[0], 97, walls[1]));
        QCOMPARE(task->Controls().Shape2->geometry(), QRect(272, 248, 97, shape2Height));
        QCOMPARE(task->Controls().Shape3->geometry(), QRect(416, 248, 97, 129));
        for (QLabel* label :
             {task->Controls().Label9, task->Controls().Label10, task->Controls().Label11}) {
            QCOMPARE(label->y(), numbersTop);
            // The numbers stand above the tallest wall of the task.
            QVERIFY(label->geometry().bottom() < walls[0]);
        }
        QCOMPARE(task->Controls().Label12->pos(), QPoint(label12Left, 8));
        QCOMPARE(task->Controls().Label13->pos(), QPoint(label12Left + 112, 8));
        QCOMPARE(task->Controls().Label3->text(), QStringLiteral("Задание №%1").arg(number));
        QCOMPARE(task->Controls().Label4->text(), QString::number(info.Capacity[0]));
        QCOMPARE(task->Controls().Label5->text(), QStringLiteral("0"));
        QCOMPARE(task->Controls().Label13->text(), QString::number(info.Budget));
        QVERIFY(task->Controls().Label13->isVisible());
        QCOMPARE(task->Controls().Label7->text(), QString());
        QCOMPARE(task->Controls().ListBox1->count(), 0);
        QVERIFY(task->Controls().Memo1->isReadOnly());
        QVERIFY(task->Controls().Memo1->toPlainText().startsWith(
            QStringLiteral("ЗАДАНИЕ %1.\n").arg(number)));
        QCOMPARE(FocusOf(task), task->Controls().Edit1);
        verifyPicture(task);
    }

    void theTabKeyGoesRoundTheSixControls() {
        TZadForm* task = Run->OpenTask(1);
        // QApplication::focusWidget is null while no window of the program is active, so the keys
        // below would have no receiver without this wait.
        QVERIFY(QTest::qWaitForWindowActive(task, WaitBound));
        const QList<QWidget*> order{task->Controls().Memo1,   task->Controls().ListBox1,
                                    task->Controls().Button2, task->Controls().Edit1,
                                    task->Controls().Edit2,   task->Controls().Button1};
        task->Controls().Memo1->setFocus(Qt::TabFocusReason);
        // The walk starts on index 0, so step 1 expects index 1, and step 6 gives 6 % 6 = 0, back
        // on Memo1, which closes the round. Each key goes to the control that has the focus at
        // that moment, not to a fixed one.
        for (int step = 1; step <= order.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[step % order.size()]);
        }
    }

    void everyTaskSolvedInItsBudgetEarnsAFive_data() {
        QTest::addColumn<int>("number");
        for (int number = 1; number <= TaskCount; ++number) {
            QTest::addRow("task %d", number) << number;
        }
    }

    // Plays a solution computed by the solver, so the test holds no move lists of its own. All
    // moves but the last must pass without a box; the last one brings the verdict, which is
    // checked in the box, on the line, in the log and in the list window.
    void everyTaskSolvedInItsBudgetEarnsAFive() {
        QFETCH(int, number);
        TZadForm* task = Run->OpenTask(number);
        const std::vector<TPour> solution = ShortestSolution(task->Task()).value();
        // The expected text is empty, so this starting value tells an empty line seen while the
        // box was open from a callback that never ran. The flag below starts as false for the same
        // reason.
        QString lineWhileOpen = QStringLiteral("unset");
        bool counterHiddenWhileOpen = false;
        // Stops before the last move, which needs the BoxCloser. Adding 1 on the left instead of
        // subtracting on the right keeps the unsigned size from wrapping around if it is 0.
        for (std::size_t move = 0; move + 1 < solution.size(); ++move) {
            Type(task, command(solution[move].From, solution[move].To));
            verifyPicture(task);
        }
        // The callback reads the labels while the box is still open. After Type returns the
        // verdict is already on the line, so the state in between could not be seen from here.
        BoxCloser box(BoxCloser::Way::OkButton, [&] {
            lineWhileOpen = task->Controls().Label7->text();
            counterHiddenWhileOpen =
                !task->Controls().Label13->isVisible() && !task->Controls().Label12->isVisible();
        });
        Type(task, command(solution.back().From, solution.back().To));

        QVERIFY(box.Seen);
        QCOMPARE(box.Title, QStringLiteral("Information"));
        QCOMPARE(box.Text, QStringLiteral("Отлично!"));
        QCOMPARE(box.Icon, QMessageBox::Information);
        QCOMPARE(box.Buttons, (QStringList{"Cancel", "OK"}));
        QVERIFY(box.ApplicationModal);
        QVERIFY2(box.Centred, qPrintable(box.Placement));
        QCOMPARE(lineWhileOpen, QString()); // the move's own line, the verdict comes after
        QVERIFY(counterHiddenWhileOpen);
        QCOMPARE(task->Controls().Label7->text(), QStringLiteral("Отлично!"));
        QVERIFY(!task->Controls().Button1->isEnabled());
        QCOMPARE(task->Controls().ListBox1->count(), static_cast<int>(solution.size()));
        QCOMPARE(LogLines(task).back(), QStringLiteral("%1).   %2 - %3")
                                            .arg(solution.size())
                                            .arg(solution.back().From)
                                            .arg(solution.back().To));
        verifyPicture(task);
        // Inside this loop box is a task number and hides the BoxCloser of the same name. Only the
        // task just played may have a grade; the other five must still be blank.
        for (int box = 1; box <= TaskCount; ++box) {
            QLabel* grade = Form2->GradeBoxes()[box - 1];
            QCOMPARE(grade->text(), box == number ? QStringLiteral("5") : QString());
        }
        QCOMPARE(Form2->GradeBoxes()[number - 1]->palette().color(QPalette::WindowText),
                 Colour::Maroon);
    }

    // Three moves solve the task, so the verdict falls on move wasted + 3: move 4 earns a 4, move
    // 11 still earns a 1, and move 12 counts as unsolved although it reaches the goal. The text of
    // the box and the line are separate columns because the unsolved line ends in an exclamation
    // mark and the box does not.
    void taskTwoGradesByItsBands_data() {
        QTest::addColumn<int>("wasted");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("grade");
        QTest::addRow("one wasted move") << 1 << "Хорошо!"
                                         << "Хорошо!"
                                         << "4";
        QTest::addRow("eight wasted moves") << 8 << "Очень плохо!"
                                            << "Очень плохо!"
                                            << "1";
        QTest::addRow("solved on move 12") << 9 << "Задача не решена"
                                           << "Задача не решена!"
                                           << "-";
    }

    void taskTwoGradesByItsBands() {
        QFETCH(int, wasted);
        QFETCH(QString, box);
        QFETCH(QString, line);
        QFETCH(QString, grade);
        TZadForm* task = Run->OpenTask(2);
        for (int move = 0; move < wasted; ++move) {
            // Pouring a vessel into itself moves nothing but is counted, so it uses up moves and
            // leaves the amounts at 10, 0, 0. The three pours that follow then give 3, 7, 0, next
            // 3, 5, 2 and last 5, 5, 0.
            Type(task, command(1, 1));
        }
        Type(task, command(1, 2));
        Type(task, command(2, 3));
        BoxCloser closer;
        Type(task, command(3, 1));
        QVERIFY(closer.Seen);
        QCOMPARE(closer.Text, box);
        QCOMPARE(task->Controls().Label7->text(), line);
        QCOMPARE(Form2->Panel2->text(), grade);
        QVERIFY(!task->Controls().Button1->isEnabled());
    }

    // Checks the limit from both sides: after each of the first 11 moves OK is still enabled and
    // no grade has been given, and move 12 brings the verdict. The box is closed with Escape here,
    // which must not hold back the line or the grade.
    void taskTwoNeverSolvedFailsOnMoveTwelve() {
        TZadForm* task = Run->OpenTask(2);
        for (int move = 1; move <= 11; ++move) {
            Type(task, command(2, 2));
            QVERIFY(task->Controls().Button1->isEnabled());
        }
        QCOMPARE(task->Controls().ListBox1->count(), 11);
        QCOMPARE(Form2->Panel2->text(), QString());
        BoxCloser box(BoxCloser::Way::EscapeKey);
        Type(task, command(2, 2));
        QVERIFY(box.Seen);
        QCOMPARE(box.Text, QStringLiteral("Задача не решена"));
        QCOMPARE(task->Controls().Label7->text(), QStringLiteral("Задача не решена!"));
        QCOMPARE(Form2->Panel2->text(), QStringLiteral("-"));
        QCOMPARE(Form2->Panel2->palette().color(QPalette::WindowText), Colour::Maroon);
        // After the verdict the focus stays in the to box when the pupil types into it.
        Type(task, QStringLiteral("12"));
        // Before a verdict the second digit passes the focus on to Button1, as
        // typingTwoDigitsLeavesTheFocusOnOk shows. Once the button is disabled it cannot take the
        // focus.
        QCOMPARE(FocusOf(task), task->Controls().Edit2);
    }

    // Each row pairs one case of empty input with a different way of closing the box, not every
    // case with every way. A single failing row can therefore point to either of the two.
    void emptyInputOpensTheErrorBoxAndChangesNothing_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("way");
        QTest::addRow("both empty, OK") << ""
                                        << "" << int(BoxCloser::Way::OkButton);
        QTest::addRow("to empty, Enter") << "1"
                                         << "" << int(BoxCloser::Way::EnterKey);
        QTest::addRow("from empty, Escape") << ""
                                            << "2" << int(BoxCloser::Way::EscapeKey);
        QTest::addRow("from empty, close box") << ""
                                               << "3" << int(BoxCloser::Way::CloseBox);
        QTest::addRow("to empty, Cancel") << "3"
                                          << "" << int(BoxCloser::Way::CancelButton);
    }

    void emptyInputOpensTheErrorBoxAndChangesNothing() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, way);
        TZadForm* task = Run->OpenTask(1);
        // Gives every value a state that differs from a fresh start: the counter goes from 7 to 6,
        // the log has one line and the message line is not empty. Without this move, a box that
        // reset the task would go unnoticed.
        Type(task, command(1, 1)); // "ОШИБКА" on the line, one move in the log
        // Made after the first command, so that it counts only what the box and its closing set
        // off.
        ActivationCounter count;
        BoxCloser box(static_cast<BoxCloser::Way>(way));
        PressOk(task, from, to);

        QVERIFY(box.Seen);
        QCOMPARE(box.Title, QStringLiteral("Error"));
        QCOMPARE(box.Text, QStringLiteral("Пожалуйста, введите числа"));
        QCOMPARE(box.Icon, QMessageBox::Critical);
        QCOMPARE(box.Buttons, (QStringList{"Cancel", "OK"}));
        QCOMPARE(task->Controls().Label7->text(), QStringLiteral("ОШИБКА"));
        QCOMPARE(task->Controls().ListBox1->count(), 1);
        QCOMPARE(task->Controls().Label13->text(), QStringLiteral("6"));
        QCOMPARE(task->Controls().Label4->text(), QStringLiteral("8"));
        QCOMPARE(task->Controls().Edit1->text(), from);
        QCOMPARE(task->Controls().Edit2->text(), to);
        QCOMPARE(FocusOf(task), task->Controls().Edit1);
        QCOMPARE(count[task], 0);
    }

    // The last column is the text that the box must quote. With two bad texts it is the one from
    // the first box, and three blanks are a bad number rather than empty input, so they are quoted
    // as they stand.
    void aTextThatIsNoNumberOpensTheNumberBox_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("named");
        QTest::addRow("a letter") << "a"
                                  << "2"
                                  << "a";
        QTest::addRow("a word") << "1"
                                << "два"
                                << "два";
        QTest::addRow("both bad") << "x"
                                  << "y"
                                  << "x";
        QTest::addRow("blanks") << "   "
                                << "2"
                                << "   ";
        // Texts too long for the box's screen: message_box_test.
    }

    void aTextThatIsNoNumberOpensTheNumberBox() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, named);
        TZadForm* task = Run->OpenTask(3);
        // A good pour that is logged, takes the counter to 3 and leaves the message line empty.
        // The checks at the end expect just these values, which shows that the refused input was
        // neither counted nor logged.
        Type(task, command(1, 2));
        EnterTexts(task, from, to);
        QCOMPARE(task->Controls().Edit1->text(), from); // no length limit
        // The focus must come back to the button that was pressed. This differs from the box for
        // empty input, which sends the focus to Edit1.
        task->Controls().Button1->setFocus();
        BoxCloser box;
        QTest::keyClick(task->Controls().Button1, Qt::Key_Return);

        QVERIFY(box.Seen);
        QCOMPARE(box.Title, ApplicationTitle);
        QCOMPARE(box.Text, QStringLiteral("'%1' is not a valid integer value.").arg(named));
        QCOMPARE(box.Icon, QMessageBox::Critical);
        QCOMPARE(box.Buttons, QStringList{"OK"});
        QVERIFY(box.ApplicationModal);
        QVERIFY2(box.Centred, qPrintable(box.Placement));
        QCOMPARE(FocusOf(task), task->Controls().Button1);
        QCOMPARE(task->Controls().ListBox1->count(), 1);
        QCOMPARE(task->Controls().Label13->text(), QStringLiteral("3"));
        QCOMPARE(task->Controls().Label7->text(), QString());
        QCOMPARE(task->Controls().Edit1->text(), from);
        QCOMPARE(task->Controls().Edit2->text(), to);
    }

    void aBoxClosedWhileTheProgramRunsLeavesItsTaskOpen_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("title");
        const QString none;
        // Two commands in one string, "12\n23\n", which leave 3, 5, 2 in the vessels. The pour 3
        // to 1 entered later then completes the solution and brings the verdict.
        const QString solvedButOne = command(1, 2) + command(2, 3);
        QTest::addRow("empty input") << none << none << none << QStringLiteral("Error");
        QTest::addRow("no number")
            << none << QStringLiteral("a") << QStringLiteral("2") << ApplicationTitle;
        QTest::addRow("a verdict") << solvedButOne << QStringLiteral("3") << QStringLiteral("1")
                                   << QStringLiteral("Information");
    }

    // Only the running event loop shows it: a closed box must not count as the program's last
    // window, else the toolkit quits by closing the task window on its own.
    void aBoxClosedWhileTheProgramRunsLeavesItsTaskOpen() {
        QFETCH(QString, before);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, title);
        TZadForm* task = Run->OpenTask(2);
        ActivationCounter count;
        QString boxTitle;
        bool taskOpen = false;
        bool listHidden = false;
        bool settled = false;
        // The timer fires only once exec is running, so the whole play happens inside the real
        // event loop. Results go into locals and are compared after exec: a failed check in here
        // would leave the lambda early, skip the close at its end and keep the loop running.
        QTimer::singleShot(0, task, [&] {
            Type(task, before);
            BoxCloser box;
            PressOk(task, from, to);
            boxTitle = box.Title;
            // Whatever the closed box left to the platform to report runs now.
            settled = SettleWindowSystem();
            taskOpen = task->isVisible();
            listHidden = !Form2->isVisible();
            // Ends the loop, so it has to come last: the visibility of both windows is read before
            // the closing can change it.
            Form2->close();
        });
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(boxTitle, title);
        QVERIFY(settled);
        QVERIFY(taskOpen);
        QVERIFY(listHidden);
        QCOMPARE(count[task], 0);
        QCOMPARE(count[Form2], 0);
    }

    // A number outside the three vessels is refused before it counts: the counter stays at 7, the
    // log stays empty and both texts remain for correction. The good pour afterwards is logged as
    // number 1, which confirms that the refused one took no number.
    void aFourthVesselIsRefusedOnTheLine() {
        TZadForm* task = Run->OpenTask(1);
        Type(task, command(4, 1));
        QCOMPARE(task->Controls().Label7->text(), QStringLiteral("ИМЕЕТСЯ ТОЛЬКО ТРИ СОСУДА"));
        QCOMPARE(task->Controls().ListBox1->count(), 0);
        QCOMPARE(task->Controls().Label13->text(), QStringLiteral("7"));
        QCOMPARE(task->Controls().Edit1->text(), QStringLiteral("4"));
        QCOMPARE(task->Controls().Edit2->text(), QStringLiteral("1"));
        QCOMPARE(FocusOf(task), task->Controls().Edit1);
        QCOMPARE(task->Controls().Edit1->selectedText(), QStringLiteral("4"));
        // One keystroke replaces the selected text.
        Type(task, command(1, 2));
        QCOMPARE(LogLines(task), QStringList{"1).   1 - 2"});
        QCOMPARE(task->Controls().Label7->text(), QString());
    }

    // Unlike a refused vessel number, these mistakes use up moves and clear the boxes. The order
    // matters with vessels of 8, 5 and 3 units: 2 to 3 must come while vessel 2 is still empty,
    // and 1 to 2 must first fill it, giving 3, 5, 0, before the same pour can fail because it is
    // full. All four commands are in the log.
    void theWrongCommandsAreCountedAndLogged() {
        TZadForm* task = Run->OpenTask(1);
        Type(task, command(2, 2));
        QCOMPARE(task->Controls().Label7->text(), QStringLiteral("ОШИБКА"));
        QCOMPARE(LogLines(task), QStringList{"1).   2 - 2"});
        QCOMPARE(task->Controls().Edit1->text(), QString());
        QCOMPARE(task->Controls().Edit2->text(), QString());
        QCOMPARE(task->Controls().Label13->text(), QStringLiteral("6"));
        Type(task, command(2, 3));
        QCOMPARE(task->Controls().Label7->text(), QStringLiteral("НЕТ ВОДЫ"));
        Type(task, command(1, 2));
        QCOMPARE(task->Controls().Label7->text(), QString());
        Type(task, command(1, 2));
        QCOMPARE(task->Controls().Label7->text(), QStringLiteral("ПЕРЕЛИВ"));
        QCOMPARE(task->Controls().ListBox1->count(), 4);
        QCOMPARE(task->Controls().Label5->text(), QStringLiteral("5"));
        verifyPicture(task);
    }

    // The strings have no line break, so the digits move the focus but press nothing, and the log
    // stays empty until Space is used on the button.
    void typingTwoDigitsLeavesTheFocusOnOk() {
        TZadForm* task = Run->OpenTask(2);
        Type(task, QStringLiteral("1"));
        QCOMPARE(FocusOf(task), task->Controls().Edit2);
        Type(task, QStringLiteral("2"));
        QCOMPARE(task->Controls().Edit1->text(), QStringLiteral("1"));
        QCOMPARE(task->Controls().Edit2->text(), QStringLiteral("2"));
        QCOMPARE(FocusOf(task), task->Controls().Button1);
        // Setting a box to the text it has is no change and moves nothing.
        task->Controls().Edit1->setText(QStringLiteral("1"));
        QCOMPARE(FocusOf(task), task->Controls().Button1);
        // Enter in an input box presses nothing.
        task->Controls().Edit2->setFocus();
        QTest::keyClick(task->Controls().Edit2, Qt::Key_Return);
        QCOMPARE(task->Controls().ListBox1->count(), 0);
        // Space on OK presses it.
        task->Controls().Button1->setFocus();
        QTest::keyClick(task->Controls().Button1, Qt::Key_Space);
        QCOMPARE(task->Controls().ListBox1->count(), 1);
    }

    // The budget of task 2 is 3, and each pour of vessel 1 into itself takes one off: 2, 1, then
    // 0, where both labels disappear.
    void theCounterHidesForGoodAtZero() {
        TZadForm* task = Run->OpenTask(2);
        Type(task, command(1, 1));
        Type(task, command(1, 1));
        QVERIFY(task->Controls().Label13->isVisible());
        QCOMPARE(task->Controls().Label13->text(), QStringLiteral("1"));
        Type(task, command(1, 1));
        QVERIFY(!task->Controls().Label12->isVisible());
        QVERIFY(!task->Controls().Label13->isVisible());
        Type(task, command(1, 1));
        // The number goes on falling while it is hidden, so the text can still be read here
        // although the pupil does not see it.
        QCOMPARE(task->Controls().Label13->text(), QStringLiteral("-1"));
        QCOMPARE(task->Controls().ListBox1->count(), 4);

        QTest::mouseClick(task->Controls().Button2, Qt::LeftButton);
        // The list still has the task selected that OpenTask chose, so its button opens the same
        // window again. The text is back at 3 while both labels stay hidden: a new start resets
        // the value, not the visibility.
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);
        QCOMPARE(task->Controls().Label13->text(), QStringLiteral("3"));
        QVERIFY(!task->Controls().Label12->isVisible());
        QVERIFY(!task->Controls().Label13->isVisible());
    }

    // The two moves take everything away from its starting value first. 1 to 3 leaves 6, 0, 4 in
    // the vessels, and 3 to 3 puts an error on the line and a second entry in the log. Each check
    // after the reopening can then fail if its part was not reset.
    void reopeningATaskStartsItAfreshAndKeepsTheTypedTexts() {
        TZadForm* task = Run->OpenTask(6);
        Type(task, command(1, 3));
        Type(task, command(3, 3));
        // Neither text would be accepted as a move, so finding both again shows that reopening
        // keeps what was typed without judging it.
        EnterTexts(task, QStringLiteral("7"), QStringLiteral("x"));
        QTest::mouseClick(task->Controls().Button2, Qt::LeftButton);
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);

        QVERIFY(task->isVisible());
        QCOMPARE(task->State().MoveCount, 0);
        QCOMPARE(task->Controls().ListBox1->count(), 0);
        QCOMPARE(task->Controls().Label7->text(), QString());
        QCOMPARE(task->Controls().Label13->text(), QStringLiteral("8"));
        QCOMPARE(task->Controls().Label4->text(), QStringLiteral("10"));
        QCOMPARE(task->Controls().Label6->text(), QStringLiteral("0"));
        QCOMPARE(task->Controls().Edit1->text(), QStringLiteral("7"));
        QCOMPARE(task->Controls().Edit2->text(), QStringLiteral("x"));
        QCOMPARE(task->Controls().Edit1->selectedText(), QStringLiteral("7"));
        verifyPicture(task);
    }

    // Reopening after a verdict gives back a full vessel 1, an empty log and an empty line, but OK
    // stays disabled and the grade stays at 5. The window looks new while no further move can be
    // made in it.
    void aTaskWithAVerdictCannotBePlayedAgain() {
        TZadForm* task = Run->OpenTask(2);
        Type(task, command(1, 2));
        Type(task, command(2, 3));
        BoxCloser box;
        Type(task, command(3, 1));
        QVERIFY(box.Seen);
        QTest::mouseClick(task->Controls().Button2, Qt::LeftButton);
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);

        QVERIFY(!task->Controls().Button1->isEnabled());
        QCOMPARE(task->Controls().ListBox1->count(), 0);
        QCOMPARE(task->Controls().Label7->text(), QString());
        QCOMPARE(task->Controls().Label4->text(), QStringLiteral("10"));
        QCOMPARE(Form2->Panel2->text(), QStringLiteral("5"));
        verifyPicture(task);
    }

    // Task 3 has the tallest vessel, 12 units, and the pours take it down to 1. Its liquid top
    // moves from 56 to 232, so a shape still 193 high would reach far below row 248 unless it were
    // cut or covered. The two pours into a full vessel must leave the picture as it is.
    void noLiquidShowsBelowTheBaseLineInTaskThree() {
        TZadForm* task = Run->OpenTask(3);
        Type(task, command(1, 2)); // 4, 8, 0
        verifyPicture(task);
        Type(task, command(1, 3)); // 1, 8, 3
        QCOMPARE(task->Controls().Label4->text(), QStringLiteral("1"));
        verifyPicture(task);
        Type(task, command(1, 2)); // vessel 2 full
        Type(task, command(3, 1)); // 4, 8, 0
        Type(task, command(2, 3)); // 4, 5, 3
        Type(task, command(1, 3)); // full: counted, nothing moves
        verifyPicture(task);
    }

private:
    // Set from init until cleanup and null otherwise, so only code that runs within a test may use
    // it.
    std::unique_ptr<ProgramRun> Run;
};

PLUHAR_TEST_MAIN(ZadTest)
#include "zad_test.moc"
