// SPDX-License-Identifier: MIT
// The selection window: layout, the choose button and the grade boxes.
#include "unit2.h"

#include "announcement.h"
#include "contrast.h"
#include "controls.h"
#include "look.h"
#include "program.h"
#include "reader.h"
#include "unit3.h"
#include "zadunit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace pluhar {

namespace {

// One row of the list: the option button, the statement box below it, the grade box at the
// right end of the heading line.
struct TaskRow {
    int RadioTop;
    QRect Memo;
    QRect Panel;
};
constexpr std::array<TaskRow, TaskCount> TaskRows{{
    {8, {16, 40, 641, 49}, {616, 0, 41, 38}},
    {96, {16, 128, 641, 49}, {616, 91, 41, 36}},
    {184, {16, 216, 641, 33}, {616, 178, 41, 36}},
    {264, {16, 288, 641, 33}, {616, 250, 41, 36}},
    {328, {16, 360, 641, 49}, {616, 322, 41, 36}},
    {424, {16, 456, 641, 33}, {616, 412, 41, 41}},
}};
constexpr QSize RadioSize{113, 17};

// What an arrow key does on "Выбор" or on an option button: it goes to the option button one
// before or one after, round the six.
struct ArrowStep {
    Qt::Key Key;
    int Step;
};
constexpr std::array<ArrowStep, 4> ArrowSteps{{
    {Qt::Key_Up, -1},
    {Qt::Key_Left, -1},
    {Qt::Key_Down, 1},
    {Qt::Key_Right, 1},
}};

// The step of an arrow key pressed alone (on the keypad too), or none.
std::optional<int> arrowStep(const QKeyEvent& key) {
    if (key.modifiers() & ~Qt::KeypadModifier) {
        return std::nullopt;
    }
    for (const ArrowStep& arrow : ArrowSteps) {
        if (key.key() == arrow.Key) {
            return arrow.Step;
        }
    }
    return std::nullopt;
}
constexpr QSize SelectionOuterSize{699, 570};

// Gives the six rows' controls, made in a loop, their names.
template <typename Control>
void nameRows(const std::array<Control*, TaskCount>& made,
              const std::array<Control**, TaskCount>& names) {
    for (std::size_t row = 0; row < made.size(); ++row) {
        *names[row] = made[row];
    }
}

} // namespace

TForm2::TForm2()
    : Form(QStringLiteral("Выберите задание"), SelectionOuterSize,
           TitleButtons::SystemMenuMinimise) {
    setObjectName(QStringLiteral("Form2"));
    setFont(WindowFont());
    QWidget* area = client();

    std::array<QRadioButton*, TaskCount> radios{};
    for (int row = 0; row < TaskCount; ++row) {
        const TaskRow& place = TaskRows[row];
        auto* radio = new QRadioButton(QStringLiteral("Задача №%1").arg(row + 1), area);
        radio->setObjectName(QStringLiteral("RadioButton%1").arg(row + 1));
        radio->setGeometry({QPoint(24, place.RadioTop), RadioSize});
        radios[row] = radio;
        // Made second, so that it comes right after the first option button in the tab order
        // and, with no option button checked, is the first tab stop.
        if (row == 0) {
            Button1 = MakeButton(area, "Button1", {296, 496, 75, 25}, QStringLiteral("Выбор"));
        }
    }
    std::array<QLabel*, TaskCount> panels{};
    for (int row = 0; row < TaskCount; ++row) {
        auto* panel = new QLabel(area);
        panel->setObjectName(QStringLiteral("Panel%1").arg(row + 1));
        panel->setGeometry(TaskRows[row].Panel);
        panel->setAlignment(Qt::AlignCenter);
        panel->setTextFormat(Qt::PlainText);
        panel->setFont(GradeFont());
        panel->setAccessibleName(QString::fromStdString(GradeBoxName({})));
        panel->setAccessibleDescription(QStringLiteral("Оценка за задачу %1").arg(row + 1));
        // Task 1's box was laid out with the grades' maroon, the others with the window's text
        // colour, which they keep from the desktop; it does not show while the boxes are empty,
        // and every grade is maroon.
        if (row == 0) {
            FollowWithReadableTextColour(panel, Colour::Maroon, OrdinaryTextContrast);
        }
        panels[row] = panel;
    }
    nameRows(radios, {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5,
                      &RadioButton6});
    Memo1 = Memo2 = Memo3 = Memo4 = Memo5 = Memo6 = nullptr;
    nameRows(panels, {&Panel1, &Panel2, &Panel3, &Panel4, &Panel5, &Panel6});

    for (QRadioButton* radio : radios) {
        connect(radio, &QRadioButton::toggled, this, &TForm2::UpdateTabStops);
        // A reader speaks it with the option button, where the pupil is; the grade boxes take
        // no focus.
        radio->setAccessibleDescription(QString::fromStdString(GradeDescription({})));
    }
    UpdateTabStops();
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    Button1->installEventFilter(this);
    for (QRadioButton* radio : radios) {
        radio->installEventFilter(this);
    }
    // The first activation puts the focus on the first tab stop.
    Button1->setFocus(Qt::OtherFocusReason);

    SplashGuard = new QWidget(area);
    SplashGuard->setObjectName(QStringLiteral("SplashGuard"));
    SplashGuard->setGeometry(area->rect());
    SplashGuard->hide();
}

