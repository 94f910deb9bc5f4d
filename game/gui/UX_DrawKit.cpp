/*
 * Draws tinted boxes, labelled buttons and one popup straight into the current GUI pass, so a
 * press is reported by the very call that draws the button. Box drawing rests on DrawBox, which
 * stretches the dot texture under a tint. RenderPopup derives the box from the screen size, then
 * the title strip, picture, sub text and buttons from the box, and hands the press back to the
 * screen. The GUI colour is state shared by all of this: the box routines put it back, while the
 * button routines leave their text colour set.
 */
#include "game/gui/UX_DrawKit.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "game/core/GameData.h"
#include "game/gui/GameHolder.h"

namespace {
constexpr eng::Color kHalfBlack{0, 0, 0, 0.5f};
constexpr eng::Color kOrange{1, 0.5f, 0, 0.8f};
constexpr eng::Color kGrey{0.5f, 0.5f, 0.5f, 0.8f};
constexpr eng::Color kPermissionGreen{0.02f, 0.58f, 0.39f, 0.58f};
}  // namespace

// Countries without a case, and those listed here with an empty initialiser, get the struct's own
// defaults, "OK" and "CANCEL".
UX_PopupLabels HudPopupLabels(int country) {
    switch (country) {
        case 23:
        case 150: return {"确定", "取消"};
        case 76: return {"確認", "キャンセル"};
        case 141: return {"확인", "취소"};
        default: return {};
    }
}

UX_PopupLabels ResultPopupLabels(int country) {
    if (country == 76) return {"確認", "取消し"};
    return {};
}

UX_DrawKit::UX_DrawKit(const UX_DrawKitVariant& variant, eng::World& world) : m_variant(variant), m_world(&world) {
    m_dot = world.resources().Load<eng::Texture2D>("UI/Control/ui_dot_white");
    m_focus = world.resources().Load<eng::Texture2D>("UI/Lobby/ui_lobby_focus");
    if (m_variant.ownSkin) {
        // The width is read once, at construction, so a later resize does not swap the skin. The
        // comparison is strict: a screen exactly kHDWidth wide still takes the basic skin.
        const bool hd = static_cast<float>(world.Service<eng::Screen>().width()) > GameHolder::kHDWidth;
        m_ownSkin = world.resources().Load<eng::GuiSkin>(hd ? "UI/Skin/ui_skin_basicHD" : "UI/Skin/ui_skin_basic");
    }
}

// The kit's own skin wins, then the display holder's. The holder is asked on each call, so a skin
// it gains later is picked up. The reference points into a skin, so use it at once rather than
// store it.
const eng::GuiStyle& UX_DrawKit::Style(std::string_view name) const {
    // Without a skin yet, the GUI's current one answers.
    const std::shared_ptr<const eng::GuiSkin> skin = m_ownSkin ? m_ownSkin : GameHolder::inst().GetSkin();
    return skin ? skin->GetStyle(name) : eng::GUI::skin().GetStyle(name);
}

eng::Vec2 UX_DrawKit::ScreenSize() const { return eng::GUI::context().screenSize(); }

// Saving and restoring the colour lets callers nest this between their own SetColor and draw
// calls, as DrawBoxEx does for its corners.
void UX_DrawKit::DrawBox(eng::Rect rt, eng::Color col) const {
    const eng::Color old = eng::GUI::color();
    eng::GUI::SetColor(col);
    eng::GUI::DrawTexture(rt, m_dot.get());
    eng::GUI::SetColor(old);
}

// The four one-pixel edges lie inside the rect, hence the -1 on the bottom and right. They overlap
// at the corners, so a translucent colour is blended twice there.
void UX_DrawKit::DrawBoxLine(eng::Rect rt, eng::Color col) const {
    DrawBox({rt.x, rt.y, rt.width, 1}, col);
    DrawBox({rt.x, rt.y + rt.height - 1, rt.width, 1}, col);
    DrawBox({rt.x, rt.y, 1, rt.height}, col);
    DrawBox({rt.x + rt.width - 1, rt.y, 1, rt.height}, col);
}

void UX_DrawKit::DrawBoxEx(eng::Rect rt, eng::Color col, bool bShadow, bool bCorner) const {
    const eng::Color old = eng::GUI::color();
    const float x = rt.x, y = rt.y, w = rt.width, h = rt.height;
    // The shadow lines lie one pixel outside the rect, light above and to the left, dark below and
    // to the right, which makes the frame look raised. They come before SetColor because they
    // carry colours of their own.
    if (bShadow) {
        DrawBox({x + 1, y - 1, w, 1}, {0.5f, 0.5f, 0.5f, 0.2f});
        DrawBox({x - 1, y - 1, 1, h}, {0.5f, 0.5f, 0.5f, 0.2f});
        DrawBox({x + 1, y + h, w, 1}, {0, 0, 0, 0.5f});
        DrawBox({x + w, y + 1, 1, h}, {0, 0, 0, 0.5f});
    }
    eng::GUI::SetColor(col);
    eng::GUI::DrawTexture(rt, m_focus.get());
    if (bCorner) {
        // The corner marks scale with the screen height: at 1080 they are 3.24 pixels square.
        // Subtracting s keeps the right and bottom ones inside the frame.
        const float s = 0.003f * ScreenSize().y;
        for (eng::Vec2 p : {eng::Vec2(x, y), eng::Vec2(x + w - s, y), eng::Vec2(x, y + h - s),
                            eng::Vec2(x + w - s, y + h - s)})
            DrawBox({p.x, p.y, s, s}, {1, 1, 1, 0.5f});
    }
    eng::GUI::SetColor(old);
}

