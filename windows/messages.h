// SPDX-License-Identifier: MIT
// The modal message boxes the task windows open.
#pragma once

#include <QString>

class QFont;
class QSize;
class QWidget;

namespace pluhar {

// Each box is modal to the whole program and centred on the screen; the call returns when it
// is closed, whichever way. The window that opened it then has the focus back. A box never
// reaches past the screen it opens on and shows its whole text where the text fits; where it
// does not, the box shows the start and the end of the text with "…" between them (for the
// number box, of the pupil's text between the quotes).

// Error kind: title "Error", a stop icon, the buttons "OK" and "Cancel".
void ShowErrorDialog(QWidget* owner, const QString& text);
// Information kind: title "Information", an information icon, the buttons "OK" and "Cancel".
void ShowInformationDialog(QWidget* owner, const QString& text);
// The box for a text that is not a whole number: the application title, a stop icon, one OK.
void ShowNumberErrorBox(QWidget* owner, const QString& text);

// `text` with its part from `first` up to `last` cut down to `keep` characters: the first half
// of them, "…", then the last ones. The text is returned as it is where the part has no more
// than `keep` characters. The two halves of a character outside the basic plane are never
// parted.
QString ShortenedText(const QString& text, qsizetype first, qsizetype last, qsizetype keep);

// The most characters of `text` that an area of `size` could show in `font`, however they are
// wrapped: a line no longer than the area's width for the narrowest of them, a line spacing each.
qsizetype MostCharactersShown(const QString& text, const QFont& font, QSize size);

} // namespace pluhar