std::array<QRadioButton*, 6> TForm2::RadioButtons() const {
    return {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5, RadioButton6};
}

std::array<QLabel*, 6> TForm2::GradeBoxes() const {
    return {Panel1, Panel2, Panel3, Panel4, Panel5, Panel6};
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return Form::eventFilter(watched, event);
    }
    const std::optional<int> step = arrowStep(*static_cast<QKeyEvent*>(event));
    if (!step) {
        return false;
    }
    // From an option button the step counts from that one; from "Выбор" from the checked one,
    // or, with none checked, from just outside the six, so that Down comes to the first.
    const std::array<QRadioButton*, TaskCount> radios = RadioButtons();
    auto from = std::find(radios.begin(), radios.end(), watched);
    if (from == radios.end()) {
        from = std::find_if(radios.begin(), radios.end(),
                            [](const QRadioButton* radio) { return radio->isChecked(); });
    }
    const int at = from != radios.end() ? static_cast<int>(from - radios.begin())
                   : *step > 0          ? -1
                                        : TaskCount;
    QRadioButton* next = radios.at(static_cast<std::size_t>((at + *step + TaskCount) % TaskCount));
    // Checked before the focus comes, so that a screen reader finds it checked.
    next->setChecked(true);
    next->setFocus(Qt::TabFocusReason);
    return true;
}

void TForm2::UpdateTabStops() {
    // Only the checked option button is a tab stop; the others take the focus by a click.
    for (QRadioButton* radio : RadioButtons()) {
        radio->setFocusPolicy(radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void TForm2::MakeStatementBoxes() {
    if (Memo1) {
        return;
    }
    QWidget* area = client();
    const std::array<QRadioButton*, TaskCount> radios = RadioButtons();
    std::array<QPlainTextEdit*, TaskCount> memos{};
    for (int row = 0; row < TaskCount; ++row) {
        QPlainTextEdit* memo =
            MakeMemo(area, QStringLiteral("Memo%1").arg(row + 1), TaskRows[row].Memo,
                     ZadInfo(row + 1).ListLines, Colour::MenuBar);
        memo->setAccessibleName(QStringLiteral("Условие задачи %1").arg(row + 1));
        // Where it would stand had it been made with the rest: under the next row's option
        // button, the last one under the grade boxes. The stacking is also the order in which
        // a reader finds the controls.
        memo->stackUnder(row + 1 < TaskCount ? static_cast<QWidget*>(radios[row + 1]) : Panel1);
        memos[row] = memo;
    }
    nameRows(memos, {&Memo1, &Memo2, &Memo3, &Memo4, &Memo5, &Memo6});
    if (Activated) {
        MakeReadOnly(Memo1);
    }
    // The tab order of the controls as the table lists them: option button, then its statement.
    QWidget* before = Button1;
    for (int row = 0; row < TaskCount; ++row) {
        if (row > 0) {
            QWidget::setTabOrder(before, radios[row]);
            before = radios[row];
        }
        QWidget::setTabOrder(before, memos[row]);
        before = memos[row];
    }
    for (QPlainTextEdit* memo : memos) {
        memo->show();
    }
}

void TForm2::showEvent(QShowEvent* event) {
    if (!PaintHeld()) {
        MakeStatementBoxes();
    }
    Form::showEvent(event);
}

bool TForm2::event(QEvent* event) {
    // The request to paint the window, posted once its updates are enabled again.
    if (event->type() == QEvent::UpdateRequest) {
        MakeStatementBoxes();
    }
    return Form::event(event);
}

void TForm2::SetGrade(int number, const QString& gradeText) {
    QLabel* box = GradeBoxes().at(number - 1);
    FollowWithReadableTextColour(box, Colour::Maroon, OrdinaryTextContrast);
    box->setText(gradeText);
    const std::string grade = gradeText.toStdString();
    box->setAccessibleName(QString::fromStdString(GradeBoxName(grade)));
    RadioButtons()
        .at(number - 1)
        ->setAccessibleDescription(QString::fromStdString(GradeDescription(grade)));
    // Told once, when the pupil is back in the list.
    UntoldGrade = Utf8Text(GradeNews(number, grade));
}

void TForm2::FormActivate() {
    Activated = true;
    if (Memo1) {
        MakeReadOnly(Memo1);
    }
    Announce(this, std::exchange(UntoldGrade, QString()));
    const bool splashPeriod = Form3->Stands();
    SplashGuard->setVisible(splashPeriod);
    if (splashPeriod) {
        SplashGuard->raise();
        Form3->Show();
    }
}

void TForm2::Button1Click() {
    for (int number = 1; number <= TaskCount; ++number) {
        if (RadioButtons().at(number - 1)->isChecked()) {
            ZadWindow(number)->MakeVisible();
            Hide();
        }
    }
}

} // namespace pluhar
