// SPDX-License-Identifier: MIT
// Text pasted from another X program's selection or clipboard, read without stopping the program.
#pragma once

#include <QClipboard>

#include <functional>

class QObject;

namespace pluhar {

// Starts reading the text of the primary selection or the clipboard that another X program
// holds and returns at once; `take` gets the text from the event loop once the other program
// has sent it, or an empty text if it offers none or does not finish within the time the toolkit
// itself would wait for each answer. The toolkit reads such a selection synchronously, and an owner
// that never answers would stop the program for that time, twice over where the toolkit asks for
// the list of formats again. Nothing is delivered once `receiver` has gone. Returns false, starting
// nothing, where the toolkit answers at once and should be asked instead: on other platforms,
// when no program holds the selection, and when this program holds it itself.
bool ReadForeignText(QClipboard::Mode mode, QObject* receiver,
                     std::function<void(const QString&)> take);

// As ReadForeignText, for the text of a drag from another X program being dropped now (call it
// from the drop's handler): read from the drag's own selection, in the form of text the drag
// offered when it came in. Returns false, starting nothing, where no such drop is under way, it
// offers no text, or the drag came in before FollowForeignDrags.
bool ReadForeignDrop(QObject* receiver, std::function<void(const QString&)> take);

// From now on notes what the drags of other programs over the program's windows offer, for
// ReadForeignDrop. The boxes that take drops call it when they are first shown, which costs the
// program's start nothing.
void FollowForeignDrags();

// Whether a text is still being read from another program: its paste has not gone in yet.
bool ForeignTextPending();

} // namespace pluhar
