// SPDX-License-Identifier: MIT
// Renders the program's windows in typical states into a folder of PNG pictures, with the
// program's own code, on whatever platform Qt runs on (offscreen needs no display).
#include "look.h"
#include "program.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>

using namespace pluhar;

namespace {

// Answers every message box the moment it opens, as a pupil pressing OK.
void answerBoxes() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->button(QMessageBox::Ok)->click();
        }
    });
    timer->start(1);
}

void play(TZadForm* task, std::initializer_list<std::pair<int, int>> moves) {
    for (auto [from, to] : moves) {
        task->Controls().Edit1->setText(QString::number(from));
        task->Controls().Edit2->setText(QString::number(to));
        task->Controls().Button1->click();
    }
}

TZadForm* open(int number) {
    Form2->RadioButtons().at(number - 1)->setChecked(true);
    Form2->Button1->click();
    return ZadWindow(number);
}

void back(TZadForm* task) {
    task->Controls().Button2->click();
}

// Saves pictures into a folder; when given names, only those. On a denser screen the file names
// say so, as in "task3-play-x2.png".
class Shooter {
public:
    Shooter(const QString& folder, const QStringList& only) : Folder(folder), Only(only) {
        QDir().mkpath(folder);
    }
    void operator()(QWidget* window, const QString& name) {
        if (!Only.isEmpty() && !Only.contains(name)) {
            return;
        }
        QCoreApplication::processEvents();
        const qreal ratio = qApp->devicePixelRatio();
        const QString suffix = ratio > 1.0 ? QStringLiteral("-x%1").arg(ratio) : QString();
        const QString path = Folder + QLatin1Char('/') + name + suffix + QStringLiteral(".png");
        if (!window->grab().save(path)) {
            std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
            Failed = true;
        }
    }
    bool Failed = false;

private:
    QString Folder;
    QStringList Only;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    SetUpApplication();
    // pluhar-screenshots [FOLDER [NAME...]]
    const QStringList arguments = QCoreApplication::arguments();
    Shooter shoot(arguments.value(1, QStringLiteral("docs")), arguments.mid(2));
    answerBoxes();

    Program program;
    Form2->MakeVisible();
    shoot(Form3, QStringLiteral("splash"));
    Form3->Timer1Timer();
    shoot(Form2, QStringLiteral("selection"));

    TZadForm* task = open(1);
    shoot(task, QStringLiteral("task1-start"));
    play(task, {{1, 2}, {2, 3}, {3, 1}});
    shoot(task, QStringLiteral("task1-play"));
    back(task);

    task = open(3);
    shoot(task, QStringLiteral("task3-start"));
    play(task, {{1, 3}, {3, 2}, {1, 3}, {4, 1}});
    shoot(task, QStringLiteral("task3-play"));
    back(task);

    task = open(6);
    shoot(task, QStringLiteral("task6-start"));
    play(task, {{1, 3}, {3, 2}, {1, 3}, {3, 2}, {2, 1}, {3, 3}});
    shoot(task, QStringLiteral("task6-play"));
    back(task);

    task = open(2);
    play(task, {{1, 1}, {1, 2}, {2, 3}, {3, 1}});
    shoot(task, QStringLiteral("task2-graded"));
    back(task);
    task = open(4);
    play(task, {{1, 2}, {2, 3}, {3, 1}, {2, 3}});
    back(task);
    shoot(Form2, QStringLiteral("selection-graded"));

    std::puts(shoot.Failed ? "screenshots: some pictures were not written" : "screenshots: done");
    return shoot.Failed ? 1 : 0;
}
