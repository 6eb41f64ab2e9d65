// SPDX-License-Identifier: MIT
// The form layer: top-level windows with a fixed client area and the program's own rules for
// showing, hiding, closing and activating them, and for the message boxes they open.
#pragma once

#include "traffic.h"

#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

class QDialog;
class QScrollArea;

namespace pluhar {

// Which buttons a form's title bar carries.
enum class TitleButtons {
    None,               // no system menu, no minimise, maximise or close box
    SystemMenuMinimise, // system menu with the close box, and a minimise box
};

// Whether a form has an entry of its own on the taskbar and in the window switcher.
enum class TaskbarEntry { Own, None };

// The frame that a window system draws around a client area, assumed where the real frame is
// not known before the window is mapped. Outer sizes are given frame included.
struct FrameAllowance {
    static constexpr int Left = 8;
    static constexpr int Right = 8;
    static constexpr int Top = 31;
    static constexpr int Bottom = 8;
    static constexpr QMargins Margins() { return {Left, Top, Right, Bottom}; }
    static constexpr QSize clientFor(QSize outer) {
        return {outer.width() - Left - Right, outer.height() - Top - Bottom};
    }
};

// A top-level window of the program.
//
// Its content is a client area of fixed size inside a frameless scroll area: controls keep their
// places when the window is resized, and scroll bars appear when it is made smaller.
//
// Placement: the first showing centres the frame on the desktop as FrameCentring says
// (window_manager.h): by the frame the window manager says it will draw, asked before the
// window is mapped; by the window manager itself, told to keep the client area's centre, where
// it frames the window without saying how; or by FrameAllowance where nothing frames it but the
// platform.
// Every later showing puts the frame back where it was when the form was last hidden; a form
// hidden maximised comes back unmaximised at its normal place. In every case the frame stays
// within the screens' available area, and a window larger than that area is made as large as
// the area (its client area then scrolls).
//
// All traffic between the forms, their message boxes included, goes through one state
// (traffic::Traffic): the visible forms front first, the last focused form, whether the program
// has ended, and the layer's pending requests to the window manager, each with an expiry.
// Three kinds of input change it, each with one handler:
//
//   input                          | transition
//   -------------------------------+-------------------------------------------------------------
//   Show(F), F hidden              | F in front, request F; map F (and ask for it where the window
//                                  | manager raises on request); enter F
//   Show(F), F visible             | F in front, request F; ask for it, or map it anew where the
//                                  | window manager raises only by mapping (the forms behind it
//                                  | count as requested before it); enter F
//   Hide(F)                        | F out; unmap it; if F was the last focused form, the front
//                                  | one of the others is brought forward as by Show, and entered
//   Close(F), after FormClose      | the main form: ended, the event loop stops; another: Hide(F)
//   box of F closed                | F brought forward as by Show, not entered
//   the pupil's press on form P    | P noted as pressed, where it is not active or its activation
//                                  | is still settling
//   settled report of active A     | Judge(A), below; the press noted is forgotten
//   a request's expiry             | the expired requests go; an echo held meanwhile is judged
//                                  | anew against the window active now
//
// "Enter F": when the last focused form is another one or none, F becomes it and its
// FormActivate runs, inside the call. Once ended, no input changes anything. Where F is asked
// for and entered in one step, the window manager is asked once FormActivate has run, and not
// at all when the handler has put another form in front of F.
//
// Judge(A), the one place that says what the platform's settled report of its active window
// means (a report is settled once the platform has been quiet for SettleMs, or at once where
// the pupil pressed a mouse button on the form that the report names):
//
//   A is                                         | verdict     | then
//   ---------------------------------------------+-------------+---------------------------------
//   none of the forms, or the program has ended  | Ignore      | nothing
//   a hidden form                                | StaleGrant  | ask for the front form again
//   the form the pupil last pressed on           | PupilMove   | as below
//   the form the layer asked for last            | Granted     | all requests answered
//   a form asked for before a later request      | Echo        | held until that request expires
//   a form the layer did not ask for             | PupilMove   | requests dropped, A in front,
//                                                |             | entered at once
//
// The window manager's quirks are one policy chosen once for the run (WindowManagerRaisePolicy):
// whether a mapped window is raised by asking, or only by mapping it anew. One that stacks only
// by mapping stacks windows mapped at once in the order their first frames reach it, and gives
// each the keyboard as it stacks it: where it gives a form mapped earlier the keyboard after
// the form mapped last (within a request's bound), the form mapped last is mapped anew.
class Form : public QWidget {
    Q_OBJECT

public:
    Form(const QString& caption, QSize outerSize, TitleButtons buttons,
         TaskbarEntry taskbar = TaskbarEntry::Own);
    ~Form() override;

