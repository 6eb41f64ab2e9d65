// SPDX-License-Identifier: MIT
// Ends a start-up benchmark at the first frame a window has painted.
#include "first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <unistd.h>

namespace pluhar::bench {

namespace {

class FirstFrameProbe : public QObject {
public:
    explicit FirstFrameProbe(const char* windowName)
        : QObject(QCoreApplication::instance()), WindowName(QString::fromLatin1(windowName)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!Seen && event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window()->objectName() == WindowName) {
                Seen = true;
                // A repaint paints every dirty widget of the window and then puts the frame on
                // the screen, all in one go; a zero timer runs once that is done.
                QTimer::singleShot(0, this, &FirstFrameProbe::Report);
            }
        }
        return false;
    }

private:
    void Report() {
        if (const char* fd = std::getenv("PLUHAR_FIRST_FRAME_FD")) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = write(std::atoi(fd), &byte, 1);
        }
        // Held, the program goes on as after any start, until the runner has read its memory.
        if (!std::getenv("PLUHAR_FIRST_FRAME_HOLD")) {
            QCoreApplication::exit(0);
        }
    }

    QString WindowName;
    bool Seen = false;
};

} // namespace

void EndAtFirstFrame(const char* windowName) {
    QCoreApplication::instance()->installEventFilter(new FirstFrameProbe(windowName));
}

} // namespace pluhar::bench
