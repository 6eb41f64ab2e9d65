// SPDX-License-Identifier: MIT
// What a clipboard or a drag may hold, pasted by the keys or dropped onto every control of both
// kinds of window, and undo and redo in the text boxes: text goes in where a box is editable,
// anything else leaves every control as it was, and the program goes on.
#include "desktop.h"
#include "harness.h"
#include "look.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

using namespace pluhar;
using namespace pluhar::harness;
using namespace pluhar::test;

namespace {

// What the clipboard or a drag holds; null for a clipboard that holds nothing at all.
using MakeData = std::function<QMimeData*()>;

const QString Pasted = QStringLiteral("@ 12");

QMimeData* textData() {
    auto* data = new QMimeData;
    data->setText(Pasted);
    return data;
}

QMimeData* htmlData() {
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>12</b>"));
    return data;
}

QMimeData* imageData() {
    auto* data = new QMimeData;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    data->setImageData(image);
    return data;
}

QMimeData* urlData() {
    auto* data = new QMimeData;
    data->setUrls({QUrl(QStringLiteral("file:///tmp/12"))});
    return data;
}

// Data with no format in it, as X hands over when nothing is copied anywhere.
QMimeData* emptyData() {
    return new QMimeData;
}

enum class Way { Pasted, Dropped };

// What goes into an editable box: the text, also beside html, and a file's name where it is
// pasted (a dropped file is taken as text by some boxes and not by others, as the toolkit has
// it); nothing for the other formats.
void addContents(Way way) {
    QTest::addColumn<MakeData>("make");
    QTest::addColumn<QString>("pasted");
    QTest::addRow("text") << MakeData(textData) << Pasted;
    QTest::addRow("html only") << MakeData(htmlData) << QString();
    QTest::addRow("an image only") << MakeData(imageData) << QString();
    QTest::addRow("text and html") << MakeData([] {
        QMimeData* data = htmlData();
        data->setText(Pasted);
        return data;
    }) << Pasted;
    QTest::addRow("no format at all") << MakeData(emptyData) << QString();
    if (way == Way::Pasted) {
        QTest::addRow("file names only") << MakeData(urlData) << QStringLiteral("file:///tmp/12");
        QTest::addRow("nothing") << MakeData([] { return nullptr; }) << QString();
    }
}

QString contentsOf(const QWidget* control) {
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) {
        return memo->toPlainText();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return edit->text();
    }
    if (const auto* list = qobject_cast<const QListWidget*>(control)) {
        QStringList rows;
        for (int row = 0; row < list->count(); ++row) {
            rows << list->item(row)->text();
        }
        return rows.join(QLatin1Char('\n'));
    }
    return control->property("text").toString();
}

bool editable(const QWidget* control) {
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) {
        return !memo->isReadOnly();
    }
    const auto* edit = qobject_cast<const QLineEdit*>(control);
    return edit && !edit->isReadOnly();
}

// Where text typed or pasted now would go, and what of the box it would replace.
struct Insertion {
    qsizetype At = 0;
    qsizetype Replaced = 0;
};

Insertion insertionOf(const QWidget* control) {
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) {
        const QTextCursor cursor = memo->textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return edit->hasSelectedText()
                   ? Insertion{edit->selectionStart(), edit->selectedText().size()}
                   : Insertion{edit->cursorPosition(), 0};
    }
    return {};
}

// The controls of a window, as a pupil can point at them.
std::vector<QWidget*> controlsOf(const Form* form) {
    std::vector<QWidget*> controls;
    for (QWidget* child : form->client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->size().isEmpty()) {
            controls.push_back(child);
        }
    }
    return controls;
}

std::vector<QWidget*> textControlsOf(const Form* form) {
    std::vector<QWidget*> controls = controlsOf(form);
    std::erase_if(controls, [](const QWidget* control) {
        return !control->inherits("QPlainTextEdit") && !control->inherits("QLineEdit") &&
               !control->inherits("QListWidget");
    });
    return controls;
}

} // namespace

class ClipboardTest : public QObject {
    Q_OBJECT

private slots:

    void init() {
        Run = std::make_unique<ProgramRun>();
        Run->EndSplash();
    }
    void cleanup() {
        Run.reset();
        QGuiApplication::clipboard()->clear();
    }

