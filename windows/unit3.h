// SPDX-License-Identifier: MIT
// The splash window: the title screen that stands in front of the list for five seconds.
#pragma once

#include "controls.h"
#include "form.h"

class QTimer;

namespace pluhar {

// Starts decoding the title screen's two pictures on a thread of their own, while the windows
// before the title screen are made; the title screen takes them from there. Call once the
// application exists (the screen decides which size is decoded); a title screen made without
// it decodes its pictures itself.
void StartDecodingSplashPictures();

class TForm3 : public Form {
    Q_OBJECT

public:
    TForm3();

    static constexpr int SplashMilliseconds = 5000;

    // The title, drawn twice: black first, then grey over it a few pixels to the left.
    Label* Label1;
    Label* Label2;
    Label* Label3;
    Label* Label4;
    QLabel* Image2;
    QLabel* Image1;
    Label* Label5;
    Label* Label6;
    Label* Label7;
    // Running while the title screen stands in front.
    QTimer* Timer1;
    // Whether the title screen stands in front of the list: its time is not over.
    bool Stands() const;

    void Timer1Timer();

protected:
    void FormActivate() override;
};

} // namespace pluhar
