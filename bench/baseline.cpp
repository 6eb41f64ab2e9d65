// SPDX-License-Identifier: MIT
// What any Qt Widgets program pays to start: one empty window of the title screen's size,
// ended at its first painted frame. Built as baseline_text, the window shows one line of text:
// what the first use of the font system costs on top. Built as baseline_two, that window is
// shown and, in the same turn, a second one of the same size with one line of text over it,
// asked to the front, as the program shows its list and then its title screen; it ends at the
// second window's first frame: what a start that shows two windows pays.
#include "first_frame.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace {
#ifdef PLUHAR_BASELINE_TWO_WINDOWS
constexpr const char* Watched = "OverWindow";
#else
constexpr const char* Watched = "EmptyWindow";
#endif

void endAtWatchedWindow() {
    pluhar::bench::EndAtFirstFrame(Watched);
}

// A window of the title screen's client area, with one line of text where the title begins.
void makeWindow(QWidget& window, const char* name, bool withText) {
    window.setObjectName(QString::fromLatin1(name));
    window.setFixedSize(685, 556);
    if (withText) {
        auto* line = new QLabel(QStringLiteral("Исполнитель"), &window);
        line->move(64, 96);
    }
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(endAtWatchedWindow)

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
#if defined(PLUHAR_BASELINE_TEXT) || defined(PLUHAR_BASELINE_TWO_WINDOWS)
    makeWindow(window, "EmptyWindow", true);
#else
    makeWindow(window, "EmptyWindow", false);
#endif
    window.show();
#ifdef PLUHAR_BASELINE_TWO_WINDOWS
    QWidget over;
    makeWindow(over, Watched, true);
    over.show();
    over.activateWindow();
#endif
    return QApplication::exec();
}