    void keyboardPasteTakesInTextOnly_data() { addContents(Way::Pasted); }

    // Ctrl+V and Shift+Insert in every text control of both windows.
    void keyboardPasteTakesInTextOnly() {
        QFETCH(MakeData, make);
        QFETCH(QString, pasted);
        ForBothWindows(4, [&](Form* form) {
            for (QWidget* control : textControlsOf(form)) {
                for (QKeyCombination keys : {Qt::CTRL | Qt::Key_V, Qt::SHIFT | Qt::Key_Insert}) {
                    QGuiApplication::clipboard()->setMimeData(make());
                    control->setFocus(Qt::OtherFocusReason);
                    const QString before = contentsOf(control);
                    const Insertion insertion = insertionOf(control);
                    QTest::keyClick(control, keys.key(), keys.keyboardModifiers());
                    QString expected = before;
                    if (editable(control)) {
                        expected.replace(insertion.At, insertion.Replaced, pasted);
                    }
                    QVERIFY2(contentsOf(control) == expected,
                             qPrintable(control->objectName() + QStringLiteral(": ") +
                                        contentsOf(control)));
                    QVERIFY(form->isVisible());
                }
            }
        });
    }

    void dropsTakeInTextOnly_data() { addContents(Way::Dropped); }

    // Whatever is dropped, onto whichever control: an editable box takes in text, and nothing
    // else of either window changes.
    void dropsTakeInTextOnly() {
        QFETCH(MakeData, make);
        QFETCH(QString, pasted);
        const std::unique_ptr<QMimeData> data(make());
        ForBothWindows(5, [&](Form* form) {
            const std::vector<QWidget*> controls = controlsOf(form);
            for (QWidget* control : controls) {
                std::vector<QString> before;
                for (const QWidget* each : controls) {
                    before.push_back(contentsOf(each));
                }
                const bool taken =
                    DropOnto(form, control->mapTo(form, control->rect().center()), data.get());
                QVERIFY2(taken == (!pasted.isEmpty() && editable(control)),
                         qPrintable(control->objectName()));
                for (std::size_t index = 0; index < controls.size(); ++index) {
                    const QString now = contentsOf(controls[index]);
                    if (controls[index] == control && taken) {
                        QCOMPARE(now.size(), before[index].size() + pasted.size());
                        QVERIFY(now.contains(pasted));
                    } else {
                        QVERIFY2(now == before[index],
                                 qPrintable(controls[index]->objectName() +
                                            QStringLiteral(" after a drop onto ") +
                                            control->objectName()));
                    }
                }
                QVERIFY(form->isVisible());
            }
        });
    }

    // Undo goes back no further than the statement the box was made with, and redo brings back
    // what was undone.
    void undoStopsAtTheStatement() {
        ForBothWindows(6, [&](Form* form) {
            for (QWidget* control : textControlsOf(form)) {
                control->setFocus(Qt::OtherFocusReason);
                const QString made = contentsOf(control);
                for (int time = 0; time < 3; ++time) {
                    QTest::keyClick(control, Qt::Key_Z, Qt::ControlModifier);
                }
                QCOMPARE(contentsOf(control), made);
                QTest::keyClick(control, Qt::Key_Y, Qt::ControlModifier);
                QCOMPARE(contentsOf(control), made);
            }
        });
        ZadWindow(6)->Button2Click();
        QVERIFY(Form2->isVisible());
        QPlainTextEdit* memo = Form2->Memo4;
        memo->setFocus();
        const QString statement = memo->toPlainText();
        QTest::keyClicks(memo, QStringLiteral("ab"));
        const QString typed = memo->toPlainText();
        QVERIFY(typed != statement);
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->toPlainText(), statement);
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->toPlainText(), statement);
        QTest::keyClick(memo, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(memo->toPlainText(), typed);
    }

private:
    // Checks the selection window, then opens task `task` and checks its window.
    void ForBothWindows(int task, const std::function<void(Form*)>& check) {
        check(Form2);
        if (!QTest::currentTestFailed()) {
            check(Run->OpenTask(task));
        }
    }

    std::unique_ptr<ProgramRun> Run;
};

PLUHAR_TEST_MAIN(ClipboardTest)
#include "clipboard_test.moc"
