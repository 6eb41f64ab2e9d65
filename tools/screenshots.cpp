// SPDX-License-Identifier: MIT
// Renders the program's windows in typical states into a folder of PNG pictures, with the
// program's own code, on whatever platform Qt runs on (offscreen needs no display).
#include "harness.h"
#include "look.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QPushButton>

#include <cstdio>
#include <memory>

using namespace pluhar;

namespace {

void play(TZadForm* task, std::initializer_list<std::pair<int, int>> moves) {
    for (auto [from, to] : moves) {
        harness::PressOk(task, QString::number(from), QString::number(to));
    }
}

void back(TZadForm* task) {
    task->Controls().Button2->click();
}

// A dark desktop's palette: the colours of KDE's Breeze Dark.
QPalette darkPalette() {
    const QColor face(49, 54, 59);
    const QColor text(239, 240, 241);
    QPalette palette(face, face);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, text);
    }
    palette.setColor(QPalette::Base, QColor(35, 38, 41));
    return palette;
}

// Saves pictures into a folder; when given names, only those. On a denser screen or in a dark
// palette the file names say so, as in "task3-play-x2.png" or "task3-play-dark.png".
class Shooter {
public:
    Shooter(const QString& folder, const QStringList& only, bool dark)
        : Folder(folder), Only(only), Dark(dark) {
        QDir().mkpath(folder);
    }
    void operator()(QWidget* window, const QString& name) {
        if (!Only.isEmpty() && !Only.contains(name)) {
            return;
        }
        QCoreApplication::processEvents();
        const qreal ratio = qApp->devicePixelRatio();
        const QString suffix = (ratio > 1.0 ? QStringLiteral("-x%1").arg(ratio) : QString()) +
                               (Dark ? QStringLiteral("-dark") : QString());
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
    bool Dark;
};

} // namespace

int main(int argc, char* argv[]) {
    harness::UseOffscreenPlatformByDefault();
    const std::unique_ptr<QApplication> application = StartApplication(argc, argv);
    if (!application) {
        return 1;
    }
    // pluhar-screenshots [--dark] [FOLDER [NAME...]]
    QStringList arguments = QCoreApplication::arguments();
    const bool dark = arguments.removeAll(QStringLiteral("--dark")) > 0;
    if (dark) {
        QApplication::setPalette(darkPalette());
    }
    Shooter shoot(arguments.value(1, QStringLiteral("docs")), arguments.mid(2), dark);
    const harness::BoxAnswerer answerer;

    harness::ProgramRun program;
    shoot(Form3, QStringLiteral("splash"));
    program.EndSplash();
    shoot(Form2, QStringLiteral("selection"));

    TZadForm* task = harness::ProgramRun::OpenTask(1);
    shoot(task, QStringLiteral("task1-start"));
    play(task, {{1, 2}, {2, 3}, {3, 1}});
    shoot(task, QStringLiteral("task1-play"));
    back(task);

    task = harness::ProgramRun::OpenTask(3);
    shoot(task, QStringLiteral("task3-start"));
    play(task, {{1, 3}, {3, 2}, {1, 3}, {4, 1}});
    shoot(task, QStringLiteral("task3-play"));
    back(task);

    task = harness::ProgramRun::OpenTask(6);
    shoot(task, QStringLiteral("task6-start"));
    play(task, {{1, 3}, {3, 2}, {1, 3}, {3, 2}, {2, 1}, {3, 3}});
    shoot(task, QStringLiteral("task6-play"));
    back(task);

    task = harness::ProgramRun::OpenTask(2);
    play(task, {{1, 1}, {1, 2}, {2, 3}, {3, 1}});
    shoot(task, QStringLiteral("task2-graded"));
    back(task);
    task = harness::ProgramRun::OpenTask(4);
    play(task, {{1, 2}, {2, 3}, {3, 1}, {2, 3}});
    back(task);
    shoot(Form2, QStringLiteral("selection-graded"));

    std::puts(shoot.Failed ? "screenshots: some pictures were not written" : "screenshots: done");
    return shoot.Failed ? 1 : 0;
}
