// SPDX-License-Identifier: MIT
// The modal message boxes the task windows open.
#pragma once

#include <QString>

class QWidget;

namespace pluhar {

// Each box is modal to the whole program and centred on the screen; the call returns when it
// is closed, whichever way. The window that opened it then has the focus back.

// Error kind: title "Error", a stop icon, the buttons "OK" and "Cancel".
void ShowErrorDialog(QWidget* owner, const QString& text);
// Information kind: title "Information", an information icon, the buttons "OK" and "Cancel".
void ShowInformationDialog(QWidget* owner, const QString& text);
// The box for a text that is not a whole number: the application title, a stop icon, one OK.
void ShowNumberErrorBox(QWidget* owner, const QString& text);

} // namespace pluhar
