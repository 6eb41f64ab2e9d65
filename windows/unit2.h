// SPDX-License-Identifier: MIT
// The selection window: the six tasks with their statements and grades, and the choose button.
#pragma once

#include "form.h"

#include <array>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace pluhar {

class TForm2 : public Form {
    Q_OBJECT

public:
    TForm2();

    // Writes a task's result into its grade box, in maroon; works while the window is hidden.
    void SetGrade(int number, const QString& gradeText);

    // Controls, in the order of the layout table, which is also their tab order and stacking
    // (the statement boxes are made last, see MakeStatementBoxes). Row N of the list is
    // RadioButtonN, MemoN and PanelN.
    QRadioButton* RadioButton1; // option button: choose task 1
    QPushButton* Button1;       // "Выбор": opens the chosen task's window
    QPlainTextEdit* Memo1;      // statement of task 1, read-only from the first activation on
    QRadioButton* RadioButton2; // option button: choose task 2
    QPlainTextEdit* Memo2;      // statement of task 2; stays editable
    QRadioButton* RadioButton3;
    QPlainTextEdit* Memo3;
    QRadioButton* RadioButton4;
    QPlainTextEdit* Memo4;
    QRadioButton* RadioButton5;
    QPlainTextEdit* Memo5;
    QRadioButton* RadioButton6;
    QPlainTextEdit* Memo6;
    // The grade boxes of tasks 1 to 6: empty until SetGrade writes the task's grade.
    QLabel* Panel1;
    QLabel* Panel2;
    QLabel* Panel3;
    QLabel* Panel4;
    QLabel* Panel5;
    QLabel* Panel6;

    void Button1Click();

    // Row N's option button and grade box at index N - 1.
    std::array<QRadioButton*, 6> RadioButtons() const;
    std::array<QLabel*, 6> GradeBoxes() const;

    // Makes the six statement boxes with their statements, once; until then Memo1 … Memo6 are
    // null. Making them is the list's largest cost, and nobody sees them before the list is
    // first painted: they are made when the list is shown, or, where the list is shown with its
    // updates held back (behind the title screen), before its updates are enabled again. They
    // take their places in the tab order, the stacking and the reader's order as if made with
    // the other controls.
    void MakeStatementBoxes();

    // Whether the list's paint is held back (the start holds it while nobody can see the list).
    bool PaintHeld() const { return !updatesEnabled(); }
    void HoldPaint(bool held) { setUpdatesEnabled(!held); }

protected:
    void FormActivate() override;
    // The arrow keys on "Выбор" and on the option buttons.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void UpdateTabStops();
    bool Activated = false; // since the first activation Memo1 is read-only

    // The news of the last grade given while the list was hidden, told on the return to it.
    QString UntoldGrade;
    // Lies over the controls while the title screen stands in front, so that clicks on them
    // do nothing then.
    QWidget* SplashGuard;
};

} // namespace pluhar
