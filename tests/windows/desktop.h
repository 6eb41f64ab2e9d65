// SPDX-License-Identifier: MIT
// The desktop around the program in the tests: drags that other programs drop onto the
// program's windows.
#pragma once

#include <QPoint>

class QMimeData;
class QWidget;

namespace pluhar::test {

// A drag from another program, moved onto `at` in `window` and let go there, delivered as the
// window delivers it: to the control under the pointer or the nearest one above it that takes
// drops. Returns whether the drop was taken.
bool DropOnto(QWidget* window, QPoint at, const QMimeData* data);

} // namespace pluhar::test
