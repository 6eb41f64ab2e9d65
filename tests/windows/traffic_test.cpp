// SPDX-License-Identifier: MIT
// The form layer's decisions fed event by event, without windows: placement within the
// available area, and what the traffic state does with the layer's operations and with the
// platform's settled reports.
#include "client_view.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

using namespace pluhar;
using namespace pluhar::traffic;

namespace {

// A row's name as a test's name: letters and digits, the rest as underscores.
template <typename Case> std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string name = info.param.Name;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

struct PlacementCase {
    std::string Name;
    QSize Client;
    QMargins Frame;
    QRect Available;
    QRect Desktop;
    Placement Expected;
};

const QMargins Openbox(1, 20, 1, 5);
const QMargins Assumed(8, 31, 8, 8);
const QRect Large(0, 0, 1280, 1024);
// The vertical scroll bar's width and the horizontal one's height, told apart.
const QSize ScrollBars(16, 17);

class FirstPlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(FirstPlacementTest, PlacesTheFrameWithinTheAvailableArea) {
    const PlacementCase& row = GetParam();
    const Placement place =
        FirstPlacement(row.Client, row.Frame, row.Available, row.Desktop, ScrollBars);
    EXPECT_EQ(place.FrameTopLeft, row.Expected.FrameTopLeft);
    EXPECT_EQ(place.Client, row.Expected.Client);
    const QRect frame(place.FrameTopLeft, place.Client.grownBy(row.Frame));
    EXPECT_TRUE(row.Available.contains(frame));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirstPlacementTest,
    testing::Values(
        // A large enough screen: centred by the frame, the size as it is.
        PlacementCase{"openbox frame", {683, 531}, Openbox, Large, Large, {{297, 234}, {683, 531}}},
        PlacementCase{"assumed frame", {683, 531}, Assumed, Large, Large, {{290, 227}, {683, 531}}},
        PlacementCase{"no frame", {683, 531}, {}, Large, Large, {{298, 246}, {683, 531}}},
        // A panel at the top: the centre of the desktop is kept where the frame fits below it.
        PlacementCase{"below a panel",
                      {683, 531},
                      Openbox,
                      {0, 30, 1280, 994},
                      Large,
                      {{297, 234}, {683, 531}}},
        // A panel that the centred frame would reach under: moved down no further than needed.
        PlacementCase{"moved below a tall panel",
                      {683, 531},
                      Openbox,
                      {0, 300, 1280, 724},
                      Large,
                      {{297, 300}, {683, 531}}},
        // Smaller than the window: as large as the area, the client area shrinks.
        PlacementCase{"a small screen",
                      {685, 556},
                      Openbox,
                      {0, 0, 640, 480},
                      {0, 0, 640, 480},
                      {{0, 0}, {638, 455}}},
        PlacementCase{"a small screen with a panel",
                      {683, 531},
                      Assumed,
                      {0, 24, 800, 576},
                      {0, 0, 800, 600},
                      {{50, 24}, {683, 531}}},
        // Too narrow only: the horizontal bar below the client area, where there is room for
        // it, so that it covers nothing and no vertical bar is needed.
        PlacementCase{"too narrow only",
                      {683, 531},
                      Openbox,
                      {0, 0, 600, 1024},
                      {0, 0, 600, 1024},
                      {{0, 225}, {598, 548}}},
        // Too short only, as at 1.5 on a 1366 x 768 screen: the vertical bar beside the client
        // area, the window centred with it.
        PlacementCase{"too short only",
                      {683, 531},
                      Openbox,
                      {0, 0, 910, 512},
                      {0, 0, 910, 512},
                      {{104, 0}, {699, 487}}},
        PlacementCase{"too short only, just room beside",
                      {683, 531},
                      Openbox,
                      {0, 0, 701, 512},
                      {0, 0, 701, 512},
                      {{0, 0}, {699, 487}}},
        // Not room enough for the whole bar: both bars, the client area as wide as it is.
        PlacementCase{"too short only, no room beside",
                      {683, 531},
                      Openbox,
                      {0, 0, 700, 512},
                      {0, 0, 700, 512},
                      {{7, 0}, {683, 487}}},
        PlacementCase{"too short only, below a panel on two screens",
                      {682, 499},
                      Assumed,
                      {0, 40, 1820, 472},
                      {0, 0, 1820, 512},
                      {{553, 40}, {698, 433}}},
        PlacementCase{"two screens",
                      {685, 556},
                      Openbox,
                      {0, 0, 3840, 1080},
                      {0, 0, 3840, 1080},
                      {{1576, 249}, {685, 556}}},
        PlacementCase{"a desktop left of the origin",
                      {685, 556},
                      Openbox,
                      {-1920, 0, 3840, 1080},
                      {-1920, 0, 3840, 1080},
                      {{0, 249}, {685, 556}}}),
    caseName<PlacementCase>);

TEST(PlaceWithin, AWindowMovedPartlyOffTheAreaComesBackInside) {
    const Placement place = PlaceWithin({683, 531}, Openbox, {-1, -20}, Large);
    EXPECT_EQ(place.FrameTopLeft, QPoint(0, 0));
    EXPECT_EQ(place.Client, QSize(683, 531));
    EXPECT_EQ(PlaceWithin({683, 531}, Openbox, {1000, 900}, Large).FrameTopLeft,
              QPoint(1280 - 685, 1024 - 556));
    EXPECT_EQ(PlaceWithin({683, 531}, Openbox, {100, 100}, Large).FrameTopLeft, QPoint(100, 100));
}

// A window shown again where it was keeps the room its first showing gave its scroll bar, and
// gets no more.
TEST(PlaceWithin, AWindowShownAgainKeepsItsBarsRoom) {
    const QRect small(0, 0, 910, 512);
    const Placement first = FirstPlacement({683, 531}, Openbox, small, small, ScrollBars);
    EXPECT_EQ(PlaceWithin(first.Client, Openbox, first.FrameTopLeft, small), first);
}

struct BarsCase {
    std::string Name;
    QSize View; // the scroll area without bars
    NeededBars Expected;
};

class ScrollBarsTest : public testing::TestWithParam<BarsCase> {};

// The list's client area, 683 x 531, in views of each kind, with bars of 16 and 17.
TEST_P(ScrollBarsTest, ShowsABarOnlyWhereTheViewIsShortOfTheContent) {
    const BarsCase& row = GetParam();
    EXPECT_EQ(ScrollBarsNeeded({683, 531}, row.View, ScrollBars), row.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScrollBarsTest,
    testing::Values(BarsCase{"as large", {683, 531}, {false, false}},
                    BarsCase{"larger", {900, 700}, {false, false}},
                    // The window system's rounding at a fractional scale.
                    BarsCase{"a pixel short each way", {682, 530}, {false, false}},
                    // Two are not: the vertical bar then covers the right edge.
                    BarsCase{"two pixels short in height", {683, 529}, {true, true}},
                    // Too short, with the vertical bar's room beside the content.
                    BarsCase{"too short, room beside", {699, 487}, {false, true}},
                    BarsCase{
                        "too short, room beside but for the rounding", {698, 487}, {false, true}},
                    // Too short, and the vertical bar covers the content's right edge.
                    BarsCase{"too short, no room beside", {683, 487}, {true, true}},
                    BarsCase{"too narrow, room below", {598, 548}, {true, false}},
                    BarsCase{"too narrow, no room below", {598, 540}, {true, true}},
                    BarsCase{"too small", {300, 200}, {true, true}}),
    caseName<BarsCase>);

TEST(CentredIn, HalvesTheDifferenceOnTheArea) {
    EXPECT_EQ(CentredIn({101, 51}, {10, 20, 300, 200}), QPoint(109, 94));
    // A screen left of the origin: nothing keeps a box from it.
    EXPECT_EQ(CentredIn({100, 100}, {-1920, 0, 1920, 1080}), QPoint(-1010, 490));
    // A window larger than the desktop starts at the desktop's corner.
    EXPECT_EQ(CentredPosition({700, 500}, {100, 50, 640, 480}), QPoint(100, 50));
}

// A form's placement, fed event by event: the first mapping, moves and the window system's
// reports, hiding, and mapping again.
class PlacingTest : public testing::Test {
protected:
    // Asks for the frame the window manager will draw, counting the questions; `untold`: how
    // the window system centres a window whose frame it does not tell.
    std::function<FrameTold()> Told(std::optional<QMargins> frame,
                                    FrameCentring untold = FrameCentring::ByAssumedFrame) {
        return [this, frame, untold] {
            ++Asked;
            return FrameTold{frame, frame ? FrameCentring::ByToldFrame : untold};
        };
    }
    Placing::StandingNow At(QPoint frameTopLeft, QMargins frame = Openbox) const {
        return [standing = Standing{{frameTopLeft, Client}, frame}] { return standing; };
    }
    Placing Where;
    QSize Client{683, 531};
    int Asked = 0;
    Clock::time_point Now = Clock::now();
};

TEST_F(PlacingTest, TheFirstMappingCentresByTheFrameToldOrByTheFramesCorner) {
    const Standing told = Where.Map(Client, ScrollBars, Told(Openbox), Large, Large, Now);
    EXPECT_EQ(told, (Standing{{{297, 234}, Client}, Openbox, FrameCentring::ByToldFrame}));
    EXPECT_EQ(told.Client(), QRect(QPoint(298, 254), Client));
    EXPECT_EQ(Where.Frame(), Openbox);
    Placing unframed;
    EXPECT_EQ(unframed.Map(Client, ScrollBars, Told(std::nullopt), Large, Large, Now),
              (Standing{{{290, 227}, Client}, Assumed, FrameCentring::ByAssumedFrame}));
    EXPECT_EQ(Asked, 2);
}

// A window manager that frames without telling how centres the frame itself, on the client
// area's centre where the assumed frame would stand centred: nothing is asked for, and the
// place counts as normal.
TEST_F(PlacingTest, AWindowManagerThatTellsNoFrameCentresItByGravity) {
    const Standing centred = Where.Map(
        Client, ScrollBars, Told(std::nullopt, FrameCentring::ByWindowManager), Large, Large, Now);
    EXPECT_EQ(centred, (Standing{{{290, 227}, Client}, Assumed, FrameCentring::ByWindowManager}));
    EXPECT_EQ(centred.Client(), QRect(QPoint(298, 246), Client));
    EXPECT_TRUE(Where.Placed(true, true, At({5, 5}), QRect({6, 25}, Client), Now));
    Where.Unmapped(At({0, 0}), Held::Maximised);
    EXPECT_EQ(Where.Map(Client, ScrollBars, Told(Openbox), Large, Large, Now),
              (Standing{{{290, 227}, Client}, Assumed, FrameCentring::ByToldFrame}));
}

TEST_F(PlacingTest, AFormComesBackWhereItWasOrAtItsNormalPlaceWhenHiddenMaximised) {
    Where.Map(Client, ScrollBars, Told(Openbox), Large, Large, Now);
    // The pupil moved it, and the window system reports the place.
    EXPECT_TRUE(Where.Placed(true, true, At({100, 100}), QRect({101, 120}, Client),
                             Now + PlaceAnswerBound));
    Where.Looked(At({100, 100}), Held::Normal);
    // Maximised: the window system's place is not normal; hidden so, it comes back unmaximised.
    Where.Looked(At({0, 0}), Held::Maximised);
    Where.Unmapped(At({0, 0}), Held::Maximised);
    EXPECT_EQ(Where.Map(Client, ScrollBars, Told(Assumed), Large, Large, Now),
              (Standing{{{100, 100}, Client}, Openbox, FrameCentring::ByToldFrame}));
    EXPECT_EQ(Asked, 1);
    // Hidden where it stands, partly off the screen: back inside it.
    Where.Unmapped(At({1000, 900}), Held::Normal);
    EXPECT_EQ(Where.Map(Client, ScrollBars, Told(Assumed), Large, Large, Now).Place.FrameTopLeft,
              QPoint(1280 - 685, 1024 - 556));
    // A minimised form is hidden where it stands.
    Where.Unmapped(At({5, 5}), Held::Minimised);
    EXPECT_EQ(Where.Map(Client, ScrollBars, Told(Assumed), Large, Large, Now).Place.FrameTopLeft,
              QPoint(5, 5));
}

// Until the window system reports the place asked for last, its reports answer places asked
// earlier; past the bound it has its way.
TEST_F(PlacingTest, ReportsBeforeTheAnswerToTheLastPlaceAskedAreLeftAlone) {
    const Standing given = Where.Map(Client, ScrollBars, Told(Openbox), Large, Large, Now);
    EXPECT_FALSE(Where.Placed(false, true, At({0, 0}), QRect({1, 20}, Client), Now));
    EXPECT_FALSE(Where.Placed(true, true, At({0, 0}), QRect({1, 20}, Client), Now));
    EXPECT_TRUE(Where.Placed(true, true, At({297, 234}), given.Client(), Now));
    // Answered: any report counts now.
    EXPECT_TRUE(Where.Placed(true, true, At({0, 0}), QRect({1, 20}, Client), Now));
    // The program's own move asks anew.
    EXPECT_FALSE(Where.Placed(true, false, At({50, 50}), QRect({51, 70}, Client), Now));
    EXPECT_FALSE(Where.Placed(true, true, At({0, 0}), QRect({1, 20}, Client), Now));
    EXPECT_TRUE(
        Where.Placed(true, true, At({0, 0}), QRect({1, 20}, Client), Now + PlaceAnswerBound));
    // The program's own move was a normal place, which a form hidden maximised comes back to.
    Where.Unmapped(At({0, 0}), Held::Maximised);
    EXPECT_EQ(Where.Map(Client, ScrollBars, Told(Openbox), Large, Large, Now).Place.FrameTopLeft,
              QPoint(50, 50));
}

// A box is centred on its screen by the frame of the window that opened it, by its frame's
// corner where none is told, and anew by the frame the window system draws.
TEST_F(PlacingTest, ABoxIsCentredOnItsScreenByTheFrameItHas) {
    const QRect screen(0, 24, 800, 576);
    const QSize box(300, 120);
    Placing assumed;
    EXPECT_EQ(assumed.Centred(box, screen),
              (Standing{{{242, 232}, box}, Assumed, FrameCentring::ByAssumedFrame}));
    // Told nothing where the window system frames it by itself: as it was.
    assumed.Told({std::nullopt, FrameCentring::ByAssumedFrame});
    EXPECT_EQ(assumed.Centring(), FrameCentring::ByAssumedFrame);
    assumed.Told({Openbox, FrameCentring::ByToldFrame});
    EXPECT_EQ(assumed.Centred(box, screen),
              (Standing{{{249, 239}, box}, Openbox, FrameCentring::ByToldFrame}));
    // A window manager that tells no frame centres the box, by the frame of its opener.
    Placing byGravity(Openbox);
    byGravity.Told({std::nullopt, FrameCentring::ByWindowManager});
    EXPECT_EQ(byGravity.Centred(box, screen),
              (Standing{{{249, 239}, box}, Openbox, FrameCentring::ByWindowManager}));
    Placing box2(Openbox);
    const QRect centred = box2.Centred(box, screen).Client();
    EXPECT_FALSE(box2.Redrawn({}));
    EXPECT_FALSE(box2.Redrawn(Openbox));
    EXPECT_EQ(box2.Recentred(centred, {}, screen), std::nullopt);
    EXPECT_EQ(box2.Recentred(centred, Openbox, screen), std::nullopt);
    EXPECT_TRUE(box2.Redrawn(Assumed));
    EXPECT_EQ(box2.Recentred(centred, Assumed, screen), QRect(QPoint(250, 263), box));
    EXPECT_EQ(box2.Frame(), Assumed);
    // Room for a box's frame, told or not yet: the larger of it and the one assumed.
    EXPECT_EQ(FrameAllowance::Covering({1, 40, 9, 5}), QMargins(8, 40, 9, 8));
}

// A window manager that keeps the client area's centre for its frame's centres whatever frame
// it draws where the assumed frame would stand centred: kwin's without side borders, fluxbox's
// thin one, openbox's, none, and a frame larger than the assumed one.
TEST(ClientCentredIn, AnyFrameAroundItsCentreStandsCentred) {
    for (const QMargins real : {QMargins(0, 41, 0, 0), QMargins(1, 20, 1, 4), Openbox, QMargins(),
                                QMargins(12, 40, 12, 12)}) {
        for (const QSize client : {QSize(683, 531), QSize(684, 524), QSize(251, 84)}) {
            const Placement place = FirstPlacement(client, Assumed, Large, Large, ScrollBars);
            const QRect given =
                ClientCentredIn(QRect(place.FrameTopLeft, client.grownBy(Assumed)), client);
            EXPECT_EQ(given.size(), client);
            // Twice the centres, so that the halves are whole: the frame drawn has the client
            // area's centre.
            const QSize outer = client.grownBy(real);
            const int frameLeft2 = given.left() * 2 + client.width() - outer.width();
            const int frameTop2 = given.top() * 2 + client.height() - outer.height();
            // Where a frame of that size stands centred, by integer halving, twice.
            const QPoint centred = CentredPosition(outer, Large) * 2;
            EXPECT_LE(std::abs(frameLeft2 - centred.x()), 2)
                << real.left() << " " << client.width();
            EXPECT_LE(std::abs(frameTop2 - centred.y()), 2) << real.top() << " " << client.height();
        }
    }
}

// Three forms, as the program's list, title screen and a task window.
struct Forms {
    int ListObject = 0;
    int SplashObject = 0;
    int TaskObject = 0;
    FormId List = &ListObject;
    FormId Splash = &SplashObject;
    FormId Task = &TaskObject;
};

class TrafficTest : public testing::Test {
protected:
    void SetUp() override {
        for (FormId form : {F.List, F.Splash, F.Task}) {
            State.Register(form);
        }
    }
    // Start-up: the list is shown, and its handler shows the title screen; the list is then
    // not asked for, the title screen is.
    void StartUp() {
        EXPECT_EQ(State.Show(F.List, Now), (Steps{{Act::Map, F.List},
                                                  {Act::RunActivate, F.List},
                                                  {Act::FrontOnceEntered, F.List}}));
        EXPECT_EQ(State.Show(F.Splash, Now), (Steps{{Act::Map, F.Splash},
                                                    {Act::RunActivate, F.Splash},
                                                    {Act::FrontOnceEntered, F.Splash}}));
        EXPECT_EQ(State.Entered(F.Splash), (Steps{{Act::RequestFront, F.Splash}}));
        EXPECT_EQ(State.Entered(F.List), Steps{});
    }
    Forms F;
    Traffic State;
    Clock::time_point Now = Clock::now();
};

TEST_F(TrafficTest, TheMainFormIsTheFirstRegistered) {
    EXPECT_EQ(State.Main(), F.List);
    EXPECT_EQ(State.LastFocused(), nullptr);
}

TEST_F(TrafficTest, TheJudgeSaysWhatASettledReportMeans) {
    StartUp();
    EXPECT_EQ(State.Judge(std::nullopt), Verdict::Ignore);
    EXPECT_EQ(State.Judge(F.Task), Verdict::StaleGrant);
    EXPECT_EQ(State.Judge(F.List), Verdict::Echo);
    EXPECT_EQ(State.Judge(F.Splash), Verdict::Granted);
    EXPECT_EQ(State.Report(F.Splash, Now), Steps{});
    EXPECT_EQ(State.Judge(F.List), Verdict::PupilMove);
}

// The pupil clicks the list beside the title screen within a moment of start-up: its handler
// runs as soon as the report is settled, not once the layer's requests have expired.
TEST_F(TrafficTest, APupilsActivationRunsItsHandlerAtOnce) {
    StartUp();
    EXPECT_EQ(State.Report(F.Splash, Now), Steps{});
    EXPECT_EQ(State.Report(F.List, Now + std::chrono::milliseconds(10)),
              (Steps{{Act::RunActivate, F.List}}));
    EXPECT_EQ(State.LastFocused(), F.List);
    EXPECT_EQ(State.ZOrder().front(), F.List);
}

// A late grant of the list, before the title screen's request is answered, runs nothing; if
// the title screen's request is never answered, the list's activation counts once it expires.
TEST_F(TrafficTest, AnEchoIsHeldUntilTheLaterRequestExpires) {
    StartUp();
    EXPECT_EQ(State.Report(F.List, Now), Steps{});
    EXPECT_EQ(State.LastFocused(), F.Splash);
    ASSERT_TRUE(State.NextExpiry());
    EXPECT_EQ(State.Expire(F.List, Now + std::chrono::milliseconds(10)), Steps{});
    EXPECT_EQ(State.Expire(F.List, *State.NextExpiry()), (Steps{{Act::RunActivate, F.List}}));
}

// The pupil presses on the list while the layer's requests of start-up are still unanswered:
// the list's activation is the pupil's at once, not an echo held until the requests expire;
// and the press tells of the next activation only.
TEST_F(TrafficTest, APressMakesTheNextActivationThePupilsEvenWhileRequestsWait) {
    StartUp();
    EXPECT_EQ(State.Pressed(F.List, F.Splash), std::nullopt);
    EXPECT_EQ(State.Judge(F.List), Verdict::PupilMove);
    EXPECT_EQ(State.Report(F.List, Now), (Steps{{Act::RunActivate, F.List}}));
    EXPECT_EQ(State.LastFocused(), F.List);
    State.Show(F.List, Now);
    State.Show(F.Splash, Now);
    EXPECT_EQ(State.Judge(F.List), Verdict::Echo);
    // A press on a hidden form tells nothing, and hiding a pressed form forgets the press.
    State.Pressed(F.Task, F.Splash);
    EXPECT_EQ(State.PressedForm(), nullptr);
    State.Pressed(F.Splash, F.List);
    State.Hide(F.Splash, Now);
    EXPECT_EQ(State.PressedForm(), nullptr);
}

// A report is judged once the platform has been quiet for a while, unless the pupil's press
// has said whose the activation is; a press on the active form tells something only while its
// activation settles, and then settles it at once.
TEST_F(TrafficTest, AReportSettlesAfterQuietOrAtOnceAfterAPress) {
    StartUp();
    EXPECT_FALSE(State.Settling());
    EXPECT_EQ(State.Pressed(F.Splash, F.Splash), std::nullopt);
    EXPECT_EQ(State.PressedForm(), nullptr);
    EXPECT_EQ(State.Activated(F.List), SettleBound);
    EXPECT_TRUE(State.Settling());
    EXPECT_EQ(State.Pressed(F.List, F.List), std::chrono::milliseconds(0));
    EXPECT_EQ(State.PressedForm(), F.List);
    EXPECT_EQ(State.Activated(F.List), std::chrono::milliseconds(0));
    EXPECT_EQ(State.Settled(F.List, Now), (Steps{{Act::RunActivate, F.List}}));
    EXPECT_FALSE(State.Settling());
    // A press on a form that is not active notes it without settling anything.
    EXPECT_EQ(State.Pressed(F.Splash, F.List), std::nullopt);
    EXPECT_EQ(State.PressedForm(), F.Splash);
    EXPECT_EQ(State.Activated(std::nullopt), SettleBound);
    // An expiry judges an echo held, but the settling goes on until its time has passed.
    State.Show(F.Task, Now);
    State.Show(F.Splash, Now);
    EXPECT_EQ(State.Report(F.Task, Now), Steps{});
    EXPECT_EQ(State.Expire(F.Task, *State.NextExpiry()), (Steps{{Act::RunActivate, F.Task}}));
    EXPECT_TRUE(State.Settling());
}

TEST_F(TrafficTest, AnEchoFollowedByTheGrantRunsNothing) {
    StartUp();
    EXPECT_EQ(State.Report(F.List, Now), Steps{});
    EXPECT_EQ(State.Report(F.Splash, Now), Steps{});
    EXPECT_FALSE(State.NextExpiry());
    EXPECT_EQ(State.Expire(F.List, Now + RequestBound), Steps{});
}

// The pupil comes back to the program long after the layer's requests have gone, to the form
// that had the keyboard last: nothing of the layer's tells that return from a move of the
// pupil's, and it runs nothing, whether or not the pupil pressed on the form to come back.
TEST_F(TrafficTest, AReturnToTheLastFocusedFormRunsNothing) {
    StartUp();
    EXPECT_EQ(State.Report(F.Splash, Now), Steps{});
    ASSERT_FALSE(State.NextExpiry());
    EXPECT_EQ(State.Judge(F.Splash), Verdict::PupilMove);
    EXPECT_EQ(State.Report(std::nullopt, Now), Steps{});
    EXPECT_EQ(State.Report(F.Splash, Now), Steps{});
    EXPECT_EQ(State.Pressed(F.Splash, std::nullopt), std::nullopt);
    EXPECT_EQ(State.Report(F.Splash, Now), Steps{});
    EXPECT_EQ(State.LastFocused(), F.Splash);
}

TEST_F(TrafficTest, HidingTheActiveFormEntersTheOneBehindIt) {
    StartUp();
    EXPECT_EQ(State.Hide(F.Splash, Now), (Steps{{Act::Unmap, F.Splash},
                                                {Act::RunActivate, F.List},
                                                {Act::FrontOnceEntered, F.List}}));
    EXPECT_EQ(State.Entered(F.List), (Steps{{Act::RequestFront, F.List}}));
    // Showing the form already entered asks for it at once, as nothing runs before.
    EXPECT_EQ(State.Show(F.List, Now), (Steps{{Act::RequestFront, F.List}}));
    // Hiding a form that is not the last focused one changes no activation.
    State.Show(F.Task, Now);
    EXPECT_EQ(State.Hide(F.List, Now), (Steps{{Act::Unmap, F.List}}));
    EXPECT_EQ(State.Hide(F.List, Now), Steps{});
}

// With three forms up, the one in front of the others comes forward, whatever their order of
// showing: the title screen, last pressed on by the pupil, not the list behind it.
TEST_F(TrafficTest, HidingTheActiveFormEntersTheFrontmostOfTheOthers) {
    StartUp();
    State.Show(F.Task, Now);
    State.Pressed(F.List, F.Task);
    State.Report(F.List, Now);
    State.Pressed(F.Splash, F.List);
    State.Report(F.Splash, Now);
    ASSERT_EQ(State.ZOrder(), (std::vector<FormId>{F.Splash, F.List, F.Task}));
    const Steps steps = State.Hide(F.Splash, Now);
    EXPECT_EQ(State.LastFocused(), F.List);
    EXPECT_EQ(State.ZOrder(), (std::vector<FormId>{F.List, F.Task}));
    for (const Step& step : {Step{Act::RunActivate, F.List}, Step{Act::FrontOnceEntered, F.List}}) {
        EXPECT_EQ(std::count(steps.begin(), steps.end(), step), 1);
    }
    EXPECT_EQ(State.Entered(F.List), (Steps{{Act::RequestFront, F.List}}));
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(),
                            [this](const Step& step) { return step.Form == F.Task; }),
              0);
}

