// SPDX-License-Identifier: MIT
// Scroll bars only where content is hidden, and the focused control scrolled into view.
#include "client_view.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace pluhar {

namespace {

// How far, in device-independent pixels, the window system's rounding can leave a window
// short of its client area: less than one device pixel, which is at most one such pixel.
constexpr int RoundingShortfall = 1;

class ClientView final : public QObject {
public:
    explicit ClientView(QScrollArea* scroll) : QObject(scroll), Scroll(scroll) {
        scroll->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, &ClientView::FocusChanged);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            UpdateScrollBars();
            // A window made smaller, or placed within a smaller screen, keeps the focus shown,
            // once the scroll area has taken its new size.
            QMetaObject::invokeMethod(
                this, [this] { FocusChanged(nullptr, QApplication::focusWidget()); },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    // Whether the whole client area is in view but for the rounding.
    bool Fits() const {
        const QSize shortfall = Scroll->widget()->size() - Scroll->contentsRect().size();
        return shortfall.width() <= RoundingShortfall && shortfall.height() <= RoundingShortfall;
    }

    void UpdateScrollBars() {
        const Qt::ScrollBarPolicy policy = Fits() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
        Scroll->setHorizontalScrollBarPolicy(policy);
        Scroll->setVerticalScrollBarPolicy(policy);
        if (policy == Qt::ScrollBarAlwaysOff) {
            // The pixel that may be short stays at the right and bottom edge, outside every
            // control.
            Scroll->horizontalScrollBar()->setValue(0);
            Scroll->verticalScrollBar()->setValue(0);
        }
    }

    void FocusChanged(QWidget*, QWidget* now) {
        if (now && !Fits() && Scroll->widget()->isAncestorOf(now)) {
            Scroll->ensureWidgetVisible(now);
        }
    }

    QScrollArea* Scroll;
};

} // namespace

void KeepClientInView(QScrollArea* scroll) {
    new ClientView(scroll);
}

} // namespace pluhar
