// SPDX-License-Identifier: MIT
// What a screen reader finds in the windows: frames, named input boxes, vessels that tell their
// amounts, the log, the message line, the counter, the grades, what a press of OK announces and
// statements that can be read line by line.
#include "harness.h"
#include "look.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

using namespace pluhar;
using namespace pluhar::harness;

namespace {

struct Node {
    QAccessible::Role Role;
    QString Name;
    QString Description;
    QObject* Object;
};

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

const Node* find(const QList<Node>& nodes, const QString& name,
                 std::optional<QAccessible::Role> role = std::nullopt) {
    for (const Node& node : nodes) {
        if (node.Name == name && (!role || node.Role == *role)) {
            return &node;
        }
    }
    return nullptr;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        Run = std::make_unique<ProgramRun>();
        Run->EndSplash();
    }
    void cleanup() { Run.reset(); }

    void theInputBoxesTakeTheirLabels() {
        TZadForm* task = Run->OpenTask(1);
        const QList<Node> nodes = tree(task);
        const Node* from = find(nodes, QStringLiteral("Откуда"), QAccessible::EditableText);
        const Node* to = find(nodes, QStringLiteral("Куда"), QAccessible::EditableText);
        QVERIFY(from && to);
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

        Type(task, QStringLiteral("12\n"));
        nodes = tree(task);
        QVERIFY(find(nodes, QStringLiteral("Сосуд 1: вмещает 8 л, налито 3 л")));
        QVERIFY(find(nodes, QStringLiteral("Сосуд 2: вмещает 5 л, налито 5 л")));
        QVERIFY(find(nodes, QStringLiteral("Сосуд 3: вмещает 3 л, налито 0 л")));
    }

    void theLogLineAndCounterSpeakTheirTexts() {
        TZadForm* task = Run->OpenTask(1);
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
        QCOMPARE(counter->Object, task->Controls().Label13);
        QCOMPARE(counter->Description, QStringLiteral("Осталось ходов:"));
    }

    void theGradeBoxesSpeakTheirGrades() {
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
        QCOMPARE(Form2->Panel6->text(), QStringLiteral("-"));
        QCOMPARE(QAccessible::queryAccessibleInterface(Form2->Panel6)->text(QAccessible::Name),
                 QStringLiteral("не решена"));
        QCOMPARE(QAccessible::queryAccessibleInterface(Form2->Panel1)->text(QAccessible::Name),
                 QStringLiteral("5"));
    }

    // The focus events themselves reach only a reader's bridge: the test over the bus sees them.
    void aPressIsAnnouncedAtTheFromBox() {
        TZadForm* task = Run->OpenTask(2);
        task->activateWindow(); // so that leaving the box is a real loss of focus
        QVERIFY(QTest::qWaitForWindowActive(task, WaitBound));
        const QString own = task->Controls().Edit1->accessibleDescription();
        Type(task, QStringLiteral("12\n"));
        QCOMPARE(FocusOf(task), task->Controls().Edit1);
        QCOMPARE(task->Controls().Edit1->accessibleDescription(),
                 QStringLiteral("Ход 1: из 1 в 2. Сосуд 1: 3 литра, сосуд 2: 7 литров, сосуд 3: 0 "
                                "литров. Осталось ходов: 2."));
        // What the window shows is what it showed before the announcements came.
        QCOMPARE(task->Controls().Label4->text(), QStringLiteral("3"));
        QCOMPARE(task->Controls().ListBox1->count(), 1);

        // Leaving the box gives it its own description back.
        Type(task, QStringLiteral("2"));
        QCOMPARE(FocusOf(task), task->Controls().Edit2);
        QCOMPARE(task->Controls().Edit1->accessibleDescription(), own);
    }

    void aPressNotCountedTellsItsMessage() {
        TZadForm* task = Run->OpenTask(1);
        Type(task, QStringLiteral("41\n"));
        QCOMPARE(FocusOf(task), task->Controls().Edit1);
        QCOMPARE(task->Controls().Edit1->accessibleDescription(),
                 QStringLiteral("Сообщение: ИМЕЕТСЯ ТОЛЬКО ТРИ СОСУДА. Ход не засчитан."));
    }

    void anEmptyPressAnnouncesNothingBeyondItsBox() {
        TZadForm* task = Run->OpenTask(1);
        const QString own = task->Controls().Edit1->accessibleDescription();
        BoxCloser closer;
        task->Controls().Button1->setFocus(Qt::TabFocusReason);
        Type(task, QStringLiteral("\n"));
        QVERIFY(closer.Seen);
        QCOMPARE(FocusOf(task), task->Controls().Edit1);
        QCOMPARE(task->Controls().Edit1->accessibleDescription(), own);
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
        const QImage withCaret = memo->grab().toImage();
        memo->setTextInteractionFlags(Qt::TextSelectableByMouse);
        const QImage without = memo->grab().toImage();
        memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        QCOMPARE(withCaret, without);

        // With the focus the arrows walk the statement line by line and change nothing.
        const QString statement = memo->toPlainText();
        memo->setFocus(Qt::TabFocusReason);
        QCOMPARE(memo->textCursor().blockNumber(), 0);
        QTest::keyClick(memo, Qt::Key_Down);
        QCOMPARE(memo->textCursor().blockNumber(), 1);
        QTest::keyClick(memo, Qt::Key_A);
        QCOMPARE(memo->toPlainText(), statement);
    }

private:
    std::unique_ptr<ProgramRun> Run;
};

PLUHAR_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
