// SPDX-License-Identifier: MIT
// What a screen reader finds in the windows: named input boxes, vessels that tell their amounts,
// the log, the message line, the counter and the grades.
#include "harness.h"
#include "look.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
    void initTestCase() { SetUpApplication(); }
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
        QCOMPARE(from->Object, task->Edit1);
        QCOMPARE(to->Object, task->Edit2);
        QVERIFY(!from->Description.isEmpty());
        QVERIFY(find(nodes, QStringLiteral("OK")));
        QCOMPARE(find(nodes, QStringLiteral("Назад"))->Object, task->Button2);
        QVERIFY(find(nodes, QStringLiteral("Условие задачи")));
    }

    void theVesselsTellTheirAmountsAfterEachPour() {
        TZadForm* task = Run->OpenTask(1);
        QList<Node> nodes = tree(task);
        QCOMPARE(find(nodes, QStringLiteral("Сосуд 1: вмещает 8 л, налито 8 л"))->Object,
                 task->Shape1);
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
        QCOMPARE(log->Object, task->ListBox1);
        QVERIFY(find(nodes, QStringLiteral("1).   2 - 2")));
        const Node* line = find(nodes, QStringLiteral("ОШИБКА"));
        QVERIFY(line);
        QCOMPARE(line->Description, QStringLiteral("Сообщение"));
        const Node* counter = find(nodes, QStringLiteral("6"));
        QVERIFY(counter);
        QCOMPARE(counter->Object, task->Label13);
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

private:
    std::unique_ptr<ProgramRun> Run;
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