float UX_DrawKit::CalcSizeOfText(std::string_view text, std::string_view style) const {
    return Style(style).CalcSize(text).x;
}

// The enable flag only colours the line (room form): callers test it before acting.
bool UX_DrawKit::GameButton(eng::Rect rt, std::string_view text, eng::Color col, bool enable) const {
    using B = UX_DrawKitVariant::Button;
    if (m_variant.button == B::Permission) {
        DrawBox(rt, kPermissionGreen);
    } else {
        DrawBox(rt, kHalfBlack);
        // The dialog form keeps its orange line even when enable is false; the glyph form never
        // comes through this overload.
        const bool orange = enable || m_variant.button == B::Dialog;
        DrawBox({rt.x, rt.y, rt.width, 2}, orange ? kOrange : kGrey);
    }
    eng::GUI::SetColor(col);  // left set: the callers draw on in the text colour
    return eng::GUI::Button(rt, text, Style("Text16"));
}

// Shared body of the glyph buttons. ratioX is only a switch here: above zero the glyph is drawn,
// and its size comes from the button height alone.
bool UX_DrawKit::GlyphButton(eng::Rect rt, std::string_view text, eng::Color col, const eng::Texture2D* glyph,
                             float ratioX, bool logText) const {
    DrawBox(rt, kHalfBlack);
    const float g = 0.4f * rt.height;
    if (m_bGlyphLine) DrawBox({rt.x, rt.y, rt.width, 2}, kOrange);
    if (ratioX > 0) {
        const float t = CalcSizeOfText(text, "Text16");
        // The glyph is centred on the point where a centred label would begin. With a button 200
        // wide and 50 high and a text 60 wide, g is 20 and the glyph starts 100 - 30 - 10 = 60
        // from the left edge.
        eng::GUI::DrawTexture({rt.x + rt.width * 0.5f - t * 0.5f - g * 0.5f, rt.y + 0.34f * rt.height, g, g}, glyph);
        if (logText) eng::Log(text);
    }
    // Makes room for the glyph by moving the label, and the button's rect with it, 0.75 g to the
    // right; the dark box is already drawn and stays. The shift applies without a glyph too.
    rt.x += 0.75f * g;
    eng::GUI::SetColor(col);
    return eng::GUI::Button(rt, text, Style("Text16"));
}

bool UX_DrawKit::GameButton(eng::Rect rt, std::string_view text, eng::Color col, bool enable, float ratioX) const {
    const auto glyph = GameData::inst().GetImageByGame(enable ? 2 : 3);
    return GlyphButton(rt, text, col, glyph.get(), ratioX, false);
}

bool UX_DrawKit::GameButtonX(eng::Rect rt, std::string_view text, eng::Color col, bool, float ratioX) const {
    const auto glyph = GameData::inst().GetImageByGame(4);
    return GlyphButton(rt, text, col, glyph.get(), ratioX, true);
}

// The centre uses integer halves, so an odd size rounds down. With the default variant at 1920 x
// 1080 the box is 864 x 540 at (528, 270). boxTop is separate from boxHeight, so the box is
// vertically centred only when boxTop is half of boxHeight.
eng::Rect UX_DrawKit::PopupBox(eng::Vec2 screen) const {
    const int W = static_cast<int>(screen.x), H = static_cast<int>(screen.y);
    const float w = m_variant.boxWidth * static_cast<float>(W), h = m_variant.boxHeight * static_cast<float>(H);
    return {static_cast<float>(W / 2) - w * 0.5f, static_cast<float>(H / 2) - m_variant.boxTop * static_cast<float>(H),
            w, h};
}

eng::Rect UX_DrawKit::TitleStrip(const eng::Rect& box, int state) const {
    const float f = (m_variant.bigTitleState >= 0 && state == m_variant.bigTitleState) ? 0.24f : 0.12f;
    return {box.x, box.y, box.width, f * box.height};
}

eng::Rect UX_DrawKit::PictureRect(const eng::Rect& box) const {
    const eng::Rect& p = m_variant.picture;
    return {box.x + p.x * box.width, box.y + p.y * box.height, p.width * box.width, p.height * box.height};
}

// In the default box of 540 at y 270 the sub text runs from 594 to 658.8, which clears the buttons
// starting at 688.5.
eng::Rect UX_DrawKit::SubTextRect(const eng::Rect& box) const {
    return {box.x, box.y + m_variant.subTextY * box.height, box.width, 0.12f * box.height};
}