TEST_F(TrafficTest, AHiddenFormsLateGrantAsksForTheFrontFormAgain) {
    StartUp();
    State.Hide(F.Splash, Now);
    EXPECT_EQ(State.Report(F.Splash, Now), (Steps{{Act::RequestFront, F.List}}));
}

TEST_F(TrafficTest, ClosingTheMainFormEndsEverything) {
    StartUp();
    EXPECT_EQ(State.Close(F.Splash, Now).front(), (Step{Act::Unmap, F.Splash}));
    EXPECT_EQ(State.Close(F.List, Now), (Steps{{Act::EndLoop, F.List}}));
    EXPECT_TRUE(State.Ended());
    EXPECT_EQ(State.Entered(F.List), Steps{});
    EXPECT_EQ(State.Show(F.Task, Now), Steps{});
    EXPECT_EQ(State.Report(F.List, Now), Steps{});
    EXPECT_EQ(State.Close(F.List, Now), Steps{});
}

TEST_F(TrafficTest, AClosedBoxGivesTheKeyboardBackWithoutAnActivation) {
    StartUp();
    State.Show(F.Task, Now);
    EXPECT_EQ(State.BoxClosed(F.Task, Now), (Steps{{Act::RequestFront, F.Task}}));
    EXPECT_EQ(State.Report(F.Task, Now), Steps{});
    EXPECT_EQ(State.LastFocused(), F.Task);
}

