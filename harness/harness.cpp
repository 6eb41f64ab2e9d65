// SPDX-License-Identifier: MIT
// Driving the running program as a pupil does.
#include "harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

namespace pluhar::harness {

namespace {

// How long a window manager may take to frame a window or settle its frame, on a machine busy
// with the whole test suite; a window that is on time costs no wait.
constexpr int WindowManagerDelay = 10'000; // ms

} // namespace

void UseOffscreenPlatformByDefault() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

ProgramRun::ProgramRun() : Windows(std::make_unique<Program>()) {
    Form2->MakeVisible();
}

void ProgramRun::EndSplash() {
    Form3->Timer1Timer();
}

TZadForm* ProgramRun::OpenTask(int number) {
    QTest::mouseClick(Form2->RadioButtons().at(number - 1), Qt::LeftButton);
    QTest::mouseClick(Form2->Button1, Qt::LeftButton);
    TZadForm* task = ZadWindow(number);
    // As the pupil has it before typing: on the screen, and framed where a window manager
    // frames the program's windows.
    if (WindowManagerRuns() && !AwaitFrame(task)) {
        qWarning("the window manager has not framed task window %d", number);
    }
    return task;
}

bool WindowManagerRuns() {
    return !qEnvironmentVariableIsEmpty("PLUHAR_WINDOW_MANAGER");
}

bool Framed(const QWidget* window) {
    return window->frameGeometry() != window->geometry();
}

bool AwaitFrame(QWidget* window) {
    return QTest::qWaitFor([window] { return window->isVisible() && Framed(window); },
                           WindowManagerDelay);
}

void EnterTexts(TZadForm* task, const QString& from, const QString& to) {
    task->Controls().Edit1->setText(from);
    task->Controls().Edit2->setText(to);
}

void PressOk(TZadForm* task, const QString& from, const QString& to) {
    EnterTexts(task, from, to);
    QTest::mouseClick(task->Controls().Button1, Qt::LeftButton);
}

QStringList LogLines(const TZadForm* task) {
    QStringList lines;
    for (int row = 0; row < task->Controls().ListBox1->count(); ++row) {
        lines << task->Controls().ListBox1->item(row)->text();
    }
    return lines;
}

ActivationCounter::ActivationCounter() {
    for (Form* form : AllForms()) {
        Counts[form] = 0;
        QObject::connect(form, &Form::Activated, this, [this, form] { ++Counts[form]; });
    }
}

int ActivationCounter::operator[](const Form* form) const {
    return Counts.at(form);
}

BoxCloser::BoxCloser(Way way, std::function<void()> whileOpen)
    : CloseWay(way), WhileOpen(std::move(whileOpen)) {
    Timer.setInterval(5);
    QObject::connect(&Timer, &QTimer::timeout, this, &BoxCloser::Poll);
    Timer.start();
}

void BoxCloser::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
        return;
    }
    Timer.stop();
    Seen = true;
    Title = box->windowTitle();
    Text = box->text();
    Icon = box->icon();
    ApplicationModal = box->windowModality() == Qt::ApplicationModal;
    for (QAbstractButton* button : box->buttons()) {
        Buttons << button->text().remove(QLatin1Char('&'));
    }
    Buttons.sort();
    if (WhileOpen) {
        WhileOpen();
    }
    // After what the test does while the box is open. A window manager frames the box some
    // time after it is shown and may first echo a size the box had before it was laid out, so
    // there the box counts as centred once its frame has settled there.
    const auto centred = [box] {
        const QPoint offCentre =
            box->frameGeometry().center() - box->screen()->availableGeometry().center();
        return offCentre.manhattanLength() <= 2;
    };
    const bool framed = !WindowManagerRuns() || AwaitFrame(box);
    Centred = framed && (WindowManagerRuns() ? QTest::qWaitFor(centred, WindowManagerDelay) : centred());
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const QMargins frame = box->windowHandle()->frameMargins();
    Placement = QStringLiteral("frame %1 (%2, margins %3 %4 %5 %6) on the available %7")
                    .arg(text(box->frameGeometry()), framed ? "framed" : "never framed")
                    .arg(frame.left())
                    .arg(frame.top())
                    .arg(frame.right())
                    .arg(frame.bottom())
                    .arg(text(box->screen()->availableGeometry()));
    switch (CloseWay) {
    case Way::OkButton:
        box->button(QMessageBox::Ok)->click();
        break;
    case Way::CancelButton:
        box->button(QMessageBox::Cancel)->click();
        break;
    case Way::EnterKey:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case Way::EscapeKey:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case Way::CloseBox:
        box->close();
        break;
    }
}

BoxAnswerer::BoxAnswerer() {
    qApp->installEventFilter(this);
}

bool BoxAnswerer::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box && event->type() == QEvent::Show) {
        // Answered from the box's own loop, once it runs.
        QTimer::singleShot(0, box, [this, box] {
            ++Answered;
            box->button(QMessageBox::Ok)->click();
        });
    }
    return false;
}

void Type(Form* form, const QString& keys) {
    for (QChar key : keys) {
        QWidget* target = FocusOf(form);
        if (key == QLatin1Char('\n')) {
            QTest::keyClick(target, Qt::Key_Return);
        } else {
            QTest::keyClicks(target, QString(key));
        }
    }
}

QWidget* FocusOf(const Form* form) {
    return form->focusWidget();
}

} // namespace pluhar::harness
