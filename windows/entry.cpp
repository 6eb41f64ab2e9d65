// SPDX-License-Identifier: MIT
// The program's start: the application, its eight windows and the event loop.
#include "entry.h"

#include "look.h"
#include "platform.h"
#include "program.h"
#include "unit3.h"
#include "window_manager.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <utility>

#if PLUHAR_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace pluhar {

namespace {

// Where the toolkit finds its fonts through fontconfig, reading fontconfig's configuration is
// the largest single cost of the first text a window measures. It needs no display, so it runs
// while the application connects to the window system.
std::jthread startReadingFontConfiguration() {
#if PLUHAR_FONTCONFIG
    return std::jthread([] { FcInit(); });
#else
    return {};
#endif
}

// Runs `job` once the first frame of `form` has been painted, or once the form has gone before
// painting one (nothing stands in front of the others any more), or after a second if the window
// system never asks for a frame (a window that opens hidden behind others).
void afterFirstFrame(Form* form, std::function<void()> job) {
    class FirstPaint : public QObject {
    public:
        FirstPaint(Form* form, std::function<void()> job)
            : QObject(form), Watched(form), Job(std::move(job)) {
            // The client area lies under every control of the form, so it is painted in the
            // form's every frame; the form itself lies wholly under its scroll area.
            form->client()->installEventFilter(this);
            form->installEventFilter(this);
            QTimer::singleShot(std::chrono::seconds(1), this, &FirstPaint::Run);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched != Watched && event->type() == QEvent::Paint) {
                // The frame goes to the screen once the paint events of this repaint are over.
                QTimer::singleShot(0, this, &FirstPaint::Run);
            } else if (watched == Watched && event->type() == QEvent::Hide) {
                // A window unmapped and mapped again to come in front is hidden for a moment.
                QTimer::singleShot(0, this, [this] {
                    if (!Watched->isVisible()) {
                        Run();
                    }
                });
            }
            return false;
        }

    private:
        void Run() {
            if (Job) {
                std::exchange(Job, {})();
                deleteLater();
            }
        }
        Form* Watched;
        std::function<void()> Job;
    };
    new FirstPaint(form, std::move(job));
}

// Holds the paint of the list, which is made and shown first of all, while nobody can see it:
// the larger title screen stands wholly in front of it. Once the title screen's first frame is
// out, the list paints where the X server has not said that it is wholly covered; where it has,
// the list paints once any of it shows (the title screen moved aside, the list brought in
// front) or the title screen goes. So the list's paint, its statement boxes and its image on
// the screen cost nothing in the first seconds. Where no X server tells (other platforms, a
// compositing manager, which keeps every window's image) it paints after the first frame.
class ListPaint final : public QObject, public NativeListener {
public:
    ListPaint()
        : QObject(Form2),
          NativeListener([this](const NativeEvent& event) { return Heard(event); }) {
        Current = this;
        Form2->HoldPaint(true);
        WatchCoverage(Form2);
        Form3->installEventFilter(this);
    }
    ~ListPaint() override {
        if (Current == this) {
            Current = nullptr;
        }
    }
    ListPaint(const ListPaint&) = delete;
    ListPaint& operator=(const ListPaint&) = delete;

    // The one that holds the list's paint, while it exists.
    static ListPaint* Current;

    // Whether the title screen's first frame is out and the X server has said that the list is
    // wholly covered.
    bool HeldWhileCovered() const { return FrameOut && Covered && !Released; }

    // The title screen's first frame is out: from now on the list paints once it shows.
    void FirstFrameOut() {
        FrameOut = true;
        if (!Covered) {
            Release();
        }
    }

protected:
    bool Heard(const NativeEvent& event) {
        if (event.What == NativeEvent::Kind::Coverage && event.Window == Form2->winId()) {
            Covered = event.WhollyCovered;
            if (FrameOut && !Covered) {
                Release();
            }
        }
        return false;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == Form3 && event->type() == QEvent::Hide) {
            Release();
        }
        return false;
    }

private:
    void Release() {
        if (!Released) {
            Released = true;
            Form2->HoldPaint(false);
            deleteLater();
        }
    }

    bool Covered = false;
    bool FrameOut = false;
    bool Released = false;
};

ListPaint* ListPaint::Current = nullptr;

} // namespace

std::unique_ptr<QApplication> StartApplication(int& argc, char* argv[]) {
    // The toolkit aborts when it finds no display; a plain sentence serves the user better.
    if (!DisplayNamed()) {
        std::fputs("pluhar: no display to show its windows on (DISPLAY and WAYLAND_DISPLAY are "
                   "unset); start it on a desktop, or run `make screenshots` for pictures.\n",
                   stderr);
        return nullptr;
    }
    std::jthread fontConfiguration = startReadingFontConfiguration();
    AskForPlatform();
    auto application = std::make_unique<QApplication>(argc, argv);
    NameApplication();
    // Decoded while the windows before the title screen are made.
    StartDecodingSplashPictures();
    // Before the first window measures a text, so that the toolkit never reads it a second time.
    if (fontConfiguration.joinable()) {
        fontConfiguration.join();
    }
    return application;
}

std::unique_ptr<Program> StartProgram() {
    auto program = std::make_unique<Program>();
    // The list is made whole and activated at once, but it stands wholly behind the larger
    // title screen.
    auto* listPaint = new ListPaint;
    Form2->MakeVisible();
    // Nor does the title screen's first frame need the title bars' icon, nor the task windows
    // that nobody can open while the title screen stands.
    afterFirstFrame(Form3, [windows = program.get(), listPaint = QPointer(listPaint)] {
        if (listPaint) {
            listPaint->FirstFrameOut();
        }
        SetApplicationIcon();
        windows->MakeLastTaskWindows();
    });
    return program;
}

bool ListPaintHeldWhileCovered() {
    return ListPaint::Current && ListPaint::Current->HeldWhileCovered();
}

int RunProgram(int argc, char* argv[]) {
    const std::unique_ptr<QApplication> application = StartApplication(argc, argv);
    if (!application) {
        return 1;
    }
    const std::unique_ptr<Program> program = StartProgram();
    return QApplication::exec();
}

} // namespace pluhar
