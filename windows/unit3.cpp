// SPDX-License-Identifier: MIT
// The splash window: shadowed title, two pictures, credit lines and its timer.
#include "unit3.h"

#include "look.h"

#include <QPixmap>
#include <QTimer>

namespace pluhar {

namespace {

constexpr QSize SplashOuterSize{701, 595};

// A picture drawn at its natural size from the top-left corner of its box, clipped to the box.
QLabel* makePicture(QWidget* parent, const QString& name, QRect box, const QString& resource) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(name);
    picture->setGeometry(box);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setScaledContents(false);
    picture->setPixmap(QPixmap(resource));
    return picture;
}

} // namespace

TForm3::TForm3() : Form(ApplicationTitle, SplashOuterSize, TitleButtons::None) {
    setObjectName(QStringLiteral("Form3"));
    setFont(WindowFont());
    QWidget* area = client();

    const QString firstLine = QStringLiteral("Исполнитель");
    const QString secondLine = QStringLiteral("\"Плюхарь\"");
    Label1 = new Label(area, "Label1", {64, 96}, firstLine);
    Label2 = new Label(area, "Label2", {248, 152}, secondLine);
    Label3 = new Label(area, "Label3", {60, 97}, firstLine);
    Label4 = new Label(area, "Label4", {243, 153}, secondLine);
    for (Label* title : {Label1, Label2, Label3, Label4}) {
        title->setFont(SplashTitleFont());
    }
    for (Label* shadow : {Label1, Label2}) {
        SetTextColour(shadow, Colour::Black);
    }
    for (Label* face : {Label3, Label4}) {
        SetTextColour(face, Colour::Grey);
    }

    Image2 = makePicture(area, "Image2", {48, 248, 273, 209}, QStringLiteral(":/pictures/spill.jpg"));
    Image1 =
        makePicture(area, "Image1", {392, 224, 273, 265}, QStringLiteral(":/pictures/beakers.jpg"));

    Label5 = new Label(area, "Label5", {144, 16},
                       QStringLiteral("Учебная программа для школьников: исполнитель, который "
                                      "переливает жидкость из сосуда в сосуд."));
    Label6 = new Label(area, "Label6", {144, 32},
                       QStringLiteral("Шесть задач на переливание: отмерь нужное количество "
                                      "за наименьшее число ходов."));
    Label7 = new Label(area, "Label7", {336, 528}, QStringLiteral("2026"));
    Label7->setAutoFillBackground(true);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(SplashMilliseconds);
    connect(Timer1, &QTimer::timeout, this, &TForm3::Timer1Timer);
    Timer1->start();
}

void TForm3::FormActivate() { SetFaceColour(this, Colour::SplashFace); }

void TForm3::Timer1Timer() {
    Timer1->stop();
    Close();
}

} // namespace pluhar
