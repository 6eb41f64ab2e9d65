// SPDX-License-Identifier: MIT
// Announcements as a notification of the window, told once the window is active.
#include "reader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace pluhar {

namespace {

// A notification without a place on the screen: readers speak a notification as it appears,
// whatever has the focus. It is the one way the news reaches the reader: a changed description
// of the focused control is spoken by no reader as the news (Orca takes the event's object for
// its text and fails on it), and the focus reported once more is spoken as the control again.
class Notice : public QWidget {
    Q_OBJECT

public:
    explicit Notice(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("Announcement"));
        setGeometry(0, 0, 0, 0);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        static const bool role = (QAccessible::installFactory(accessible), true);
        Q_UNUSED(role);
        // Shown only to tell: shown with its window, it would tell its last news again.
        hide();
        window->installEventFilter(this);
    }

    void Tell(const QString& text) {
        Pending = text;
        if (window()->isActiveWindow()) {
            TellPending();
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && !Pending.isEmpty()) {
            // The toolkit gives the focus back to the window's control right after this event;
            // a reader speaks the window and that control first, and then the news.
            QTimer::singleShot(0, this, &Notice::TellPending);
        } else if (event->type() == QEvent::Hide) {
            // News of a window that has gone is no news when it comes back.
            Pending.clear();
            hide();
        }
        return false;
    }

private:
    // Appears anew with the text, so that a reader speaks it.
    void TellPending() {
        if (Pending.isEmpty() || !window()->isActiveWindow()) {
            return;
        }
        setAccessibleName(std::exchange(Pending, QString()));
        hide();
        show();
    }

    static QAccessibleInterface* accessible(const QString& className, QObject* object) {
        if (className == QLatin1String(staticMetaObject.className()) && object->isWidgetType()) {
            return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
        }
        return nullptr;
    }

    QString Pending;
};

} // namespace

void Announce(QWidget* window, const QString& text) {
    if (text.isEmpty() || !window) {
        return;
    }
    window = window->window();
    auto* notice = window->findChild<Notice*>(QString(), Qt::FindDirectChildrenOnly);
    (notice ? notice : new Notice(window))->Tell(text);
}

} // namespace pluhar

#include "reader.moc"