// Where the window manager raises only what it maps, a visible form comes forward by being
// mapped anew, and the reports of the forms behind it meanwhile are echoes.
TEST_F(TrafficTest, UnderAWindowManagerThatRaisesOnlyByMapping) {
    State.SetPolicy(RaisePolicy::OnlyByMapping);
    EXPECT_EQ(State.Show(F.List, Now), (Steps{{Act::Map, F.List}, {Act::RunActivate, F.List}}));
    EXPECT_EQ(State.Show(F.Splash, Now),
              (Steps{{Act::Map, F.Splash}, {Act::RunActivate, F.Splash}}));
    EXPECT_EQ(State.Show(F.Splash, Now), (Steps{{Act::MapAnew, F.Splash}}));
    EXPECT_EQ(State.Judge(F.List), Verdict::Echo);
    EXPECT_EQ(State.Hide(F.Splash, Now),
              (Steps{{Act::Unmap, F.Splash}, {Act::MapAnew, F.List}, {Act::RunActivate, F.List}}));
    State.Show(F.Task, Now);
    EXPECT_EQ(State.BoxClosed(F.Task, Now), (Steps{{Act::MapAnew, F.Task}}));
}

// Where the window manager stacks only by mapping, it may stack forms mapped at once in
// another order, giving each the keyboard as it stacks it: a form mapped earlier that gets the
// keyboard after the one mapped last had it has come in front of it, and the one mapped last
// is mapped anew in the next turn, within a request's bound and while it is still the last.
TEST_F(TrafficTest, AFormStackedOutOfTurnIsMappedAnew) {
    State.SetPolicy(RaisePolicy::OnlyByMapping);
    State.Show(F.List, Now);
    State.Show(F.Splash, Now);
    EXPECT_EQ(State.Focused(F.List, Now), Steps{});
    State.Show(F.Task, Now);
    EXPECT_EQ(State.Focused(F.Task, Now), Steps{});
    EXPECT_EQ(State.Focused(F.Splash, Now), (Steps{{Act::Restack, F.Task}}));
    EXPECT_EQ(State.Restack(F.Task, Now), (Steps{{Act::MapAnew, F.Task}}));
    // Once a form has had the keyboard it is not mapped before the last any more.
    EXPECT_EQ(State.Focused(F.Splash, Now), Steps{});
    // Past the bound, or before the last form had the keyboard, nothing is mapped anew.
    State.Show(F.Splash, Now);
    EXPECT_EQ(State.Focused(F.Task, Now), Steps{});
    State.Show(F.List, Now + RequestBound * 2);
    EXPECT_EQ(State.Focused(F.List, Now + RequestBound * 2), Steps{});
    EXPECT_EQ(State.Focused(F.Splash, Now + RequestBound * 2), Steps{});
    // A form no longer the last, or hidden, is not mapped anew.
    EXPECT_EQ(State.Restack(F.Task, Now), Steps{});
    State.Hide(F.List, Now);
    EXPECT_EQ(State.Restack(F.List, Now), Steps{});
}

TEST_F(TrafficTest, AWindowManagerThatRaisesOnRequestHasNothingRestacked) {
    StartUp();
    State.Show(F.Task, Now);
    EXPECT_EQ(State.Focused(F.Task, Now), Steps{});
    EXPECT_EQ(State.Focused(F.List, Now), Steps{});
    EXPECT_EQ(State.Restack(F.Task, Now), Steps{});
}

TEST_F(TrafficTest, ForgettingTheMainFormStartsAfresh) {
    StartUp();
    State.Forget(F.List);
    EXPECT_EQ(State.Main(), nullptr);
    EXPECT_EQ(State.LastFocused(), nullptr);
    EXPECT_TRUE(State.ZOrder().empty());
    EXPECT_FALSE(State.NextExpiry());
}

} // namespace
