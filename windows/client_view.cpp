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
    NeededBars Needed() const {
        return ScrollBarsNeeded(Scroll->widget()->size(), Scroll->contentsRect().size(),
                                ScrollBarRoom(Scroll));
    }

    void UpdateScrollBars() {
        const NeededBars needed = Needed();
        const auto policy = [](bool shown) {
            return shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        };
        Scroll->setHorizontalScrollBarPolicy(policy(needed.Horizontal));
        Scroll->setVerticalScrollBarPolicy(policy(needed.Vertical));
        // The pixel that may be short stays at the right or bottom edge, outside every control.
        if (!needed.Horizontal) {
            Scroll->horizontalScrollBar()->setValue(0);
        }
        if (!needed.Vertical) {
            Scroll->verticalScrollBar()->setValue(0);
        }
    }

    void FocusChanged(QWidget*, QWidget* now) {
        if (now && Needed() != NeededBars{false, false} && Scroll->widget()->isAncestorOf(now)) {
            Scroll->ensureWidgetVisible(now);
        }
    }

    QScrollArea* Scroll;
};

} // namespace

void KeepClientInView(QScrollArea* scroll) {
    new ClientView(scroll);
}

NeededBars ScrollBarsNeeded(QSize content, QSize view, QSize bars) {
    const auto isShort = [](int content, int view) { return content - view > RoundingShortfall; };
    NeededBars needed{false, isShort(content.height(), view.height())};
    needed.Horizontal =
        isShort(content.width(), view.width() - (needed.Vertical ? bars.width() : 0));
    // A horizontal bar takes room from the view's height in turn.
    needed.Vertical = needed.Vertical || (needed.Horizontal &&
                                          isShort(content.height(), view.height() - bars.height()));
    return needed;
}

QSize ScrollBarRoom(const QScrollArea* scroll) {
    // The scroll area lays its bars out at their size hints.
    return {scroll->verticalScrollBar()->sizeHint().width(),
            scroll->horizontalScrollBar()->sizeHint().height()};
}

} // namespace pluhar
