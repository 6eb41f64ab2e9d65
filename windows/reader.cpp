// SPDX-License-Identifier: MIT
// Announcements through the focused control's description.
#include "reader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QWidget>

namespace pluhar {

namespace {

// Holds a control's own description while an announcement stands in for it, and puts it
// back when the focus leaves the control.
class DescriptionKeeper : public QObject {
public:
    static void Replace(QWidget* control, const QString& text) {
        if (!control->findChild<QObject*>(KeeperName, Qt::FindDirectChildrenOnly)) {
            new DescriptionKeeper(control);
        }
        control->setAccessibleDescription(text);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            Control->setAccessibleDescription(Own);
            delete this; // which also ends the filtering
        }
        return false;
    }

private:
    explicit DescriptionKeeper(QWidget* control)
        : QObject(control), Control(control), Own(control->accessibleDescription()) {
        setObjectName(KeeperName);
        control->installEventFilter(this);
    }

    static constexpr QLatin1StringView KeeperName{"DescriptionKeeper"};

    QWidget* Control;
    QString Own;
};

// A notification without a place on the screen: readers speak a notification as it appears,
// whatever has the focus. The focus event alone is not enough where a reader has already
// followed the focus by the box's caret and takes the event for news it has (Orca does).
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
    }

    // Appears anew with `text`, so that a reader speaks it.
    void Tell(const QString& text) {
        setAccessibleName(text);
        hide();
        show();
    }

private:
    static QAccessibleInterface* accessible(const QString& className, QObject* object) {
        if (className == QLatin1String(staticMetaObject.className()) && object->isWidgetType()) {
            return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
        }
        return nullptr;
    }
};

} // namespace

void Announce(QWidget* control, const QString& text) {
    if (text.isEmpty() || !control) {
        return;
    }
    DescriptionKeeper::Replace(control, text);
    QWidget* window = control->window();
    auto* notice = window->findChild<Notice*>(QString(), Qt::FindDirectChildrenOnly);
    (notice ? notice : new Notice(window))->Tell(text);
    // The focus event is what every reader follows; Qt's report of the changed description
    // carries no text and is not enough by itself.
    if (control->hasFocus()) {
        QAccessibleEvent focus(control, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

} // namespace pluhar

#include "reader.moc"
