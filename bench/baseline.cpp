// SPDX-License-Identifier: MIT
// What any Qt Widgets program pays to start: one empty window of the title screen's size,
// ended at its first painted frame. Built as baseline_text, the window shows one line of text:
// what the first use of the font system costs on top.
#include "first_frame.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace {
void endAtEmptyWindow() {
    pluhar::bench::EndAtFirstFrame("EmptyWindow");
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(endAtEmptyWindow)

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("EmptyWindow"));
    window.setFixedSize(685, 556); // the title screen's client area
#ifdef PLUHAR_BASELINE_TEXT
    auto* line = new QLabel(QStringLiteral("Исполнитель"), &window);
    line->move(64, 96);
#endif
    window.show();
    return QApplication::exec();
}
