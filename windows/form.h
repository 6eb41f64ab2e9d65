// SPDX-License-Identifier: MIT
// The form layer: top-level windows with a fixed client area and the program's own rules for
// showing, hiding, closing and activating them.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace pluhar {

// Which buttons a form's title bar carries.
enum class TitleButtons {
    None,               // no system menu, no minimise, maximise or close box
    SystemMenuMinimise, // system menu with the close box, and a minimise box
};

// The frame that a window system draws around a client area, assumed where the real frame is
// not known before the window is mapped. Outer sizes are given frame included.
struct FrameAllowance {
    static constexpr int Left = 8;
    static constexpr int Right = 8;
    static constexpr int Top = 31;
    static constexpr int Bottom = 8;
    static constexpr QSize clientFor(QSize outer) {
        return {outer.width() - Left - Right, outer.height() - Top - Bottom};
    }
};

// Where a window's frame goes the first time it is shown: centred on the desktop by integer
// halving, never left of or above the desktop's origin.
QPoint CentredPosition(QSize outer, const QRect& desktop);

// A top-level window of the program.
//
// Its content is a client area of fixed size inside a frameless scroll area: controls keep their
// places when the window is resized, and scroll bars appear when it is made smaller.
//
// Activation rule: a form's FormActivate runs whenever the keyboard focus enters it while the
// program's last focused form is another one, or none. The layer's own operations apply the rule
// synchronously, inside the call that shows a form; activation reported later by the platform
// (a click into another window, a return from another program) goes through the same rule once
// the platform's reports have settled, so the echo of the layer's own request runs nothing, nor
// does a late report of a form the layer asked for before it asked for another one.
// Message boxes are not forms and never become the last focused form.
class Form : public QWidget {
    Q_OBJECT

public:
    Form(const QString& caption, QSize outerSize, TitleButtons buttons);
    ~Form() override;

    // The parent of the form's controls; coordinates are client-area pixels.
    QWidget* client() const { return Client; }

    QSize outerSize() const { return OuterSize; }

    // Visible := true. On a hidden form: placement, front, active, FormActivate inside the call.
    void MakeVisible();
    // As MakeVisible; on a visible form: front and active, FormActivate if focus came from
    // another form.
    void Show();
    // Visible := false. Hiding the active form activates the frontmost other visible form.
    void Hide();
    // FormClose, then: the main form ends the event loop, any other form is hidden.
    void Close();

    // The first form made is the main form: closing it ends the program.
    static Form* MainForm();
    static Form* LastFocused();
    // Whether requests of the layer's own are still waiting for the platform's reports: until
    // they are settled or forgotten, a report may yet be judged an echo.
    static bool RequestsPending();

signals:
    // After each run of FormActivate: lets observers follow the activation rule.
    void Activated();

protected:
    virtual void FormActivate() {}
    virtual void FormClose() {}

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Who makes the form the active window once it is in front.
    enum class Activation { Requested, ByWindowManager };
    void BringToFront(Activation activation = Activation::Requested);
    // Unmaps and maps the visible form where it stands: where the window manager stacks a
    // window only when it maps it, this is what brings it in front.
    void MapAnew();
    void FocusEntered();
    static void SettlePlatformActivation();
    static void ForgetRequests();

    QScrollArea* Scroll = nullptr;
    QWidget* Client = nullptr;
    QSize OuterSize;
    std::optional<QPoint> LastPosition;
};

} // namespace pluhar
