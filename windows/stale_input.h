// SPDX-License-Identifier: MIT
// Input that reaches the program after the window it was aimed at has gone from the screen.
#pragma once

#include <QObject>

namespace pluhar {

// While it exists, a press, a key, a turn of the wheel, a touch or a pen stroke that reaches a
// control whose window is hidden does nothing. The pupil gave it to a window on the screen; a
// program busy for a moment takes it only after an earlier input has hidden that window (a
// second click on "Выбор" queued behind the first), and a window hidden takes no input, as it
// would have taken none had the program been quick.
class StaleInputGuard final : public QObject {
public:
    StaleInputGuard();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace pluhar
