// SPDX-License-Identifier: MIT
// Announcements through the focused control's description.
#include "reader.h"

#include <QAccessible>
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

} // namespace

void Announce(QWidget* control, const QString& text) {
    if (text.isEmpty() || !control) {
        return;
    }
    DescriptionKeeper::Replace(control, text);
    // The focus event is what every reader follows; Qt's report of the changed description
    // carries no text and is not enough by itself.
    if (control->hasFocus()) {
        QAccessibleEvent focus(control, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

} // namespace pluhar
