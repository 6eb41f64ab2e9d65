// SPDX-License-Identifier: MIT
// What a screen reader finds in the windows: frames, named input boxes, vessels that tell their
// amounts, the log, the message line, the counter, the grades, what is announced as a task opens,
// after a press of OK and back in the list, and statements that can be read line by line.
#include "announcement.h"
#include "harness.h"
#include "look.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <optional>

using namespace pluhar;
using namespace pluhar::harness;

namespace {

// A snapshot of one accessible element. The texts do not follow later changes, so the tree must be
// collected again after a press. Object is borrowed and serves to tell which control the element
// belongs to.
struct Node {
    QAccessible::Role Role;
    QString Name;
    QString Description;
    QObject* Object;
};

// Adds a node before its children, depth first, so the list keeps the order of the tree. A null or
// invalid node ends its branch and adds nothing.
void collect(QAccessibleInterface* node, QList<Node>& into) {
    if (!node || !node->isValid()) {
        return;
    }
    into.append({node->role(), node->text(QAccessible::Name), node->text(QAccessible::Description),
                 node->object()});
    for (int child = 0; child < node->childCount(); ++child) {
        collect(node->child(child), into);
    }
}

QList<Node> tree(QWidget* window) {
    QList<Node> nodes;
    collect(QAccessible::queryAccessibleInterface(window), nodes);
    return nodes;
}

// Returns the first match in tree order, or null when there is none. The pointer leads into the
// given list, so it is good only while that list lives unchanged. A role narrows the search where
// a name alone could fit more than one element.
const Node* find(const QList<Node>& nodes, const QString& name,
                 std::optional<QAccessible::Role> role = std::nullopt) {
    for (const Node& node : nodes) {
        if (node.Name == name && (!role || node.Role == *role)) {
            return &node;
        }
    }
    return nullptr;
}

// What a reader's bridge is handed, in order: the notifications that appear (a reader speaks
// each as it appears) and the controls the focus moves to.
class ReaderLog : public QObject {
public:
    struct Told {
        bool Notification; // else a move of the focus
        QString Text;      // the notification's text, or the focused control's name
    };

    // Listening starts with construction, so a reader has to exist before the window or press
    // whose news it should catch.
    ReaderLog() {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            // The new focus is null when no widget of the program has it, and such a change is not
            // recorded.
            if (now) {
                Seen.append({false, now->objectName()});
            }
        });
    }

    QStringList Notifications() const {
        QStringList texts;
        for (const Told& told : Seen) {
            if (told.Notification) {
                texts << told.Text;
            }
        }
        return texts;
    }
    // Waits, ten seconds at most, until `count` notifications have come.
    bool AwaitNotifications(qsizetype count) const {
        // More notifications than asked for also end the wait, so tests that want an exact number
        // compare the list or its size afterwards.
        return Await([&] { return Notifications().size() >= count; });
    }
    // Whether the focus moved after the last notification: its move would cut the news short.
    bool FocusMovedAfterTheNews() const {
        // A focus move followed by the news gives false, the news followed by a focus move gives
        // true; with no news at all the answer is false.
        bool news = false;
        for (const Told& told : Seen) {
            if (told.Notification) {
                news = true;
            } else if (news) {
                return true;
            }
        }
        return false;
    }
    void Clear() { Seen.clear(); }

protected:
    // Installed on the application, this sees the events of its widgets before they do. It records
    // a notification at the moment it is shown, reading its text from the accessible name.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // QWindow objects receive Show events too; the widget check leaves them out.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(watched);
            if (node && node->role() == QAccessible::Notification) {
                Seen.append({true, node->text(QAccessible::Name)});
            }
        }
        // False lets the event go on to its receiver; true would swallow it, and the watched
        // widgets would no longer work as they do in the program.
        return false;
    }

private:
    QList<Told> Seen;
};

