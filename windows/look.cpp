// SPDX-License-Identifier: MIT
// The program's title, fonts and colours.
#include "look.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QWidget>

namespace pluhar {

namespace {
QFont pixelFont(const QString& family, int pixelHeight, bool bold) {
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
} // namespace

void SetUpApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("pluhar"));
    // Lets Wayland match the windows to the desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.pluhar.Pluhar"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PLUHAR_VERSION));
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/pictures/icon-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);
    // Where the fonts the windows were laid out in are missing, a metric-compatible free font
    // with full Cyrillic takes their place.
    for (const char* family : {"MS Sans Serif", "Arial"}) {
        QFont::insertSubstitutions(QString::fromLatin1(family),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("DejaVu Sans")});
    }
}

QFont WindowFont() {
    return pixelFont(QStringLiteral("MS Sans Serif"), 11, false);
}
QFont VesselNumberFont() {
    return pixelFont(QStringLiteral("MS Sans Serif"), 16, true);
}
QFont GradeFont() {
    return pixelFont(QStringLiteral("Arial"), 20, true);
}
QFont SplashTitleFont() {
    return pixelFont(QStringLiteral("MS Sans Serif"), 40, true);
}

namespace Colour {
QColor BtnFace() {
    return QApplication::palette().color(QPalette::Window);
}
QColor MenuBar() {
    return QApplication::palette().color(QPalette::Window);
}
QColor WindowText() {
    return QApplication::palette().color(QPalette::WindowText);
}
} // namespace Colour

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void SetFaceColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

} // namespace pluhar
