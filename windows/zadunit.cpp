// SPDX-License-Identifier: MIT
// The task window: layout, display steps and what it does on its events.
#include "zadunit.h"

#include "announcement.h"
#include "look.h"
#include "messages.h"
#include "program.h"
#include "reader.h"
#include "unit2.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace pluhar {

namespace {

// What the six task windows do not share: the height of the vessel numbers, the height of
// vessel 2's liquid rectangle and the place of the moves-left counter.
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
constexpr int LiquidOffset = 3;
constexpr int LiquidWidth = 97;
constexpr int BottomTop = 245;
constexpr QSize BottomSize{104, 5};

constexpr QSize ZadOuterSize{698, 538};

QRect wallRect(int left, int capacity) {
    const int height = TZadForm::LitrePixels * capacity + 1;
    return {left, TZadForm::LiquidTop(capacity), WallWidth, height};
}

} // namespace

TZadForm::TZadForm(int number)
    : Form(QStringLiteral("Выполнение задания"), ZadOuterSize, TitleButtons::None),
      Info(ZadInfo(number)), ZadSession(Info) {
    const TZadLayout& layout = ZadLayouts.at(number - 1);
    const Vessels& capacity = Info.Capacity;
    QWidget* area = client();
    setObjectName(QStringLiteral("Zad%1").arg(number));
    setFont(WindowFont());

    Label3 = new Label(area, "Label3", {600, 8}, QStringLiteral("Задание №%1").arg(number));
    QFont bold = WindowFont();
    bold.setBold(true);
    Label7 = new Label(area, "Label7", {16, 8}, {}, bold);
    SetTextColour(Label7, Colour::Red);
    Label8 = new Label(area, "Label8", {552, 40}, QStringLiteral("Результат переливания"));
    std::array<Label*, VesselCount> numbers{};
    for (int vessel = 0; vessel < VesselCount; ++vessel) {
        const VesselPlace& place = VesselPlaces[vessel];
        numbers[vessel] = new Label(area, QStringLiteral("Label%1").arg(9 + vessel),
                                    {place.NumberLeft, layout.NumbersTop},
                                    QString::number(vessel + 1), VesselNumberFont());
    }
    Label9 = numbers[0];
    Label10 = numbers[1];
    Label11 = numbers[2];

    const int liquidHeights[VesselCount] = {LitrePixels * capacity[0] + 1, layout.Shape2Height,
                                            129};
    std::array<Shape*, VesselCount> liquid{};
    for (int vessel = 0; vessel < VesselCount; ++vessel) {
        const int left = VesselPlaces[vessel].LeftWall + LiquidOffset;
        liquid[vessel] =
            new Shape(area, QStringLiteral("Shape%1").arg(1 + vessel),
                      {left, BaseLine, LiquidWidth, liquidHeights[vessel]}, Colour::SkyBlue);
    }
    Shape1 = liquid[0];
    Shape2 = liquid[1];
    Shape3 = liquid[2];
    // The cover hides the lower ends of the liquid rectangles, which reach below the vessels.
    Shape7 = new Shape(area, "Shape7", {0, BaseLine, 553, 153}, Colour::MenuBar(), std::nullopt);
    Label1 = new Label(area, "Label1", {32, 296}, QStringLiteral("Откуда"));
    Label2 = new Label(area, "Label2", {32, 328}, QStringLiteral("Куда"));
    Shape8 = new Shape(area, "Shape8", {56, BaseLine, 489, 1});

    auto leftWall = [&](int vessel, const char* name) {
        return new Shape(area, name, wallRect(VesselPlaces[vessel].LeftWall, capacity[vessel]));
    };
    auto rightWall = [&](int vessel, const char* name) {
        return new Shape(
            area, name,
            wallRect(VesselPlaces[vessel].LeftWall + RightWallOffset, capacity[vessel]));
    };
    auto bottom = [&](int vessel, const char* name) {
        return new Shape(area, name,
                         {QPoint(VesselPlaces[vessel].LeftWall, BottomTop), BottomSize});
    };
    Shape4 = leftWall(0, "Shape4");
    Shape5 = rightWall(0, "Shape5");
    Shape6 = bottom(0, "Shape6");
    Shape9 = bottom(1, "Shape9");
    Shape10 = leftWall(1, "Shape10");
    Shape11 = rightWall(1, "Shape11");
    Shape12 = bottom(2, "Shape12");
    Shape13 = leftWall(2, "Shape13");
    Shape14 = rightWall(2, "Shape14");

    std::array<Label*, VesselCount> amount{};
    for (int vessel = 0; vessel < VesselCount; ++vessel) {
        // The texts come with the first showing of the amounts, below.
        amount[vessel] = new Label(area, QStringLiteral("Label%1").arg(4 + vessel),
                                   {VesselPlaces[vessel].AmountLeft, 256});
    }
    Label4 = amount[0];
    Label5 = amount[1];
    Label6 = amount[2];

    Label12 = new Label(area, "Label12", {layout.Label12Left, 8}, QStringLiteral("Осталось ходов:"),
                        bold);
    Label13 = new Label(area, "Label13", {layout.Label12Left + CounterOffset, 8},
                        QString::number(Info.Budget), bold);
    for (Label* counter : {Label12, Label13}) {
        SetTextColour(counter, Colour::Blue);
    }

    Memo1 = MakeMemo(area, "Memo1", {80, 400, 529, 89}, Info.TaskLines, Colour::BtnFace());

    ListBox1 = new QListWidget(area);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setGeometry(552, 72, 121, 313);
    ListBox1->setUniformItemSizes(true);

    Button2 = MakeButton(area, "Button2", {16, 48, 75, 25}, QStringLiteral("<="));
    Edit1 = MakeEdit(area, "Edit1", {72, 288, 33, 21});
    Edit2 = MakeEdit(area, "Edit2", {72, 320, 33, 21});
    Button1 = MakeButton(area, "Button1", {128, 312, 75, 25}, QStringLiteral("OK"));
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
    // Before the focus returns to the from box, so that its focus event carries the news.
    Announce(Edit1, Utf8Text(PressAnnouncement(
                        {press, State(), lineBefore, Label7->text().toStdString()})));
    FocusFromBox();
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
