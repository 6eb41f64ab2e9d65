// SPDX-License-Identifier: MIT
// The modal message boxes the task windows open.
#include "messages.h"

#include "look.h"

#include <QMessageBox>
#include <QWidget>

namespace pluhar {

namespace {

void showBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
             QMessageBox::StandardButtons buttons) {
    // Without a parent the box centres itself on the screen rather than over the window.
    QMessageBox box(icon, title, text, buttons);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // The forms take no part in quitting; a parentless box would otherwise be the program's
    // last window, and closing it would make the toolkit quit and close the task window.
    box.setAttribute(Qt::WA_QuitOnClose, false);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                              : QMessageBox::Ok);
    if (owner) {
        box.setWindowIcon(owner->windowIcon());
    }
    box.exec();
    if (owner && owner->isVisible()) {
        owner->activateWindow();
    }
}

} // namespace

void ShowErrorDialog(QWidget* owner, const QString& text) {
    showBox(owner, QMessageBox::Critical, QStringLiteral("Error"), text,
            QMessageBox::Ok | QMessageBox::Cancel);
}

void ShowInformationDialog(QWidget* owner, const QString& text) {
    showBox(owner, QMessageBox::Information, QStringLiteral("Information"), text,
            QMessageBox::Ok | QMessageBox::Cancel);
}

void ShowNumberErrorBox(QWidget* owner, const QString& text) {
    showBox(owner, QMessageBox::Critical, ApplicationTitle, text, QMessageBox::Ok);
}

} // namespace pluhar
