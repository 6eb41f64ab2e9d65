// SPDX-License-Identifier: MIT
// The program's title, fonts and colours.
#include "look.h"

#include "contrast.h"
#include "identity.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include <utility>

namespace pluhar {

const QString ApplicationTitle = QString::fromUtf8(identity::Title);

namespace {

// The Liberation Sans that the program carries (resources/fonts), registered with the toolkit
// on first use: only where the system has no metric-compatible family, so that a system that
// has one reads no font at start-up that it already has. None where it is built to rely on the
// system's copy.
QString carriedFamily() {
    QString family;
#if PLUHAR_CARRIES_FONTS
    for (const char* face : {"LiberationSans-Regular", "LiberationSans-Bold"}) {
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/%1.ttf").arg(face));
        family = QFontDatabase::applicationFontFamilies(id).value(0, family);
    }
#endif
    return family;
}

// The windows were laid out in "MS Sans Serif" and "Arial" as Liberation Sans draws them at 96
// dots per inch. Where the family is missing, the first installed family metric-compatible with
// Liberation Sans stands in, or else the program's own copy of it: any other family (DejaVu
// Sans, for one) is wider, and statements, headings and credit lines would not fit their boxes.
// It is chosen once and asked for by its own name: a font asked for by a missing name sends
// the toolkit through its fallback search again for every size and weight. The list of
// installed families is looked up rather than asked about each name, which would resolve a
// missing name's aliases first.
QString installedFamily(const QString& family) {
    const QStringList installed = QFontDatabase::families();
    for (const QString& candidate :
         {family, QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")}) {
        if (installed.contains(candidate, Qt::CaseInsensitive)) {
            return candidate;
        }
    }
    static const QString carried = carriedFamily();
    return carried.isEmpty() ? family : carried; // else the toolkit's own fallbacks decide
}

const QString& WindowFamily() {
    static const QString family = installedFamily(QStringLiteral("MS Sans Serif"));
    return family;
}
const QString& GradeFamily() {
    static const QString family = installedFamily(QStringLiteral("Arial"));
    return family;
}

QFont pixelFont(const QString& family, int pixelHeight, bool bold) {
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
} // namespace

void NameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("pluhar"));
    // Lets Wayland match the windows to the desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(identity::Id));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(identity::Version));
}

void SetApplicationIcon() {
    // The sizes of title bars and window switchers; launchers and docks take the larger ones
    // from the icon theme the desktop entry names. Each size costs a decoding at start-up.
    // Read as PNG and nothing else: a file given to the icon by name is first offered to every
    // image plugin of the toolkit, which loads them all (GIF and ICO) for the one built-in format.
    QIcon icon;
    for (int size : identity::WindowIconSizes) {
        QImageReader png(QStringLiteral(":/pictures/icon-%1.png").arg(size), "png");
        png.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImageReader(&png));
    }
    QApplication::setWindowIcon(icon);
}

QFont WindowFont() {
    return pixelFont(WindowFamily(), 11, false);
}
QFont VesselNumberFont() {
    return pixelFont(WindowFamily(), 16, true);
}
QFont GradeFont() {
    return pixelFont(GradeFamily(), 20, true);
}
QFont SplashTitleFont() {
    return pixelFont(WindowFamily(), 40, true);
}

namespace Colour {
QColor BtnFace() {
    return QApplication::palette().color(QPalette::Window);
}
QColor MenuBar() {
    return BtnFace();
}
QColor WindowText() {
    return QApplication::palette().color(QPalette::WindowText);
}
} // namespace Colour

namespace {

const QString FollowerName = QStringLiteral("desktopPaletteFollower");

// Only windows are told that the desktop's palette changed; the controls in them learn of it
// as a change of their own palette, which setting one of their colours causes too.
class PaletteFollower : public QObject {
public:
    PaletteFollower(QWidget* widget, std::function<void()> apply)
        : QObject(widget), Apply(std::move(apply)) {
        setObjectName(FollowerName);
        widget->window()->installEventFilter(this);
        Apply();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ApplicationPaletteChange) {
            Apply();
        }
        return false;
    }

private:
    std::function<void()> Apply;
};

} // namespace

void FollowDesktopPalette(QWidget* widget, std::function<void()> apply) {
    delete widget->findChild<QObject*>(FollowerName, Qt::FindDirectChildrenOnly);
    new PaletteFollower(widget, std::move(apply));
}

void KeepInactiveTextReadable(QWidget* window) {
    FollowDesktopPalette(window, [window] {
        // Only the inactive texts: the window's other colours stay its own (the title screen's
        // face) or the desktop's.
        const QPalette readable = WithReadableInactiveText(QApplication::palette(window));
        QPalette palette = window->palette();
        for (QPalette::ColorRole text :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            palette.setColor(QPalette::Inactive, text, readable.color(QPalette::Inactive, text));
        }
        window->setPalette(palette);
    });
}

void FollowWithTextColour(QWidget* widget, std::function<QColor(QPalette::ColorGroup)> colour) {
    FollowDesktopPalette(widget, [widget, colour = std::move(colour)] {
        QPalette palette = widget->palette();
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::WindowText, colour(group));
        }
        widget->setPalette(palette);
    });
}

void FollowWithReadableTextColour(QWidget* widget, const QColor& laidOut, double minimum) {
    FollowWithTextColour(widget, [laidOut, minimum](QPalette::ColorGroup group) {
        return ReadableColour(laidOut, QApplication::palette().color(group, QPalette::Window),
                              minimum);
    });
}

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
