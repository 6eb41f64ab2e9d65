// SPDX-License-Identifier: MIT
// The form layer: top-level windows with a fixed client area and the program's own rules for
// showing, hiding, closing and activating them, and for the message boxes they open.
#pragma once

#include "traffic.h"

#include <QPointer>
#include <QString>
#include <QWidget>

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

// A top-level window of the program.
//
// Its content is a client area of fixed size inside a frameless scroll area: controls keep their
// places when the window is resized, and scroll bars appear when it is made smaller.
//
// Placement goes through one state for each window, a form's or a message box's (Placing):
//
//   input                             | transition
//   ----------------------------------+-------------------------------------------------------
//   form mapped, hidden before        | back where it stood when hidden, by its client area
//   form mapped first, frame told     | frame centred on the desktop (CentredPosition) by the
//   before mapping                    | frame told, by its client area
//   form mapped first, no frame told, | centred by FrameAllowance, its client area given where
//   window manager centres by gravity | that frame's centre is, with centre gravity
//   form mapped first, no frame told  | centred by FrameAllowance, by the frame's corner
//   the program moves or resizes the  | the place is normal, and asked for until the window
//   shown form, or maps it by its     | system reports it there or PlaceAnswerBound passes:
//   client area inside a told frame   | its reports before that are left alone
//   window system reports the form    | looked at once the events that came with it are through
//   form looked at, held normal       | the place is normal
//   form unmapped                     | it stood where it stands; held maximised or full
//                                     | screen, at its normal place
//   box made, or told its frame       | the frame of the window that opened it, or the one told;
//                                     | none told: centred by the window manager, where it does
//   box placed before it shows        | frame centred on its screen (CentredIn), given as above
//   shown box resized, or moved with  | frame centred on its screen anew, by the frame drawn,
//   a frame other than its own        | by its client area
//
// How each window system centres (CentringFor) is a policy of the window manager's. A form's
// place is kept within the screens' available area (PlaceWithin): a window larger than that area
// is made as large as the area (its client area then scrolls).
//
// All traffic between the forms, their message boxes included, goes through one state
// (traffic::Traffic): the visible forms front first, the last focused form, whether the program
// has ended, and the layer's pending requests to the window manager, each with an expiry.
// Each input has one handler, a method of the state, which returns the steps to carry out:
//
//   input                          | transition
//   -------------------------------+-------------------------------------------------------------
//   Show(F), F hidden              | F in front, request F; map F; enter F; ask for it where the
//                                  | window manager raises on request
//   Show(F), F visible             | F in front, request F; ask for it, or map it anew where the
//                                  | window manager raises only by mapping (the forms behind it
//                                  | count as requested before it); enter F
//   Hide(F)                        | F out; unmap it; if F was the last focused form, the front
//                                  | one of the others is brought forward as by Show, and entered
//   Close(F), after FormClose      | the main form: ended, the event loop stops; another: Hide(F)
//   BoxClosed(F)                   | F brought forward as by Show, not entered
//   Entered(F), after F's          | ask for F where it is still in front and the program has not
//   FormActivate, which Show or    | ended: a handler that puts another form in front would have
//   Hide runs before asking for F  | F raised only for the other to be raised at once
//   Activated(A): report of active | settling: judged after SettleBound of quiet, at once where
//   A                              | A is the form the pupil pressed on
//   Pressed(P): the pupil's press  | P noted as pressed, where it is not active or its activation
//   on form P                      | is still settling; on the active P, settled at once
//   Settled(A): A active, settled  | Judge(A), below; the press noted is forgotten
//   Expire: a request's expiry     | the expired requests go; an echo held meanwhile is judged
//                                  | anew against the window active now
//   Focused(F): the window manager | where it stacks only by mapping: F mapped before the form
//   gave F the keyboard            | mapped last, L, after L had it, within RequestBound: L is
//                                  | restacked in the next turn (Restack)
//   Restack(L)                     | L mapped anew, where it is still the form mapped last
//
// "Enter F": when the last focused form is another one or none, F becomes it and its
// FormActivate runs, inside the call. Once ended, no input changes anything.
//
// Judge(A), the one place that says what the platform's settled report of its active window
// means:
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
// each the keyboard as it stacks it (Focused and Restack above).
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
    QMargins PlacementFrame() const { return Where.Frame(); }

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
    // Where the form stands and how the window system holds it, as one report of the window
    // system, which the toolkit's widget may not have taken over yet.
    Standing Now() const;
    Held HeldNow() const;

    QScrollArea* Scroll = nullptr;
    QWidget* Client = nullptr;
    QSize OuterSize;
    TaskbarEntry Taskbar;
    bool InsideLayer = false;     // the layer itself shows or hides the form
    bool TakingOverFrame = false; // the widget is told the frame it has, not moved
    Placing Where;
    QPointer<Form> Owner;
};

// Gives the window system the place of the hidden `window`.
void GivePlace(QWidget* window, const Standing& place);

// Runs the modal `box` opened by `owner` (none for a box of the program as a whole) to its end.
// While it is open, a press on any window of the program brings the box back in front where
// the window manager has minimised it; when it closes, the keyboard goes back to the owner
// without running the owner's FormActivate.
int RunBox(QDialog& box, QWidget* owner);

} // namespace pluhar
