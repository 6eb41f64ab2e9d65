// SPDX-License-Identifier: MIT
// The splash window: shadowed title, two pictures, credit lines and its timer.
#include "unit3.h"

#include "contrast.h"
#include "look.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <array>
#include <future>
#include <optional>

namespace pluhar {

namespace {

constexpr QSize SplashOuterSize{701, 595};

// The two pictures, in the order the title screen makes them.
enum class Picture { Spill, Beakers };
using Pictures = std::array<QImage, 2>;

// High-density screens get the pictures rendered at twice the size, shown at the same size.
Pictures decodePictures(bool dense) {
    const auto decode = [dense](const char* name) {
        return QImage(QStringLiteral(":/pictures/%1%2.jpg")
                          .arg(QLatin1String(name), QLatin1String(dense ? "@2x" : "")));
    };
    return {decode("spill"), decode("beakers")};
}

// Decoding on a thread of its own: image files and images are the toolkit's thread-safe part.
std::optional<std::future<Pictures>>& pendingPictures() {
    static std::optional<std::future<Pictures>> pending;
    return pending;
}

Pictures takePictures() {
    std::optional<std::future<Pictures>>& pending = pendingPictures();
    const bool dense = qApp->devicePixelRatio() > 1.0;
    if (!pending) {
        return decodePictures(dense);
    }
    Pictures pictures = pending->get();
    pending.reset();
    return pictures;
}

// A picture drawn at its natural size from the top-left corner of its box, clipped to the box.
QLabel* makePicture(QWidget* parent, const QString& name, QRect box, QImage picture,
                    const QString& description) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(box);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setScaledContents(false);
    label->setPixmap(QPixmap::fromImage(std::move(picture)));
    label->setAccessibleName(description);
    return label;
}

} // namespace

void StartDecodingSplashPictures() {
    std::optional<std::future<Pictures>>& pending = pendingPictures();
    if (!pending) {
        pending = std::async(std::launch::async, decodePictures, qApp->devicePixelRatio() > 1.0);
    }
}

// The title screen has no taskbar entry of its own: the list, behind it, has the program's.
TForm3::TForm3() : Form(ApplicationTitle, SplashOuterSize, TitleButtons::None, TaskbarEntry::None) {
    setObjectName(QStringLiteral("Form3"));
    setFont(WindowFont());
    QWidget* area = client();

    // The title in two lines, broken at its first space.
    const QString firstLine = ApplicationTitle.section(QLatin1Char(' '), 0, 0);
    const QString secondLine = ApplicationTitle.section(QLatin1Char(' '), 1);
    const QFont titleFont = SplashTitleFont();
    Label1 = new Label(area, "Label1", {64, 96}, firstLine, titleFont);
    Label2 = new Label(area, "Label2", {248, 152}, secondLine, titleFont);
    Label3 = new Label(area, "Label3", {60, 97}, firstLine, titleFont);
    Label4 = new Label(area, "Label4", {243, 153}, secondLine, titleFont);
    for (Label* shadow : {Label1, Label2}) {
        SetTextColour(shadow, Colour::Black);
    }
    for (Label* face : {Label3, Label4}) {
        SetTextColour(face, Colour::Grey);
    }

    Pictures pictures = takePictures();
    Image2 = makePicture(area, "Image2", {48, 248, 273, 209},
                         std::move(pictures[static_cast<int>(Picture::Spill)]),
                         QStringLiteral("Опрокинутый стакан и пролитое молоко"));
    Image1 = makePicture(area, "Image1", {392, 224, 273, 265},
                         std::move(pictures[static_cast<int>(Picture::Beakers)]),
                         QStringLiteral("Две мензурки: из малой жидкость переливают в большую"));

    Label5 = new Label(area, "Label5", {144, 16},
                       QStringLiteral("Учебная программа для школьников: исполнитель, который "
                                      "переливает жидкость из сосуда в сосуд."));
    Label6 = new Label(area, "Label6", {144, 32},
                       QStringLiteral("Шесть задач на переливание: отмерь нужное количество "
                                      "за наименьшее число ходов."));
    Label7 = new Label(area, "Label7", {336, 528}, QStringLiteral("2026"));
    Label7->setAutoFillBackground(true);
    // The title screen keeps its own light look whole, whatever the desktop: its colour, title
    // and pictures are fixed and light, and so are its lines, in the desktop's text colour
    // where that reads on the light face and in the light look's black where a dark desktop
    // makes it light. A grey of the desktop's text, just dark enough, would read as a
    // faded line beside the black title.
    for (Label* line : {Label5, Label6, Label7}) {
        FollowWithTextColour(line, [](QPalette::ColorGroup group) {
            const QColor desktopText = QApplication::palette().color(group, QPalette::WindowText);
            return ContrastRatio(desktopText, Colour::SplashFace) >= OrdinaryTextContrast
                       ? desktopText
                       : Colour::Black;
        });
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(SplashMilliseconds);
    // A coarse timer may fire up to a twentieth early; the title screen stands its full time.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TForm3::Timer1Timer);
    Timer1->start();
    // While the timer runs, the window system itself keeps the title screen in front of the
    // list, the main form made before it: activated through the taskbar or the window switcher,
    // the list never stands in front of it, and only the activation comes back to it late.
    if (MainForm() != this) {
        KeepInFrontOf(MainForm());
    }
}

void TForm3::FormActivate() {
    SetFaceColour(this, Colour::SplashFace);
}

bool TForm3::Stands() const {
    return Timer1->isActive();
}

void TForm3::Timer1Timer() {
    Timer1->stop();
    KeepInFrontOf(nullptr);
    Close();
}

} // namespace pluhar
