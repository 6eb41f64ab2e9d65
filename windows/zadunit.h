// SPDX-License-Identifier: MIT
// The task window: one task's statement, its three vessels drawn to scale, the two input boxes,
// the log, the message line and the moves-left counter. Made six times, once for each task.
#pragma once

#include "controls.h"
#include "form.h"
#include "session.h"

#include <array>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace pluhar {

// A task window's controls, in the order they are made: the graphic ones first, each painting
// over those before it, then the windowed ones, which lie over all of them, in their tab order.
// Where each stands and how it looks is the layout table in zadunit.cpp.
struct TZadControls {
    Label* Label3 = nullptr;         // task heading, "Задание №N"
    Label* Label7 = nullptr;         // message line
    Label* Label8 = nullptr;         // heading of the log
    Label* Label9 = nullptr;         // number of vessel 1
    Label* Label10 = nullptr;        // number of vessel 2
    Label* Label11 = nullptr;        // number of vessel 3
    Shape* Shape1 = nullptr;         // liquid in vessel 1
    Shape* Shape2 = nullptr;         // liquid in vessel 2
    Shape* Shape3 = nullptr;         // liquid in vessel 3
    Shape* Shape7 = nullptr;         // cover over the liquids' lower ends, below the base line
    Label* Label1 = nullptr;         // caption of the from box
    Label* Label2 = nullptr;         // caption of the to box
    Shape* Shape8 = nullptr;         // base line
    Shape* Shape4 = nullptr;         // left wall of vessel 1
    Shape* Shape5 = nullptr;         // right wall of vessel 1
    Shape* Shape6 = nullptr;         // bottom of vessel 1
    Shape* Shape9 = nullptr;         // bottom of vessel 2
    Shape* Shape10 = nullptr;        // left wall of vessel 2
    Shape* Shape11 = nullptr;        // right wall of vessel 2
    Shape* Shape12 = nullptr;        // bottom of vessel 3
    Shape* Shape13 = nullptr;        // left wall of vessel 3
    Shape* Shape14 = nullptr;        // right wall of vessel 3
    Label* Label4 = nullptr;         // amount in vessel 1
    Label* Label5 = nullptr;         // amount in vessel 2
    Label* Label6 = nullptr;         // amount in vessel 3
    Label* Label12 = nullptr;        // caption of the moves-left counter
    Label* Label13 = nullptr;        // moves-left counter
    QPlainTextEdit* Memo1 = nullptr; // the task's statement
    QListWidget* ListBox1 = nullptr; // log of the moves
    QPushButton* Button2 = nullptr;  // back to the selection window, "<="
    QLineEdit* Edit1 = nullptr;      // from box: the vessel to pour from
    QLineEdit* Edit2 = nullptr;      // to box: the vessel to pour into
    QPushButton* Button1 = nullptr;  // OK: makes the move

    // Vessel N's liquid rectangle and amount label at index N - 1.
    std::array<Shape*, VesselCount> Liquids() const { return {Shape1, Shape2, Shape3}; }
    std::array<Label*, VesselCount> Amounts() const { return {Label4, Label5, Label6}; }
};

// The window exists from start-up, but nobody sees its controls before the pupil opens it: they
// are made just before its first showing, or earlier by the first call of Controls().
class TZadForm : public Form, private TZadControls {
    Q_OBJECT

public:
    explicit TZadForm(int number);

    const TZadInfo& Task() const { return Info; }
    const TZadState& State() const { return ZadSession.State(); }
    const TZadSession& Session() const { return ZadSession; }

    // The window's controls, made now if they are not made yet: the one way in from outside.
    const TZadControls& Controls() const;

    // Where the top of a vessel's liquid stands when it holds `litres`.
    static int LiquidTop(int litres) { return BaseLine - LitrePixels * litres; }
    static constexpr int BaseLine = 248;
    static constexpr int LitrePixels = 16;

    void Button1Click();
    void Button2Click();
    void Edit1Change();
    void Edit2Change();

    void setVisible(bool visible) override;

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    void MakeControls();

    // Display steps; each changes only what it names.
    void StartPicture();
    void PourPicture();
    void ShowAmounts();
    void ShowMovesLeft(bool counterGone);
    void ShowLine(TLineAction action, const std::string& text);
    void AppendLog(const std::string& line);
    void FocusFromBox();

    const TZadInfo& Info;
    TZadSession ZadSession;
};

// The six task windows keep their own class names; they differ only in their task.
template <int Number> class TZadN final : public TZadForm {
public:
    TZadN() : TZadForm(Number) {}
};
using TZad1 = TZadN<1>;
using TZad2 = TZadN<2>;
using TZad3 = TZadN<3>;
using TZad4 = TZadN<4>;
using TZad5 = TZadN<5>;
using TZad6 = TZadN<6>;

} // namespace pluhar