// side is 0 for the centre, 1 for right and -1 for left. At height 1080 and unit 0.075, u is 81
// and a button is 243 wide. The side buttons sit 1.6 u either way, 3.2 u apart for a width of 3 u,
// which leaves a gap of 0.2 u, or 16.2 pixels.
eng::Rect UX_DrawKit::PopupButton(const eng::Rect& box, float screenHeight, int side) const {
    const float u = m_variant.unit * screenHeight;
    return {box.x + box.width * 0.5f - 1.5f * u + static_cast<float>(side) * 1.6f * u, box.y + box.height - 1.5f * u,
            3 * u, 0.9f * u};
}

// The state is logged before it is cleared. Close resets only the type and texts, so the state has
// to be zeroed separately; the picture stays with the popup.
void UX_DrawKit::CloseAfterOK(UX_Popup& popup) {
    eng::Log("OnOK = " + std::to_string(popup.state));
    popup.state = 0;
    popup.Close();
}

UX_DrawKit::Press UX_DrawKit::RenderPopup(UX_Popup& popup, const UX_PopupLabels& labels) const {
    if (popup.type == UX_Popup::NONE) return Press::None;
    const eng::Vec2 screen = ScreenSize();
    if (m_variant.dimScreen) DrawBox({0, 0, screen.x, screen.y}, kHalfBlack);
    popup.box = PopupBox(screen);
    const eng::Rect& box = popup.box;
    DrawBox(box, {0, 0, 0, 1});

    const eng::Rect strip = TitleStrip(box, popup.state);
    DrawBox({strip.x, strip.y, strip.width, 2}, m_variant.titleLine);
    // The test for a non-negative value keeps the -1 default from matching any popup state.
    // TitleStrip makes the same choice, so strip height and font must change together.
    const bool bigTitle = m_variant.bigTitleState >= 0 && popup.state == m_variant.bigTitleState;
    eng::GUI::Label(strip, popup.text, Style(bigTitle ? "Text32" : "Text16"));

    const eng::Rect pic = PictureRect(box);
    if (m_variant.rewardFlipbook) {
        auto& data = GameData::inst();
        if (data.IsRewardFX()) {
            const eng::Color old = eng::GUI::color();
            eng::GUI::SetColor({1, 1, 1, data.GetFXFade()});
            // The flash spans the full box width at the picture's height and is drawn first, so
            // the picture lies over it.
            eng::GUI::DrawTexture({box.x, pic.y, box.width, pic.height}, data.GetImageByRewardFX(data.GetRewardFXFrame()).get());
            eng::GUI::SetColor(old);
        }
    }
    if (popup.picture) {
        if (m_variant.rewardFlipbook) eng::GUI::SetColor(eng::Color::White());
        eng::GUI::DrawTexture(pic, popup.picture.get());
    }

    if (m_variant.tintSubText) eng::GUI::SetColor(m_variant.subTextTint);
    eng::GUI::Label(SubTextRect(box), popup.textsub, Style(m_variant.subTextStyle));
    if (m_variant.tintSubText) eng::GUI::SetColor(eng::Color::White());

    const eng::Color white = eng::Color::White();
    // A label given through SetOkLabel takes precedence over the country's label. The plain OK
    // button uses neither.
    const std::string& okLabel = m_okLabel.empty() ? labels.ok : m_okLabel;
    if (popup.type == UX_Popup::OK) {
        const eng::Rect centre = PopupButton(box, screen.y, 0);
        bool pressed;
        if (m_variant.plainOkButton)
            pressed = eng::GUI::Button(centre, "OK", Style("Text16"));
        else if (m_variant.button == UX_DrawKitVariant::Button::Glyph)
            pressed = GameButton(centre, okLabel, white, true, m_variant.glyphOnOk ? 1.0f : 0.0f);
        else
            pressed = GameButton(centre, okLabel, white, true);
        return pressed ? Press::OK : Press::None;
    }
    // With this flag a YESNO popup shows its box and texts but can return no press, so the screen
    // must close it by other means.
    if (m_variant.okTypeOnly) return Press::None;

    // GameButton leaves its text colour set, so the colour is saved ahead of both buttons and
    // restored after them.
    const eng::Color old = eng::GUI::color();
    Press press = Press::None;
    const float glyph = m_variant.glyphOnYesNo ? 1.0f : 0.0f;
    const bool glyphForm = m_variant.button == UX_DrawKitVariant::Button::Glyph;
    const eng::Rect right = PopupButton(box, screen.y, 1), left = PopupButton(box, screen.y, -1);
    // OK leaves the popup open with its state intact, because the screen still has to read that
    // state; CANCEL below closes it on the spot.
    if (glyphForm ? GameButton(right, okLabel, white, true, glyph) : GameButton(right, okLabel, white, true))
        press = Press::OK;
    // The B glyph is the disabled form's glyph.
    if (glyphForm ? GameButton(left, labels.cancel, white, false, glyph) : GameButton(left, labels.cancel, white, true)) {
        popup.Close();
        popup.state = 0;
        press = Press::Cancel;
    }
    eng::GUI::SetColor(old);
    return press;
}
