// The campaign heads-up display over a recording soldier: its rectangles, the
// press cycle, held fire, the gamepad table, and what it draws when.
#include "game/core/GameData.h"
#include "game/core/GameStateS.h"
#include "game/hud/CampaignHud.h"
#include "HudRig.h"

#include <algorithm>

namespace {

using eng::Rect;
using eng::Vec2;
using Hud = CampaignHud<FakeSoldier>;
using V = std::vector<std::string>;

// Starts a display in a running game with no popup, lets one frame run its start-up, and then
// drops the calls made so far, so a test begins with an empty record.
struct HudRig : HudWorld {
    explicit HudRig(const char* platform = "android", int w = 1280, int h = 720) : HudWorld(platform, w, h) {
        GameStateS::inst().SetGameState(GameStateS::PLAYING);
        GameStateS::inst().SetPopup(false);
        hud = soldierObject->AddComponent<Hud>();
        Step();
        soldier->calls.clear();
        soldier->gearEnable = false;  // no held-fire noise unless a test asks
    }
    Rect R(HudCore::GAMEBUTTON b) const { return hud->GetRectButton(b); }
    // The centre comes from the display's own rectangle, so a press lands on the button at any
    // screen size.
    Vec2 In(HudCore::GAMEBUTTON b) const { return R(b).center(); }
    // The first texture drawn from this path, or null.
    const eng::DrawCommand* Drawn(std::string_view path) const { return gui->recorder().Find(path); }
    // The recorder's Find returns only the first match, so pictures that are drawn more than once
    // are counted here.
    int DrawnCount(std::string_view path) const {
        const auto& c = gui->recorder().commands();
        return static_cast<int>(std::count_if(c.begin(), c.end(), [&](const eng::DrawCommand& d) { return d.texturePath == path; }));
    }
    Hud* hud;
};

void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
    EXPECT_NEAR(got.width, want.width, 0.01f);
    EXPECT_NEAR(got.height, want.height, 0.01f);
}

TEST(HudLayout, RectanglesAsDrawn) {
    struct Screen {
        int w, h;
        bool wide;
    } screens[] = {{1920, 1080, false}, {2400, 1080, true}};
    for (const auto& sc : screens) {
        SCOPED_TRACE(testing::Message() << sc.w << "x" << sc.h);
        HudRig r("android", sc.w, sc.h);
        r.soldier->hp = 0.5f;
        r.Step();
        const float W = static_cast<float>(sc.w), H = static_cast<float>(sc.h);
        // At height 1080 these are U = 108, B = 237.6 and S = 142.56. On the wide screen E shifts
        // the button column 205.2 to the left, so FIRE starts at 2400 - 475.2 - 205.2 = 1719.6.
        // The player panel ignores E and becomes narrower instead, 0.18 of the width and not 0.2.
        const float U = 0.1f * H, B = 0.22f * H, S = 0.6f * B, E = sc.wide ? -0.19f * H : 0;
        struct Want {
            const char* picture;
            Rect rect;
        } wants[] = {
            {"UI/Play/ui_button_fire", {E + W - 2 * B, H - 1.8f * B, B, B}},
            {"UI/Play/ui_button_fist", {E + W - 4.5f * U, 0.45f * H, S, S}},
            {"UI/Play/ui_button_scope", {E + W - 0.8f * B, H - 1.6f * B, S, S}},
            {"UI/Play/ui_button_grenade", {E + W - 2.8f * U, 0.45f * H, S, S}},
            {"UI/Play/ui_button_sprint", {E + W - 2.8f * U, H - 0.73f * B, S, S}},
            {"UI/Play/ui_play_exchange", {E + W - 6.5f * U, H - 0.73f * B, S, S}},
            {"UI/Play/ui_play_reload", {E + W - 4.8f * U, H - 0.73f * B, S, S}},
            {"UI/Play/ui_play_playerinfo", {0.47f * W, 0.75f * H, (sc.wide ? 0.18f : 0.2f) * W, 0.2f * H}},
        };
        for (const auto& w : wants) {
            SCOPED_TRACE(w.picture);
            const eng::DrawCommand* c = r.Drawn(w.picture);
            // A missing picture ends the test here, since the next line would read through a null
            // pointer.
            ASSERT_TRUE(c);
            ExpectRect(c->rect, w.rect);
        }
        EXPECT_EQ(r.DrawnCount("UI/Play/ui_button_circle"), 2) << "rings over reload and swap";
        EXPECT_FALSE(r.Drawn("UI/Play/ui_crosshair_hor")) << "no crosshair without aim";
        // Rectangles that react but are not drawn.
        ExpectRect(r.R(HudCore::SUBMIT), {E + W - 1.2f * U, 0.2f * U, U, U});
        // The middle is the integer half of the width, as the display computes it, so an odd width
        // would round down.
        ExpectRect(r.R(HudCore::RANK), {E + static_cast<float>(sc.w / 2) - 2 * B, 0, 4 * B, 0.5f * B});
        ExpectRect(r.R(HudCore::REVIVE), {0.425f * W, 0.67f * H, 0.15f * W, 0.03f * W});
        ExpectRect(r.R(HudCore::CROUCH), {E + W - 4.8f * U, H - 0.8f * B, S, S});
        ExpectRect(r.R(HudCore::SPRINT), {E + W - 5.3f * U, H - 1.1f * B, S, S});
        // These rectangles begin at the screen's lower right corner and lie outside it, so no
        // touch can reach them. Their actions come from the gamepad.
        for (auto b : {HudCore::UP, HudCore::DOWN, HudCore::LEFT, HudCore::RIGHT}) ExpectRect(r.R(b), {W, H, S, S});
        // Half its side, 0.05 x H, is taken off both halves of the screen, so it is centred and
        // does not move with E.
        ExpectRect(r.hud->m_rtCenter, {static_cast<float>(sc.w / 2) - 0.05f * H, static_cast<float>(sc.h / 2) - 0.05f * H, U, U});
        EXPECT_EQ(r.hud->GetRectButton(HudCore::MAX), Rect());
    }
}