    // The parent of the form's controls; coordinates are client-area pixels.
    QWidget* client() const { return Client; }

    QSize outerSize() const { return OuterSize; }
    // The frame the form was placed by at its last showing.
    QMargins PlacementFrame() const { return PlacedFrame; }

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
    // Whether the layer has nothing in hand: no request of its own pending and no report of the
    // platform's being settled, so that what it has judged is what stands.
    static bool Quiet();

    // How long the platform's reports of activation must be quiet before they count as settled.
    // A window manager's late grant of an older request of the layer's and the pupil's own
    // activation of that form reach the program as the same reports; only whether the grant
    // of the later request follows tells them apart, unless the pupil's press came with it.
    static constexpr int SettleMs = 150;

    // While `owner` is set, the form is mapped as a transient window of `owner`'s: the window
    // system keeps it in front of `owner` by itself, whichever of the two is activated.
    void KeepInFrontOf(Form* owner);

    // Takes over the frame the window manager has reported for the form's window, where the
    // toolkit has not passed it on to the form yet.
    void TakeOverFrame();

signals:
    // After each run of FormActivate: lets observers follow the activation rule.
    void Activated();

protected:
    virtual void FormActivate() {}
    virtual void FormClose() {}

    // A plain show() or hide() goes through the layer as well.
    void setVisible(bool visible) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend struct FormSteps;
    // The platform's side of the traffic's steps.
    void MapAtPlace();
    // Puts the client area at `place` inside PlacedFrame, as the form's normal place.
    void PlaceClient(const Placement& place);
    void MapAnew();
    // The toolkit's own showing, with the window manager told what MapWithHints tells it.
    void MapWith(bool centreGravity);
    void RequestFront();
    void Unmap();
    void RunActivate();
    // The toolkit's own showing and hiding, for the layer's steps.
    void SetShown(bool shown);
    // After a move or a resize: the program's own request (`reported` false) or the window
    // system's report of where the window stands.
    void NotePlace(bool reported);
    bool HeldNormal() const;

    QScrollArea* Scroll = nullptr;
    QWidget* Client = nullptr;
    QSize OuterSize;
    TaskbarEntry Taskbar;
    bool InsideLayer = false;     // the layer itself shows or hides the form
    bool TakingOverFrame = false; // the widget is told the frame it has, not moved
    QMargins PlacedFrame;
    QPointer<Form> Owner;
    // A form's place: its frame's top-left corner and its client size, and the frame.
    struct Standing {
        QRect Place;
        QMargins Frame;
    };
    Standing Now() const;
    // Where the form stood when it was last hidden.
    std::optional<Standing> LastPlace;
    // Where it stood the last time it was neither maximised nor full screen: what a form
    // hidden maximised comes back to.
    std::optional<Standing> NormalPlace;
    // The client area's place the program asked for last, until the window system reports
    // the window there or the bound passes: the reports before that answer places asked
    // earlier.
    struct Request {
        QRect Client;
        traffic::Clock::time_point Until;
    };
    std::optional<Request> AskedPlace;
    static constexpr auto PlaceAnswerBound = std::chrono::seconds(2);
};

// Runs the modal `box` opened by `owner` (none for a box of the program as a whole) to its end.
// While it is open, a press on any window of the program brings the box back in front where
// the window manager has minimised it; when it closes, the keyboard goes back to the owner
// without running the owner's FormActivate.
int RunBox(QDialog& box, QWidget* owner);

} // namespace pluhar