QString words(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        Run = std::make_unique<ProgramRun>();
        Run->EndSplash();
    }
    // Released here and not by the assignment in init, which would build the new run while the old
    // one still existed.
    void cleanup() { Run.reset(); }

    void theInputBoxesTakeTheirLabels() {
        TZadForm* task = Run->OpenTask(1);
        const QList<Node> nodes = tree(task);
        const Node* from = find(nodes, QStringLiteral("Откуда"), QAccessible::EditableText);
        const Node* to = find(nodes, QStringLiteral("Куда"), QAccessible::EditableText);
        // Checked before the pointers are used, since a missing name gives null.
        QVERIFY(from && to);
        // Comparing the objects shows that the name sits on the input box itself and not merely on
        // some element nearby.
        QCOMPARE(from->Object, task->Controls().Edit1);
        QCOMPARE(to->Object, task->Controls().Edit2);
        QVERIFY(!from->Description.isEmpty());
        QVERIFY(find(nodes, QStringLiteral("OK")));
        QCOMPARE(find(nodes, QStringLiteral("Назад"))->Object, task->Controls().Button2);
        QVERIFY(find(nodes, QStringLiteral("Условие задачи")));
    }

    void theVesselsTellTheirAmountsAfterEachPour() {
        TZadForm* task = Run->OpenTask(1);
        QList<Node> nodes = tree(task);
        QCOMPARE(find(nodes, QStringLiteral("Сосуд 1: вмещает 8 л, налито 8 л"))->Object,
                 task->Controls().Shape1);
        QVERIFY(find(nodes, QStringLiteral("Сосуд 2: вмещает 5 л, налито 0 л")));
        QVERIFY(find(nodes, QStringLiteral("Сосуд 3: вмещает 3 л, налито 0 л")));

        // The digits fill the two boxes and the line end presses OK. Vessel 2 takes 5 of the 8
        // litres, so 3 stay in vessel 1.
        Type(task, QStringLiteral("12\n"));
        // The earlier list still holds the old amounts, so the tree is read again.
        nodes = tree(task);
        QVERIFY(find(nodes, QStringLiteral("Сосуд 1: вмещает 8 л, налито 3 л")));
        QVERIFY(find(nodes, QStringLiteral("Сосуд 2: вмещает 5 л, налито 5 л")));
        QVERIFY(find(nodes, QStringLiteral("Сосуд 3: вмещает 3 л, налито 0 л")));
    }

    void theLogLineAndCounterSpeakTheirTexts() {
        TZadForm* task = Run->OpenTask(1);
        // Pouring 2 into itself moves nothing but counts: the log gets its first line and the
        // counter falls from 7 to 6.
        Type(task, QStringLiteral("22\n"));
        const QList<Node> nodes = tree(task);
        const Node* log = find(nodes, QStringLiteral("Результат переливания"), QAccessible::List);
        QVERIFY(log);
        QCOMPARE(log->Object, task->Controls().ListBox1);
        QVERIFY(find(nodes, QStringLiteral("1).   2 - 2")));
        const Node* line = find(nodes, QStringLiteral("ОШИБКА"));
        QVERIFY(line);
        QCOMPARE(line->Description, QStringLiteral("Сообщение"));
        const Node* counter = find(nodes, QStringLiteral("6"));
        QVERIFY(counter);
        // A bare "6" could belong to something else in the window, so the object is compared too.
        // The description carries the caption that gives the number its meaning.
        QCOMPARE(counter->Object, task->Controls().Label13);
        QCOMPARE(counter->Description, QStringLiteral("Осталось ходов:"));
    }

    void theGradeBoxesSpeakTheirGrades() {
        // Sets the grade directly in the list window, so no task has to be played.
        Form2->SetGrade(3, QStringLiteral("4"));
        const QList<Node> nodes = tree(Form2);
        const Node* grade = find(nodes, QStringLiteral("4"));
        QVERIFY(grade);
        QCOMPARE(grade->Object, Form2->Panel3);
        QCOMPARE(grade->Description, QStringLiteral("Оценка за задачу 3"));
        QVERIFY(find(nodes, QStringLiteral("Условие задачи 6")));
        QVERIFY(find(nodes, QStringLiteral("Задача №6")));
    }

    void theTitleScreenDescribesItsPictures() {
        // The pictures are looked up by what they show, since the accessible name is all a reader
        // can tell of them.
        const QList<Node> nodes = tree(Form3);
        QCOMPARE(find(nodes, QStringLiteral("Опрокинутый стакан и пролитое молоко"))->Object,
                 Form3->Image2);
        QVERIFY(
            find(nodes, QStringLiteral("Две мензурки: из малой жидкость переливают в большую")));
    }

    void everyWindowIsAFrame() {
        for (Form* form : AllForms()) {
            QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form);
            QVERIFY(window);
            // Both the role and the name matter here: the name must be the same title that the
            // window shows.
            QCOMPARE(window->role(), QAccessible::Window);
            QCOMPARE(window->text(QAccessible::Name), form->windowTitle());
        }
        // The controls keep their own roles.
        QCOMPARE(QAccessible::queryAccessibleInterface(Form2->Button1)->role(),
                 QAccessible::PushButton);
    }

    void gradeBoxesReadNoGradeAndAFailureInWords() {
        for (QLabel* box : Form2->GradeBoxes()) {
            QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name),
                     QStringLiteral("нет оценки"));
        }
        Form2->SetGrade(6, QStringLiteral("-"));
        Form2->SetGrade(1, QStringLiteral("5"));
        // The screen keeps the dash while the reader hears words for it; a number such as "5" is
        // read as it stands.
        QCOMPARE(Form2->Panel6->text(), QStringLiteral("-"));
        QCOMPARE(QAccessible::queryAccessibleInterface(Form2->Panel6)->text(QAccessible::Name),
                 QStringLiteral("не решена"));
        QCOMPARE(QAccessible::queryAccessibleInterface(Form2->Panel1)->text(QAccessible::Name),
                 QStringLiteral("5"));
    }

    void openingATaskTellsItsEssentialsOnceItIsActive() {
        ReaderLog reader;
        TZadForm* task = Run->OpenTask(2);
        QVERIFY(reader.AwaitNotifications(1));
        const QString told = reader.Notifications().constFirst();
        QVERIFY2(told.startsWith(QStringLiteral("Задача 2. Осталось ходов: 3. Сосуд 1 вмещает 10 "
                                                "литров, сосуд 2 — 7 литров, сосуд 3 — 2 литра. "
                                                "Сосуд 1: 10 литров, сосуд 2: 0 литров, сосуд 3: "
                                                "0 литров. ")),
                 qPrintable(told));
        QCOMPARE(told, words(OpeningAnnouncement(task->Session())));
        QVERIFY(task->isActiveWindow());
        QCOMPARE(FocusOf(task), task->Controls().Edit1);
        QVERIFY(!reader.FocusMovedAfterTheNews());
        // Nothing on the screen tells it: the notification has no place there.
        const auto* notice = task->findChild<QWidget*>(QStringLiteral("Announcement"));
        QVERIFY(notice);
        QVERIFY(notice->geometry().isEmpty());
        QCOMPARE(reader.Notifications().size(), 1);
    }

    // A reader speaks each notification as it comes: one a press, after the last move of the focus.
    void aPressIsToldOnceAfterTheFocusHasMoved() {
        struct Case {
            int Task;
            QString Keys;
            QString Told;
        };
        // In task 2 the pour leaves 10 - 7 = 3 litres and 2 of 3 moves. In task 1 vessel 4 does
        // not exist, so the news is just the message and the note that the move did not count.
        const QList<Case> cases{
            {2, QStringLiteral("12\n"),
             QStringLiteral("Ход 1: из 1 в 2. Сосуд 1: 3 литра, сосуд 2: 7 литров, сосуд 3: 0 "
                            "литров. Осталось ходов: 2.")},
            {1, QStringLiteral("41\n"),
             QStringLiteral("Сообщение: ИМЕЕТСЯ ТОЛЬКО ТРИ СОСУДА. Ход не засчитан.")},
        };
        for (const Case& press : cases) {
            ReaderLog reader;
            TZadForm* task = openAndHearTheTask(reader, press.Task);
            // Read before the press, to be compared with the description after it.
            const QString own = task->Controls().Edit1->accessibleDescription();
            Type(task, press.Keys);
            QVERIFY(reader.AwaitNotifications(1));
            QCOMPARE(reader.Notifications(), QStringList{press.Told});
            QCOMPARE(FocusOf(task), task->Controls().Edit1);
            QVERIFY(!reader.FocusMovedAfterTheNews());
            // The from box keeps its own description: the news is not said again with it.
            QCOMPARE(task->Controls().Edit1->accessibleDescription(), own);
            // What the window shows is what it showed before the announcements came.
            QCOMPARE(task->Controls().Label4->text(), press.Task == 2 ? "3" : "8");
            // Goes back to the list, so that the next case opens its task from there.
            QTest::mouseClick(task->Controls().Button2, Qt::LeftButton);
        }
    }

    void theVerdictIsToldOnceAfterItsBoxAndInTheListOnReturn() {
        ReaderLog reader;
        TZadForm* task = openAndHearTheTask(reader, 2);
        for (QRadioButton* radio : Form2->RadioButtons()) {
            QCOMPARE(radio->accessibleDescription(), QStringLiteral("нет оценки"));
        }
        Type(task, QStringLiteral("12\n23\n"));
        QVERIFY(reader.AwaitNotifications(2));
        reader.Clear();
        {
            BoxCloser closer;
            Type(task, QStringLiteral("31\n"));
            QVERIFY(closer.Seen);
        }
        QVERIFY(reader.AwaitNotifications(1));
        QCOMPARE(reader.Notifications(),
                 QStringList{QStringLiteral(
                     "Ход 3: из 3 в 1. Сообщение: Отлично! Сосуд 1: 5 литров, сосуд 2: 5 литров, "
                     "сосуд 3: 0 литров. Счётчик ходов скрыт. Оценка: 5. Задание окончено, "
                     "кнопка OK отключена.")});
        QVERIFY(!reader.FocusMovedAfterTheNews());
        QCOMPARE(Form2->RadioButton2->accessibleDescription(), QStringLiteral("оценка 5"));
        QCOMPARE(Form2->RadioButton1->accessibleDescription(), QStringLiteral("нет оценки"));

        // Back in the list the news is told once, and not again on the next return.
        reader.Clear();
        QTest::mouseClick(task->Controls().Button2, Qt::LeftButton);
        QVERIFY(reader.AwaitNotifications(1));
        QCOMPARE(reader.Notifications(), QStringList{QStringLiteral("Задача 2: оценка 5.")});
        QVERIFY(!reader.FocusMovedAfterTheNews());
        reader.Clear();
        task = Run->OpenTask(2);
        QVERIFY(reader.AwaitNotifications(1));
        QVERIFY2(reader.Notifications().constFirst().startsWith(
                     QStringLiteral("Задача 2. Оценка: 5. Задание окончено, кнопка OK отключена.")),
                 qPrintable(reader.Notifications().constFirst()));
        QTest::mouseClick(task->Controls().Button2, Qt::LeftButton);
        AWAIT_VERIFY(Form2->isActiveWindow());
        QVERIFY(SettleWindowSystem()); // whatever the return would tell, told
        QCOMPARE(reader.Notifications().size(), 1);
    }

    // The pupil comes back to the list and leaves it for a task again before it has come to
    // the front: the grade it had to tell went with it, and is not told on a later return.
    void newsOfAWindowLeftBeforeItWasActiveIsNotToldOnItsReturn() {
        ReaderLog reader;
        TZadForm* task = openAndHearTheTask(reader, 2);
        Type(task, QStringLiteral("12\n23\n"));
        QVERIFY(reader.AwaitNotifications(2));
        {
            BoxCloser closer;
            Type(task, QStringLiteral("31\n"));
            QVERIFY(closer.Seen);
        }
        QVERIFY(reader.AwaitNotifications(3));
        reader.Clear();
        // Back and away in one go: the list's activation handler gives it the grade to tell
        // once it is active, which it is not yet.
        task->Controls().Button2->click();
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form2->isActiveWindow());
        Form2->Button1->click();
        QVERIFY(task->isVisible());
        QVERIFY(!Form2->isVisible());
        QVERIFY(ReadyForInput(task));
        QVERIFY(SettleWindowSystem());
        QTest::mouseClick(task->Controls().Button2, Qt::LeftButton);
        AWAIT_VERIFY(Form2->isActiveWindow());
        QVERIFY(SettleWindowSystem()); // whatever the return would tell, told
        QVERIFY2(!reader.Notifications().contains(QStringLiteral("Задача 2: оценка 5.")),
                 qPrintable(reader.Notifications().join(QLatin1Char('|'))));
    }

    void aFailureIsToldInWordsOnTheOptionButton() {
        // The button spells out a dash as a failure and puts a word before a number, so neither is
        // heard as a bare sign.
        Form2->SetGrade(6, QStringLiteral("-"));
        QCOMPARE(Form2->RadioButton6->accessibleDescription(), QStringLiteral("не решена"));
        Form2->SetGrade(1, QStringLiteral("4"));
        QCOMPARE(Form2->RadioButton1->accessibleDescription(), QStringLiteral("оценка 4"));
    }

    void anEmptyPressAnnouncesNothingBeyondItsBox() {
        ReaderLog reader;
        TZadForm* task = openAndHearTheTask(reader, 1);
        BoxCloser closer;
        task->Controls().Button1->setFocus(Qt::TabFocusReason);
        Type(task, QStringLiteral("\n"));
        QVERIFY(closer.Seen);
        QCOMPARE(FocusOf(task), task->Controls().Edit1);
        AWAIT_VERIFY(task->isActiveWindow());
        QVERIFY(SettleWindowSystem()); // what an activation would tell, told
        QCOMPARE(reader.Notifications(), QStringList());
    }

    void readOnlyStatementsKeepAKeyboardCaret() {
        TZadForm* task = Run->OpenTask(3);
        for (QPlainTextEdit* memo : {task->Controls().Memo1, Form2->Memo1}) {
            QVERIFY(memo->isReadOnly());
            QVERIFY(memo->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        }
        QVERIFY(!Form2->Memo4->isReadOnly());
        QCOMPARE(Form2->Memo4->textInteractionFlags(), Qt::TextEditorInteraction);

        // Without the focus the box looks as a read-only box without a caret does.
        QPlainTextEdit* memo = task->Controls().Memo1;
        // Taken before the box gets the focus, once with the keyboard flag and once without; equal
        // pictures mean that the flag leaves no trace on the screen. The flag is then put back,
        // since the arrow keys below need it.
        const QImage withCaret = memo->grab().toImage();
        memo->setTextInteractionFlags(Qt::TextSelectableByMouse);
        const QImage without = memo->grab().toImage();
        memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        QCOMPARE(withCaret, without);

        // With the focus the arrows walk the statement line by line and change nothing.
        const QString statement = memo->toPlainText();
        memo->setFocus(Qt::TabFocusReason);
        // The caret starts in the first block, and one press of Down must bring it to the second,
        // so a reader can take the statement a line at a time.
        QCOMPARE(memo->textCursor().blockNumber(), 0);
        QTest::keyClick(memo, Qt::Key_Down);
        QCOMPARE(memo->textCursor().blockNumber(), 1);
        // A typed letter must leave the text as it was, since the keyboard caret does not make the
        // box editable.
        QTest::keyClick(memo, Qt::Key_A);
        QCOMPARE(memo->toPlainText(), statement);
    }

private:
    // Opens a task and waits until its opening has been told, so that the log starts afresh.
    TZadForm* openAndHearTheTask(ReaderLog& reader, int number) {
        TZadForm* task = Run->OpenTask(number);
        // QVERIFY returns without a value and so does not fit a function that returns a form. A
        // warning names the task instead, and the caller's own checks decide the result.
        if (!reader.AwaitNotifications(1)) {
            qWarning("task %d was opened without being told", number);
        }
        reader.Clear();
        return task;
    }

    // Owns the program for the length of one test; it is empty before init and after cleanup.
    std::unique_ptr<ProgramRun> Run;
};

// A Q_OBJECT class declared in a .cpp file needs its moc output included in that same file, after
// the class, which is why an include closes it.
PLUHAR_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
