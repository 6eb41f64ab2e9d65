// SPDX-License-Identifier: MIT
// Input given while the program is busy and taken after an earlier input has hidden the window
// it was aimed at: clicks and keys on the list queued behind the one that opens a task. On an X
// server they come through the X server while the test holds the event loop; elsewhere they are
// handed to the list's window in the turns of the event loop after the first, as a platform
// queues them.
#include "harness.h"
#include "program.h"
#include "unit2.h"
#include "zadunit.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <variant>
#include <vector>

using namespace pluhar;
using namespace pluhar::harness;

namespace {

// A key as the toolkit names it and as xdotool does.
struct Key {
    Qt::Key Code;
    Qt::KeyboardModifiers Modifiers;
    const char* XName;
};
const Key Enter{Qt::Key_Return, Qt::NoModifier, "Return"};
const Key Down{Qt::Key_Down, Qt::NoModifier, "Down"};
const Key BackTab{Qt::Key_Backtab, Qt::ShiftModifier, "shift+Tab"};

// One input of the pupil's: a left click on a control, or a key.
using Input = std::variant<QWidget*, Key>;

// The task windows on the screen.
int tasksShown() {
    int shown = 0;
    for (int number = 1; number <= TaskCount; ++number) {
        shown += ZadWindow(number)->isVisible() ? 1 : 0;
    }
    return shown;
}

// The inputs through the X server while the event loop stands: xdotool runs to its end before
// the test returns to the event loop, so the program takes them all only afterwards.
bool giveThroughXServer(const std::vector<Input>& inputs) {
    QStringList arguments;
    for (const Input& input : inputs) {
        if (const auto* control = std::get_if<QWidget*>(&input)) {
            const QPoint at = (*control)->mapToGlobal((*control)->rect().center());
            if (!TopmostAt((*control)->window(), at)) {
                return false;
            }
            arguments << QStringLiteral("mousemove") << QString::number(at.x())
                      << QString::number(at.y()) << QStringLiteral("click") << QStringLiteral("1");
        } else {
            arguments << QStringLiteral("key") << QString::fromLatin1(std::get<Key>(input).XName);
        }
    }
    return RunXTool(QStringLiteral("xdotool"), arguments).has_value();
}

// The inputs given to the list's window one turn of the event loop after another, each through
// the window system's delivery, as a platform's queue hands them over.
void queue(const std::vector<Input>& inputs) {
    QWindow* window = Form2->windowHandle();
    for (const Input& input : inputs) {
        QTimer::singleShot(0, window, [window, input] {
            if (auto* const* control = std::get_if<QWidget*>(&input)) {
                QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                                  (*control)->mapTo(Form2, (*control)->rect().center()));
            } else {
                const Key& key = std::get<Key>(input);
                QTest::keyClick(window, key.Code, key.Modifiers);
            }
        });
    }
}

bool onX() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// How the pupil goes on while the program is busy: clicks, or keys on "Выбор".
enum class Hands { Clicks, Keys };

} // namespace

Q_DECLARE_METATYPE(Hands)

class QueuedInputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (onX()) {
            QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
                     "xdotool is needed");
        }
        Run = std::make_unique<ProgramRun>();
        Run->EndSplash();
    }

    void cleanupTestCase() { Run.reset(); }

    void onlyTheFirstTaskOpens_data() {
        QTest::addColumn<Hands>("hands");
        QTest::addRow("clicks") << Hands::Clicks;
        QTest::addRow("keys") << Hands::Keys;
    }

    // "Выбор", another option button and "Выбор" again, given while the program is busy: the
    // first opens the checked task and hides the list; the other two reach the list hidden and
    // do nothing, so that one task window stands and the option chosen stays.
    void onlyTheFirstTaskOpens() {
        QFETCH(Hands, hands);
        for (int number = 1; number <= TaskCount; ++number) {
            if (ZadWindow(number)->isVisible()) {
                ZadWindow(number)->Button2Click();
            }
        }
        QVERIFY(Form2->isVisible());
        Form2->RadioButton1->setChecked(true);
        QVERIFY(ReadyForInput(Form2));
        Form2->Button1->setFocus(Qt::OtherFocusReason);
        AWAIT_VERIFY(Form2->Button1->hasFocus());
        QVERIFY(SettleWindowManager());
        // By the keys: Enter on "Выбор", Down to the next option button, back over the first
        // statement to "Выбор", and Enter.
        const std::vector<Input> inputs =
            hands == Hands::Clicks
                ? std::vector<Input>{Form2->Button1, Form2->RadioButton3, Form2->Button1}
                : std::vector<Input>{Enter, Down, BackTab, BackTab, Enter};
        if (onX()) {
            QVERIFY(Await([&] {
                return TopmostAt(Form2, Form2->Button1->mapToGlobal(QPoint(4, 4))) &&
                       TopmostAt(Form2, Form2->RadioButton3->mapToGlobal(QPoint(4, 4)));
            }));
            QVERIFY(giveThroughXServer(inputs));
        } else {
            queue(inputs);
        }
        QVERIFY(SettleWindowManager());
        QCOMPARE(tasksShown(), 1);
        QVERIFY(ZadWindow(1)->isVisible());
        QVERIFY(!Form2->isVisible());
        QVERIFY(Form2->RadioButton1->isChecked());
    }

private:
    std::unique_ptr<ProgramRun> Run;
};

PLUHAR_TEST_MAIN(QueuedInputTest)
#include "queued_input_test.moc"
