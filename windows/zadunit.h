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

class TZadForm : public Form {
    Q_OBJECT

public:
    explicit TZadForm(int number);

    const TZadInfo& Task() const { return Info; }
    const TZadState& State() const { return ZadSession.State(); }
    const TZadSession& Session() const { return ZadSession; }

    // Where the top of a vessel's liquid stands when it holds `litres`.
    static int LiquidTop(int litres) { return BaseLine - LitrePixels * litres; }
    static constexpr int BaseLine = 248;
    static constexpr int LitrePixels = 16;

    // Controls, in the order they are made (graphic ones first, so windowed ones lie above).
    Label* Label3;
    Label* Label7;
    Label* Label8;
    Label* Label9;
    Label* Label10;
    Label* Label11;
    Shape* Shape1;
    Shape* Shape2;
    Shape* Shape3;
    Shape* Shape7;
    Label* Label1;
    Label* Label2;
    Shape* Shape8;
    Shape* Shape4;
    Shape* Shape5;
    Shape* Shape6;
    Shape* Shape9;
    Shape* Shape10;
    Shape* Shape11;
    Shape* Shape12;
    Shape* Shape13;
    Shape* Shape14;
    Label* Label4;
    Label* Label5;
    Label* Label6;
    Label* Label12;
    Label* Label13;
    QPlainTextEdit* Memo1;
    QListWidget* ListBox1;
    QPushButton* Button2;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* Button1;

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
