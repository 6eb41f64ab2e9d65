// SPDX-License-Identifier: MIT
// The task window: one task's statement, its three vessels drawn to scale, the two input boxes,
// the log, the message line and the moves-left counter. Made six times, once for each task.
#pragma once

#include "controls.h"
#include "form.h"
#include "move.h"

#include <array>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace pluhar {

class TZadForm : public Form {
    Q_OBJECT

public:
    explicit TZadForm(int number);

    const TZadInfo& Task() const { return Info; }
    const TZadState& State() const { return ZadState; }

    // Where the top of a vessel's liquid stands when it holds `litres`.
    static int LiquidTop(int litres) { return BaseLine - LitrePixels * litres; }
    static constexpr int BaseLine = 248;
    static constexpr int LitrePixels = 16;

    // Controls, in the order they are made: the graphic ones first, each painting over those
    // before it, then the windowed ones, which lie over all of them, in their tab order. Where
    // each stands and how it looks is the layout table in zadunit.cpp.
    Label* Label3;         // task heading, "Задание №N"
    Label* Label7;         // message line
    Label* Label8;         // heading of the log
    Label* Label9;         // number of vessel 1
    Label* Label10;        // number of vessel 2
    Label* Label11;        // number of vessel 3
    Shape* Shape1;         // liquid in vessel 1
    Shape* Shape2;         // liquid in vessel 2
    Shape* Shape3;         // liquid in vessel 3
    Shape* Shape7;         // cover over the liquids' lower ends, below the base line
    Label* Label1;         // caption of the from box
    Label* Label2;         // caption of the to box
    Shape* Shape8;         // base line
    Shape* Shape4;         // left wall of vessel 1
    Shape* Shape5;         // right wall of vessel 1
    Shape* Shape6;         // bottom of vessel 1
    Shape* Shape9;         // bottom of vessel 2
    Shape* Shape10;        // left wall of vessel 2
    Shape* Shape11;        // right wall of vessel 2
    Shape* Shape12;        // bottom of vessel 3
    Shape* Shape13;        // left wall of vessel 3
    Shape* Shape14;        // right wall of vessel 3
    Label* Label4;         // amount in vessel 1
    Label* Label5;         // amount in vessel 2
    Label* Label6;         // amount in vessel 3
    Label* Label12;        // caption of the moves-left counter
    Label* Label13;        // moves-left counter
    QPlainTextEdit* Memo1; // the task's statement
    QListWidget* ListBox1; // log of the moves
    QPushButton* Button2;  // back to the selection window, "<="
    QLineEdit* Edit1;      // from box: the vessel to pour from
    QLineEdit* Edit2;      // to box: the vessel to pour into
    QPushButton* Button1;  // OK: makes the move

    void Button1Click();
    void Button2Click();
    void Edit1Change();
    void Edit2Change();

    // Vessel N's liquid rectangle and amount label at index N - 1.
    std::array<Shape*, VesselCount> Liquids() const { return {Shape1, Shape2, Shape3}; }
    std::array<Label*, VesselCount> Amounts() const { return {Label4, Label5, Label6}; }

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    // Display steps; each changes only what it names.
    void StartPicture();
    void PourPicture();
    void ShowAmounts();
    void ShowMovesLeft();
    void ShowLine(TLineAction action, const std::string& text);
    void AppendLog(const std::string& line);
    void FocusFromBox();

    const TZadInfo& Info;
    TZadState ZadState;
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