TEST(HudPress, ButtonActions) {
    struct Case {
        HudCore::GAMEBUTTON button;
        V calls;
    } cases[] = {
        {HudCore::FIRE, {"Shoot"}},       {HudCore::MELEE, {"Melee"}},        {HudCore::SCOPE, {"AimFlip"}},
        {HudCore::GRENADE, {"Grenade"}},  {HudCore::COVER, {"Roll1"}},        {HudCore::SUBMIT, {}},
        {HudCore::RANK, {}},              {HudCore::REVIVE, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        HudRig r;
        // FIRE asks the soldier for a shot only when the weapon is ready, so the default of the
        // rig is turned back on.
        r.soldier->gearEnable = true;
        r.hud->SetEnabled(false);  // no held fire between the calls
        // The handler is called directly with finger 4, a number that can be confused neither with
        // the first finger, 0, nor with -1 for none. SUBMIT, RANK and REVIVE ask nothing of the
        // soldier, yet they are held like the others.
        r.hud->OnTouchDown(r.In(c.button), 4);
        EXPECT_EQ(r.soldier->Take(), c.calls);
        EXPECT_EQ(r.hud->m_ButtonType, c.button);
        EXPECT_EQ(r.hud->GetTouchID(), 4);
        EXPECT_TRUE(r.hud->m_bKeyDown);
    }
}

TEST(HudPress, OverlapsActInValueOrderAndTheLastIsHeld) {
    HudRig r;
    const Rect crouch = r.R(HudCore::CROUCH), reload = r.R(HudCore::RELOAD);
    // One pixel inside CROUCH's left edge and RELOAD's top edge, which puts the point in both.
    // RELOAD has the later value, so it is the one left as held.
    r.hud->OnTouchDown({crouch.x + 1, reload.y + 1}, 0);
    EXPECT_EQ(r.soldier->Take(), V{"GearReload"});
    EXPECT_EQ(r.hud->m_ButtonType, HudCore::RELOAD);
    // The calls of this release are not taken here. They are the "Sprint0" and "Roll0" that come
    // before "GearChage" in the next check.
    r.hud->OnTouchUp({}, 0);
    const Rect sprint = r.R(HudCore::SPRINT), gear = r.R(HudCore::GEAR);
    // The same trick for SPRINT and GEAR: at 1280 x 720 SPRINT begins at x = 898.4, and GEAR
    // reaches to about 907.
    r.hud->OnTouchDown({sprint.x + 1, gear.y + 1}, 1);
    EXPECT_EQ(r.soldier->Take(), (V{"Sprint0", "Roll0", "GearChage"}));
    EXPECT_EQ(r.hud->m_ButtonType, HudCore::GEAR);
}

TEST(HudPress, OnePressAtATime) {
    HudRig r;
    // A press on no button still blocks the next one; any release frees it.
    r.hud->OnTouchDown({10, 10}, 2);
    EXPECT_TRUE(r.hud->m_bKeyDown);
    EXPECT_EQ(r.hud->GetTouchID(), -1) << "no button, no finger";
    // The press on MELEE is dropped because the key still counts as down, even though no button
    // and no finger is held.
    r.hud->OnTouchDown(r.In(HudCore::MELEE), 3);
    EXPECT_EQ(r.soldier->Take(), V{});
    // Finger 7 never pressed anything, but with no finger stored its release is accepted. Even an
    // empty press ends with "Sprint0" and "Roll0", so sprinting and rolling cannot stay on.
    r.hud->OnTouchUp({}, 7);
    EXPECT_EQ(r.soldier->Take(), (V{"Sprint0", "Roll0"}));
    EXPECT_FALSE(r.hud->m_bKeyDown);
    EXPECT_EQ(r.hud->m_ButtonType, HudCore::MAX);

    // A finger on a button: other fingers' releases are ignored.
    r.soldier->gearEnable = true;
    // Turned off so that frames cannot add held shots; the handlers still work when called
    // directly.
    r.hud->SetEnabled(false);
    r.hud->OnTouchDown(r.In(HudCore::FIRE), 5);
    r.hud->OnTouchUp({}, 6);
    EXPECT_EQ(r.soldier->Take(), V{"Shoot"});
    EXPECT_TRUE(r.hud->m_bKeyDown);
    // The finger that pressed FIRE lets go, so the shot is finished first and the common release
    // calls follow.
    r.hud->OnTouchUp({}, 5);
    EXPECT_EQ(r.soldier->Take(), (V{"ShootFinish", "Sprint0", "Roll0"}));
    EXPECT_EQ(r.hud->GetTouchID(), -1);

    // The mouse releases FIRE without the finish.
    r.hud->OnTouchDown(r.In(HudCore::FIRE), -1);
    r.hud->OnTouchUp({}, -1);
    EXPECT_EQ(r.soldier->Take(), (V{"Shoot", "Sprint0", "Roll0"}));

    // Clear releases the button but keeps the finger.
    r.hud->OnTouchDown(r.In(HudCore::MELEE), 8);
    r.hud->Clear();
    EXPECT_FALSE(r.hud->m_bKeyDown);
    EXPECT_EQ(r.hud->m_ButtonType, HudCore::MAX);
    // The finger number outlives Clear, so code that reads it afterwards cannot take it as proof
    // of a held button.
    EXPECT_EQ(r.hud->GetTouchID(), 8);
}

TEST(HudPress, RefusedWhileDeadPopupOrIntro) {
    for (int why = 0; why < 3; ++why) {
        SCOPED_TRACE(why);
        HudRig r;
        // One reason is switched on in each round, so a refusal can only come from that one.
        r.soldier->death = why == 0;
        GameStateS::inst().SetPopup(why == 1);
        r.soldier->intro = why == 2;
        r.hud->OnTouchDown(r.In(HudCore::MELEE), 0);
        r.hud->OnTouchMove({5, 5});
        // The press must be ignored for all three reasons. The move is treated differently: a dead
        // soldier can still look around, while a popup or the intro stops that too.
        EXPECT_TRUE(r.soldier->calls.empty() || (why == 0 && r.soldier->calls == V{"Look 5,5"}));
        EXPECT_FALSE(r.hud->m_bKeyDown);
        GameStateS::inst().SetPopup(false);
    }
}

TEST(HudFire, HeldFireAsksEveryFrameTheWeaponIsReady) {
    HudRig r;
    // The press is accepted and FIRE is held although the weapon is not ready; only the shot is
    // left out.
    r.hud->OnTouchDown(r.In(HudCore::FIRE), 0);
    EXPECT_EQ(r.soldier->Take(), V{}) << "empty magazine: nothing asked";
    r.Step(2);
    EXPECT_EQ(r.soldier->Take(), V{});
    // No new press is needed. The held button is checked again in each frame, so three frames give
    // three shots as soon as the weapon is ready.
    r.soldier->gearEnable = true;
    r.Step(3);
    EXPECT_EQ(r.soldier->Take(), (V{"Shoot", "Shoot", "Shoot"}));
    // Intro and popup do not stop held fire.
    r.soldier->intro = true;
    r.Step();
    EXPECT_EQ(r.soldier->Take(), V{"Shoot"});
    // Leaving the PLAYING state does stop the shots, even though the button is still held.
    GameStateS::inst().SetGameState(GameStateS::RESULT);
    r.Step();
    EXPECT_EQ(r.soldier->Take(), V{});
}

TEST(HudGamepad, TableActionsAndResets) {
    // The names are buttons of the input map, and held is the value the display stores meanwhile.
    // "Aim" is the one entry with a call of its own on release, "Aim0" ahead of the common
    // "ShootExit". Entries with an empty press list are held without asking the soldier for
    // anything.
    struct Case {
        const char* name;
        HudCore::GAMEBUTTON held;
        V press, release;
    } cases[] = {
        {"Fire1", HudCore::FIRE, {"Shoot"}, {"ShootExit"}},
        {"Fire2", HudCore::GRENADE, {"Grenade"}, {"ShootExit"}},
        {"Fire3", HudCore::MELEE, {"Melee"}, {"ShootExit"}},
        {"Aim", HudCore::SCOPE, {"Aim1"}, {"Aim0", "ShootExit"}},
        {"Run", HudCore::COVER, {"Roll1"}, {"ShootExit"}},
        {"RankInfo", HudCore::GEAR, {}, {"ShootExit"}},
        {"Reload", HudCore::RELOAD, {"GearReload"}, {"ShootExit"}},
        {"Submit", HudCore::SUBMIT, {}, {"ShootExit"}},
        {"Weapon", HudCore::RANK, {}, {"ShootExit"}},
        {"Cancel", HudCore::REVIVE, {}, {"ShootExit"}},
        {"Sprint", HudCore::SPRINT, {}, {"ShootExit"}},
        {"Up", HudCore::UP, {"GearChage"}, {"ShootExit"}},
        {"Right", HudCore::RIGHT, {"GearChage"}, {"ShootExit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HudRig r;
        r.soldier->gearEnable = true;
        r.hud->m_bKeyDown = true;  // a touch press does not block the gamepad
        r.input().InjectButton(c.name, true);
        r.Step();
        // In the frame of the press FIRE gives two shots, one from the button's edge and one from
        // held fire, and the second is taken off before comparing.
        V press = r.soldier->Take();
        // Held fire adds its own shot after the press.
        if (c.held == HudCore::FIRE) press.pop_back();
        EXPECT_EQ(press, c.press);
        EXPECT_EQ(r.hud->m_ButtonType, c.held);
        EXPECT_TRUE(r.hud->m_bKeyDown);
        // A second frame with the button held, whose calls are thrown away, so that the check
        // after the release sees only what the release itself does.
        r.Step();
        r.soldier->Take();
        r.input().InjectButton(c.name, false);
        r.Step();
        EXPECT_EQ(r.soldier->Take(), c.release);
        EXPECT_FALSE(r.hud->m_bKeyDown);
        EXPECT_EQ(r.hud->m_ButtonType, HudCore::MAX);
    }
}

// A click on a HUD button is that button's press; the mouse's "Fire1" edge is
// not also FIRE. A click elsewhere still fires through "Fire1".
TEST(HudMouse, ClickOnAButtonIsNotAlsoFire) {
    for (const char* platform : {"", "android"}) {
        SCOPED_TRACE(platform[0] ? platform : "desktop");
        HudRig r(platform);
        r.soldier->gearEnable = true;
        // The pointer is moved before the button goes down, so the click is tested against the
        // RELOAD rectangle.
        r.MouseTo(r.In(HudCore::RELOAD));
        r.Mouse(true);
        r.Step();
        EXPECT_EQ(r.soldier->Take(), V{"GearReload"});
        r.Mouse(false);
        r.Step();
        const V release = r.soldier->Take();  // a finger's end is seen in each GUI pass
        ASSERT_FALSE(release.empty());
        // The release calls may be repeated, so only the first is compared, and the count then
        // makes sure that no shot slipped in.
        EXPECT_EQ(release.front(), "Sprint0");
        EXPECT_EQ(std::count(release.begin(), release.end(), "Shoot"), 0);

        // At 1280 x 720 this is about x = 933, y = 100: below the RANK strip, which ends at 79.2,
        // and above the upper row of buttons, which starts at 324.
        r.MouseTo({r.R(HudCore::FIRE).x - 30, 100});  // right half, no button
        r.Mouse(true);
        r.Step();
        const V fire = r.soldier->Take();
        ASSERT_FALSE(fire.empty());
        EXPECT_EQ(fire.front(), "Shoot");
        r.Mouse(false);
        r.Step();
    }
}

TEST(HudDraw, HiddenInResultPopupIntroAndWithoutSoldier) {
    HudRig r;
    r.Step();
    // Shows that the display does draw in this rig; otherwise the empty lists below would prove
    // nothing.
    ASSERT_TRUE(r.Drawn("UI/Play/ui_button_fire"));
    for (int why = 0; why < 3; ++why) {
        SCOPED_TRACE(why);
        // State, popup and intro are all set again in each round, which undoes the reason of the
        // round before.
        GameStateS::inst().SetGameState(why == 0 ? GameStateS::RESULT : GameStateS::PLAYING);
        GameStateS::inst().SetPopup(why == 1);
        r.soldier->intro = why == 2;
        r.Step();
        EXPECT_TRUE(r.gui->recorder().commands().empty());
    }
}

TEST(HudDraw, CrosshairShrinksWithTheAimAndTurnsRed) {
    HudRig r("android", 1920, 1080);
    // The ticks are 32.4 long and 6.48 thick at this height. The square between them shrinks
    // evenly with the aim time, 0.22 x H x (1 - aimTime / 2): 237.6 at 0, 178.2 at 0.5 and 118.8
    // at 1.
    const float H = 1080, L = 0.03f * H, T = 0.2f * L;
    struct Case {
        float aimTime;
        bool red;
        float side;
    } cases[] = {{0, false, 0.22f * H}, {0.5f, true, 0.165f * H}, {1, false, 0.11f * H}};
    r.soldier->aim = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aimTime);
        r.soldier->aimTime = c.aimTime;
        r.soldier->crossHair = c.red;
        r.Step();
        const std::string hor = c.red ? "UI/Play/ui_crosshair_hor_red" : "UI/Play/ui_crosshair_hor";
        const std::string vert = c.red ? "UI/Play/ui_crosshair_vert_red" : "UI/Play/ui_crosshair_vert";
        const Rect sq{960 - c.side / 2, 540 - c.side / 2, c.side, c.side};
        const auto& cmds = r.gui->recorder().commands();
        std::vector<Rect> ticks;
        for (const auto& d : cmds)
            if (d.texturePath == hor || d.texturePath == vert) ticks.push_back(d.rect);
        // Only pictures of the expected colour were collected, so a tick drawn in the other colour
        // makes the count too low.
        ASSERT_EQ(ticks.size(), 4u);
        // The order is left, right, top, bottom, and the ticks lie outside the square, touching
        // its edges. With aim time 0 the square begins at 960 - 118.8 = 841.2, so the left tick
        // starts at 808.8.
        ExpectRect(ticks[0], {sq.x - L, sq.y + sq.height / 2 - T / 2, L, T});
        ExpectRect(ticks[1], {sq.xMax(), sq.y + sq.height / 2 - T / 2, L, T});
        ExpectRect(ticks[2], {sq.x + sq.width / 2 - T / 2, sq.y - L, T, L});
        ExpectRect(ticks[3], {sq.x + sq.width / 2 - T / 2, sq.yMax(), T, L});
    }
}

TEST(HudDraw, PanelBarsAreCutToTheRatio) {
    // A ratio below 0 counts as 0: -0.4 gives a bar of no width, not one that runs to the left.
    struct Case {
        float hp, heart, hpWidth, heartWidth;
    } cases[] = {{1, 1, 1, 1}, {0.5f, 0.25f, 0.5f, 0.25f}, {-0.4f, 0.5f, 0, 0.5f}, {0, -1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hp << " / " << c.heart);
        HudRig r;
        r.soldier->hp = c.hp;
        r.soldier->heart = c.heart;
        r.soldier->gear.index = 0;
        r.soldier->gear.nCount = 12;
        r.soldier->gear.nMaxAmmo = 90;
        r.Step();
        const Rect P{0.47f * 1280, 0.75f * 720, 0.2f * 1280, 0.2f * 720};
        // With P = {601.6, 540, 256, 144} the bar area is {619.52, 607.68, 156.16, 40.32}. A ratio
        // of 0.5 leaves 78.08 of its width visible.
        const Rect R{P.x + 0.07f * P.width, P.y + 0.47f * P.height, 0.61f * P.width, 0.28f * P.height};
        // Both bars are drawn over the same rectangle, and only the clip differs. The picture is
        // therefore not squeezed as the value falls, and the command is recorded even when the
        // clip has no width.
        for (auto [path, ratio] : {std::pair{"UI/Play/ui_play_hp", c.hpWidth}, std::pair{"UI/Play/ui_play_stamina", c.heartWidth}}) {
            SCOPED_TRACE(path);
            const eng::DrawCommand* bar = r.Drawn(path);
            ASSERT_TRUE(bar);
            ExpectRect(bar->rect, R);  // drawn whole, then cut
            ASSERT_TRUE(bar->clip);
            ExpectRect(*bar->clip, {R.x, R.y, R.width * ratio, R.height});
        }
        ASSERT_TRUE(r.gui->recorder().Find("12/90"));
        EXPECT_EQ(r.gui->recorder().Find("12/90")->style, "Text16");
        ASSERT_TRUE(r.gui->recorder().Find("3")) << "grenades";
        // The gear's index picks the weapon row, and the panel takes the name it shows from there,
        // so the test does not depend on the text in the data.
        const GameData::WeaponNode* row = GameData::inst().GetItemByIndex(0);
        ASSERT_TRUE(row);
        ASSERT_TRUE(r.gui->recorder().Find(row->name));
        EXPECT_EQ(r.gui->recorder().Find(row->name)->style, "Text8");
    }
}

TEST(HudDraw, PanelNeedsAWeaponAndALiveSoldier) {
    HudRig r;
    r.soldier->hasGear = false;
    r.Step();
    EXPECT_FALSE(r.Drawn("UI/Play/ui_play_playerinfo"));
    r.soldier->hasGear = true;
    r.soldier->death = true;
    r.Step();
    EXPECT_FALSE(r.Drawn("UI/Play/ui_play_playerinfo"));
    // Death hides the panel alone; the buttons are still drawn.
    EXPECT_TRUE(r.Drawn("UI/Play/ui_button_fire"));
}

TEST(HudDraw, SniperOverlayOpacity) {
    HudRig r;
    r.hud->OnSniper(true, 0);
    // The time given here is used directly as the opacity of the overlay.
    r.hud->OnSniperTime(0.6f);
    r.Step();
    // The pointer leads into the recorder's current frame, so it is used up before the next Step.
    const eng::DrawCommand* c = r.Drawn("UI/Play/ui_sniper_hud");
    ASSERT_TRUE(c);
    ExpectRect(c->rect, {0, 0, 1280, 720});
    EXPECT_FLOAT_EQ(c->color.a, 0.6f);
    // The fire button is drawn in the same frame with full opacity, so the overlay's faded colour
    // must not leak into it.
    const eng::DrawCommand* fire = r.Drawn("UI/Play/ui_button_fire");
    ASSERT_TRUE(fire);
    EXPECT_FLOAT_EQ(fire->color.a, 1.0f) << "the colour is restored";
    r.hud->OnSniper(false, 0);
    r.Step();
    EXPECT_FALSE(r.Drawn("UI/Play/ui_sniper_hud"));
}

TEST(HudStart, BothSkinsHoldTheDisplaysStyles) {
    // The two widths fall on either side of 1800, above which the HD skin is chosen, so both skins
    // are looked at.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        HudWorld r("", w, h);
        const auto skin = GameHolder::inst().GetSkin();
        ASSERT_TRUE(skin) << w;
        for (const char* style : {"Text8", "Text16"}) EXPECT_TRUE(skin->FindStyle(style)) << w << " " << style;
    }
}

TEST(HudStart, AddsItsRouterAndLoadsEveryPicture) {
    HudRig r;
    // The rig never adds this component, so finding it shows that the display attached it during
    // start-up.
    EXPECT_TRUE(r.soldierObject->GetComponent<GameButtonS>());
    // The picture list and the path list share one order, so the index of a missing picture names
    // its file.
    for (std::size_t i = 0; i < r.hud->m_imgList.size(); ++i) EXPECT_TRUE(r.hud->m_imgList[i]) << HudCore::kPicturePaths[i];
    // The sizes are fixed on purpose: adding or removing an entry in either table means changing
    // these numbers too.
    EXPECT_EQ(r.hud->mListJoystick.size(), 15u);
    EXPECT_EQ(r.hud->mListButton.size(), 16u);
}

}  // namespace
