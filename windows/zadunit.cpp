// SPDX-License-Identifier: MIT
// The task window: layout, display steps and what it does on its events.
#include "zadunit.h"

#include "announcement.h"
#include "contrast.h"
#include "look.h"
#include "messages.h"
#include "program.h"
#include "reader.h"
#include "unit2.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <optional>
#include <variant>
#include <vector>

namespace pluhar {

namespace {

// What the six task windows do not share: the height of the vessel numbers, the height of
// vessel 2's liquid rectangle (seven litres' worth, 16 × 7, or that of an eight-litre vessel,
// 16 × 8 + 1: both reach its bottom at every amount) and the place of the moves-left counter.
struct TZadLayout {
    int NumbersTop;
    int Shape2Height;
    int Label12Left;
};
constexpr std::array<TZadLayout, TaskCount> ZadLayouts{{
    {64, 112, 408},
    {64, 112, 424},
    {32, 129, 424},
    {32, 129, 432},
    {32, 129, 424},
    {32, 129, 432},
}};
constexpr int CounterOffset = 112; // Label13 stands this far right of Label12

// The vessels stand 144 pixels apart; their numbers and amounts are placed by eye.
struct VesselPlace {
    int LeftWall;
    int NumberLeft;
    int AmountLeft;
};
constexpr std::array<VesselPlace, VesselCount> VesselPlaces{{
    {125, 168, 176},
    {269, 312, 320},
    {413, 472, 464},
}};
constexpr int WallWidth = 5;
constexpr int RightWallOffset = 99;
constexpr int LiquidOffset = 3; // the liquid's left edge lies inside the left wall's outline
constexpr int LiquidWidth = 97;
constexpr QSize BottomSize{104, 5};
// A bottom's lowest row lies one row below the base line, so that the walls, which end on the
// base line, stand on it.
constexpr int BottomTop = TZadForm::BaseLine + 2 - BottomSize.height();
constexpr int AmountsTop = 256;
constexpr int CounterTop = 8;

// A liquid rectangle as tall as a vessel of `litres` (its walls are as tall). Vessel 3's
// rectangle has the height of an eight-litre one in every task; any height from 16 × capacity
// − 2 on reaches its bottom at every amount, and the cover hides the rest.
constexpr int LiquidHeight(int litres) {
    return TZadForm::LitrePixels * litres + 1;
}
constexpr int Shape3Height = LiquidHeight(8);

constexpr QSize ZadOuterSize{698, 538};

QRect wallRect(int left, int capacity) {
    return {left, TZadForm::LiquidTop(capacity), WallWidth, LiquidHeight(capacity)};
}
QRect leftWall(int vessel, int capacity) {
    return wallRect(VesselPlaces[vessel].LeftWall, capacity);
}
QRect rightWall(int vessel, int capacity) {
    return wallRect(VesselPlaces[vessel].LeftWall + RightWallOffset, capacity);
}
QRect bottom(int vessel) {
    return {QPoint(VesselPlaces[vessel].LeftWall, BottomTop), BottomSize};
}
QRect liquid(int vessel, int height) {
    return {VesselPlaces[vessel].LeftWall + LiquidOffset, TZadForm::BaseLine, LiquidWidth, height};
}
// Labels take the size of their text: only their top-left corner is laid out.
QRect at(int left, int top) {
    return {left, top, 0, 0};
}

// What a control is and how it looks.
enum class Kind {
    Text,         // label in the window's font
    MessageText,  // label, bold red
    CounterText,  // label, bold blue
    VesselNumber, // label in the large bold font
    Liquid,       // sky-blue rectangle with an outline
    Cover,        // rectangle of the face colour without an outline
    Outline,      // white rectangle with a black outline
    Statement,    // multi-line text box with the button-face background
    Log,          // list box of one-line rows
    Button,       // push button
    Input,        // one-line input box
};

template <typename Control> using Member = Control* TZadControls::*;
using ControlMember = std::variant<Member<Label>, Member<Shape>, Member<QPlainTextEdit>,
                                   Member<QListWidget>, Member<QPushButton>, Member<QLineEdit>>;

// One control of the layout table: the member that holds it and its object name, what it
// is, where it stands (at 96 dots per inch, in client-area pixels) and its text at creation.
struct ControlRow {
    ControlMember Control;
    const char* Name;
    Kind What;
    QRect Place;
    QString Text = {};
};
#define CONTROL(name) &TZadControls::name, #name

// The window's controls in the order they are made; the task gives the cells that differ.
std::vector<ControlRow> LayoutTable(const TZadInfo& task) {
    const TZadLayout& layout = ZadLayouts.at(task.Number - 1);
    const Vessels& capacity = task.Capacity;
    const int numbersTop = layout.NumbersTop;
    const int counterLeft = layout.Label12Left;
    return {
        {CONTROL(Label3), Kind::Text, at(600, 8), QStringLiteral("Задание №%1").arg(task.Number)},
        {CONTROL(Label7), Kind::MessageText, at(16, 8)},
        {CONTROL(Label8), Kind::Text, at(552, 40), QStringLiteral("Результат переливания")},
        {CONTROL(Label9), Kind::VesselNumber, at(VesselPlaces[0].NumberLeft, numbersTop), "1"},
        {CONTROL(Label10), Kind::VesselNumber, at(VesselPlaces[1].NumberLeft, numbersTop), "2"},
        {CONTROL(Label11), Kind::VesselNumber, at(VesselPlaces[2].NumberLeft, numbersTop), "3"},
        // The liquids stand on the base line until the start picture lifts them.
        {CONTROL(Shape1), Kind::Liquid, liquid(0, LiquidHeight(capacity[0]))},
        {CONTROL(Shape2), Kind::Liquid, liquid(1, layout.Shape2Height)},
        {CONTROL(Shape3), Kind::Liquid, liquid(2, Shape3Height)},
        // Hides the lower ends of the liquids, which reach below the vessels; what is made
        // after it paints over it.
        {CONTROL(Shape7), Kind::Cover, {0, TZadForm::BaseLine, 553, 153}},
        {CONTROL(Label1), Kind::Text, at(32, 296), QStringLiteral("Откуда")},
        {CONTROL(Label2), Kind::Text, at(32, 328), QStringLiteral("Куда")},
        {CONTROL(Shape8), Kind::Outline, {56, TZadForm::BaseLine, 489, 1}},
        {CONTROL(Shape4), Kind::Outline, leftWall(0, capacity[0])},
        {CONTROL(Shape5), Kind::Outline, rightWall(0, capacity[0])},
        {CONTROL(Shape6), Kind::Outline, bottom(0)},
        {CONTROL(Shape9), Kind::Outline, bottom(1)},
        {CONTROL(Shape10), Kind::Outline, leftWall(1, capacity[1])},
        {CONTROL(Shape11), Kind::Outline, rightWall(1, capacity[1])},
        {CONTROL(Shape12), Kind::Outline, bottom(2)},
        {CONTROL(Shape13), Kind::Outline, leftWall(2, capacity[2])},
        {CONTROL(Shape14), Kind::Outline, rightWall(2, capacity[2])},
        // The amounts get their texts from the first showing of the amounts.
        {CONTROL(Label4), Kind::Text, at(VesselPlaces[0].AmountLeft, AmountsTop)},
        {CONTROL(Label5), Kind::Text, at(VesselPlaces[1].AmountLeft, AmountsTop)},
        {CONTROL(Label6), Kind::Text, at(VesselPlaces[2].AmountLeft, AmountsTop)},
        {CONTROL(Label12), Kind::CounterText, at(counterLeft, CounterTop),
         QStringLiteral("Осталось ходов:")},
        {CONTROL(Label13), Kind::CounterText, at(counterLeft + CounterOffset, CounterTop),
         QString::number(task.Budget)},
        // The windowed controls, in their tab order.
        {CONTROL(Memo1), Kind::Statement, {80, 400, 529, 89}},
        {CONTROL(ListBox1), Kind::Log, {552, 72, 121, 313}},
        {CONTROL(Button2), Kind::Button, {16, 48, 75, 25}, QStringLiteral("<=")},
        {CONTROL(Edit1), Kind::Input, {72, 288, 33, 21}},
        {CONTROL(Edit2), Kind::Input, {72, 320, 33, 21}},
        {CONTROL(Button1), Kind::Button, {128, 312, 75, 25}, QStringLiteral("OK")},
    };
}
#undef CONTROL

// Labels in the window's font have none of their own.
std::optional<QFont> labelFont(Kind kind) {
    if (kind == Kind::Text) {
        return std::nullopt;
    }
    if (kind == Kind::VesselNumber) {
        return VesselNumberFont();
    }
    QFont bold = WindowFont();
    bold.setBold(true);
    return bold;
}

template <typename... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
// clang 14 deduces no aggregate's template arguments by itself.
template <typename... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

// Makes the control of one row of the layout table, on `area`, into its member of `window`.
void make(TZadControls& window, QWidget* area, const TZadInfo& task, const ControlRow& row) {
    const QString name = QString::fromLatin1(row.Name);
    std::visit(
        Overloaded{
            [&](Member<Label> member) {
                Label* label =
                    new Label(area, name, row.Place.topLeft(), row.Text, labelFont(row.What));
                if (row.What == Kind::MessageText) {
                    FollowWithReadableTextColour(label, Colour::Red, EmphasisedTextContrast);
                } else if (row.What == Kind::CounterText) {
                    FollowWithReadableTextColour(label, Colour::Blue, OrdinaryTextContrast);
                }
                window.*member = label;
            },
            [&](Member<Shape> member) {
                switch (row.What) {
                case Kind::Cover: {
                    auto* cover = new Shape(area, name, row.Place, Colour::MenuBar(), std::nullopt);
                    FollowDesktopPalette(cover, [cover] { cover->SetFill(Colour::MenuBar()); });
                    window.*member = cover;
                    break;
                }
                default: {
                    auto* shape = new Shape(area, name, row.Place,
                                            row.What == Kind::Liquid ? Colour::SkyBlue : Qt::white);
                    // The base line, the walls and the liquids stand on the face (the liquids on
                    // a vessel's empty inside): each keeps its outline where it is seen there.
                    FollowDesktopPalette(shape, [shape] {
                        shape->SetOutline(
                            VisibleOutline(Colour::Black, shape->SeenFill(), Colour::BtnFace()));
                    });
                    window.*member = shape;
                    break;
                }
                }
            },
            [&](Member<QPlainTextEdit> member) {
                window.*member = MakeMemo(area, name, row.Place, task.TaskLines, Colour::BtnFace);
            },
            [&](Member<QListWidget> member) {
                auto* list = new QListWidget(area);
                list->setObjectName(name);
                list->setGeometry(row.Place);
                list->setUniformItemSizes(true);
                window.*member = list;
            },
            [&](Member<QPushButton> member) {
                window.*member = MakeButton(area, name, row.Place, row.Text);
            },
            [&](Member<QLineEdit> member) { window.*member = MakeEdit(area, name, row.Place); },
        },
        row.Control);
}

} // namespace

TZadForm::TZadForm(int number)
    : Form(QStringLiteral("Выполнение задания"), ZadOuterSize, TitleButtons::None),
      Info(ZadInfo(number)), ZadSession(Info) {
    setObjectName(QStringLiteral("Zad%1").arg(number));
    setFont(WindowFont());
}

const TZadControls& TZadForm::Controls() const {
    if (!Label3) {
        // Making the controls changes nothing that the window shows or keeps.
        const_cast<TZadForm*>(this)->MakeControls();
    }
    return *this;
}

void TZadForm::setVisible(bool visible) {
    if (visible) {
        Controls(); // complete before anything of the window shows
    }
    Form::setVisible(visible);
}

void TZadForm::MakeControls() {
    TZadControls& controls = *this;
    for (const ControlRow& row : LayoutTable(Info)) {
        make(controls, client(), Info, row);
    }
    setTabOrder(Memo1, ListBox1);
    setTabOrder(ListBox1, Button2);
    setTabOrder(Button2, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Button1);

    // What a screen reader says of the controls; labels and the log speak their own texts.
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Edit1->setAccessibleName(Label1->text());
    Edit1->setAccessibleDescription(QStringLiteral("Номер сосуда, из которого переливать"));
    Edit2->setAccessibleName(Label2->text());
    Edit2->setAccessibleDescription(QStringLiteral("Номер сосуда, в который переливать"));
    Button1->setAccessibleDescription(QStringLiteral("Перелить"));
    Button2->setAccessibleName(QStringLiteral("Назад"));
    Button2->setAccessibleDescription(QStringLiteral("Вернуться к выбору задания"));
    ListBox1->setAccessibleName(Label8->text());
    Memo1->setAccessibleName(QStringLiteral("Условие задачи"));
    Label7->setAccessibleDescription(QStringLiteral("Сообщение"));
    Label13->setAccessibleDescription(Label12->text());

    connect(Button1, &QPushButton::clicked, this, &TZadForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TZadForm::Button2Click);
    connect(Edit1, &QLineEdit::textChanged, this, &TZadForm::Edit1Change);
    connect(Edit2, &QLineEdit::textChanged, this, &TZadForm::Edit2Change);

    // What the window has shown since its creation: the state as the reset left it.
    StartPicture();
    ShowAmounts();
}

void TZadForm::FormActivate() {
    // Here and not at creation, as the first step of every activation: until the first one
    // the window is hidden, so nobody can type into the statement before.
    MakeReadOnly(Memo1);
    ZadSession.Reset();
    FocusFromBox();
    Label13->SetCaption(QString::number(State().MovesLeft));
    StartPicture();
    ListBox1->clear();
    ShowAmounts();
    Label7->SetCaption({});
    Announce(this, Utf8Text(OpeningAnnouncement(ZadSession)));
}

void TZadForm::FormClose() {
    Form2->Show();
}

void TZadForm::Button2Click() {
    Form2->Show();
    Close();
}

void TZadForm::Edit1Change() {
    Edit2->setFocus(Qt::OtherFocusReason);
    Edit2->selectAll();
}

void TZadForm::Edit2Change() {
    if (Button1->isEnabled()) {
        Button1->setFocus(Qt::OtherFocusReason);
    }
}

void TZadForm::Button1Click() {
    const std::string lineBefore = Label7->text().toStdString();
    const TPressOutcome press =
        ZadSession.Press(Edit1->text().toStdString(), Edit2->text().toStdString());
    if (!press.Taken) {
        return; // the task has its verdict; OK is disabled, so no click comes here
    }
    const TMoveOutcome& outcome = press.Move;
    switch (outcome.Kind) {
    case TMoveKind::EmptyInput:
        ShowErrorDialog(this, Utf8Text(outcome.BoxText));
        break;
    case TMoveKind::NotANumber:
        // The press ends with the box: nothing else changes and the focus stays where it was.
        ShowNumberErrorBox(this, Utf8Text(outcome.BoxText));
        return;
    default:
        ShowLine(outcome.LineAction, outcome.LineText);
        break;
    }
    if (outcome.Kind == TMoveKind::Poured) {
        PourPicture();
    }
    if (outcome.Counted) {
        AppendLog(outcome.LogLine);
        Edit1->clear();
        Edit2->clear();
        ShowAmounts();
        ShowMovesLeft(press.CounterGone);
        const TZadVerdict& verdict = press.Verdict;
        if (verdict.Kind != TVerdictKind::NoVerdict) {
            ShowInformationDialog(this, Utf8Text(verdict.BoxText));
            Label7->SetCaption(Utf8Text(verdict.LineText));
            Button1->setEnabled(!press.Finished);
            Form2->SetGrade(Info.Number, Utf8Text(verdict.GradeText));
        }
    }
    FocusFromBox();
    Announce(this, Utf8Text(PressAnnouncement(
                       {press, State(), lineBefore, Label7->text().toStdString()})));
}

void TZadForm::StartPicture() {
    // All three tops go where the start amounts put them (vessel 1 full, vessels 2 and 3
    // empty); left, width and height never change after creation.
    for (int vessel = 0; vessel < VesselCount; ++vessel) {
        Shape* shape = Liquids()[vessel];
        shape->move(shape->x(), LiquidTop(Info.Start[vessel]));
    }
}

void TZadForm::PourPicture() {
    // Only the tops move, each to where its vessel's amount puts it; the third vessel's top
    // already stands there.
    for (int vessel = 0; vessel < VesselCount; ++vessel) {
        Shape* shape = Liquids()[vessel];
        shape->move(shape->x(), LiquidTop(State().Amount[vessel]));
    }
}

void TZadForm::ShowAmounts() {
    for (int vessel = 0; vessel < VesselCount; ++vessel) {
        const std::int32_t amount = State().Amount[vessel];
        Amounts()[vessel]->SetCaption(QString::number(amount));
        // The vessel itself tells a screen reader what the picture shows.
        Liquids()[vessel]->setAccessibleName(QStringLiteral("Сосуд %1: вмещает %2 л, налито %3 л")
                                                 .arg(vessel + 1)
                                                 .arg(Info.Capacity[vessel])
                                                 .arg(amount));
    }
}

void TZadForm::ShowMovesLeft(bool counterGone) {
    Label13->SetCaption(QString::number(State().MovesLeft));
    if (counterGone) {
        Label12->hide();
        Label13->hide();
    }
}

void TZadForm::ShowLine(TLineAction action, const std::string& line) {
    switch (action) {
    case TLineAction::LineSet:
        Label7->SetCaption(Utf8Text(line));
        break;
    case TLineAction::LineClear:
        Label7->SetCaption({});
        break;
    case TLineAction::LineKeep:
        break;
    }
}

void TZadForm::AppendLog(const std::string& line) {
    auto* item = new QListWidgetItem(Utf8Text(line), ListBox1);
    item->setSizeHint({0, 13});
}

void TZadForm::FocusFromBox() {
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

} // namespace pluhar
