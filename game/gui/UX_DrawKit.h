#pragma once
// The immediate-mode drawing routines of the online screens, the room and the
// storage-permission screen: tinted boxes over the white dot, outlines,
// framed boxes, text measurement, buttons with a coloured top line and a
// centred popup box. One implementation; each screen picks a variant that
// says where its copy differs (button form, dimming, picture band, glyphs).
#include "engine/core/Types.h"

#include <memory>
#include <string>
#include <string_view>

namespace eng {
class GuiSkin;
struct GuiStyle;
class Texture2D;
class World;
}

struct UX_DrawKitVariant {
    enum class Button { Room, Dialog, Glyph, Permission };
    Button button = Button::Room;
    bool dimScreen = false;             // the whole screen darkened under the popup
    float boxWidth = 0.45f, boxHeight = 0.5f, boxTop = 0.25f;  // of W and H; top = H/2 - boxTop x H
    eng::Rect picture{0.35f, 0.15f, 0.3f, 0.5f};                // of the box
    float subTextY = 0.6f;              // of the box height
    const char* subTextStyle = "Text16";
    bool tintSubText = false;           // tint the sub text, then set the tint to white
    eng::Color subTextTint{1, 1, 1, 1};
    eng::Color titleLine{1, 0.5f, 0, 0.8f};
    float unit = 0.075f;                // button unit, of H
    bool plainOkButton = false;         // the OK popup's button is a bare GUI button "OK"
    bool okTypeOnly = false;            // only the OK type draws a button
    bool glyphOnOk = false;             // glyph on the OK popup's single button
    bool glyphOnYesNo = false;          // A glyph on OK, B glyph on CANCEL
    int bigTitleState = -1;             // popup state with a doubled title strip in "Text32"
    bool rewardFlipbook = false;        // the game tables' reward flash behind the picture
    bool ownSkin = false;               // loads its own skin (HD above 1800 pixels, no wide test)
};

// The screens' variants.
inline constexpr UX_DrawKitVariant kRoomKit{};
inline constexpr UX_DrawKitVariant kDialogKit{.button = UX_DrawKitVariant::Button::Dialog, .plainOkButton = true};
inline constexpr UX_DrawKitVariant kHudKit{.button = UX_DrawKitVariant::Button::Glyph,
                                           .dimScreen = true,
                                           .picture = {0.35f, 0.14f, 0.3f, 0.48f},
                                           .tintSubText = true,
                                           .subTextTint = {1, 0, 0, 0.8f},
                                           .glyphOnYesNo = true};
inline constexpr UX_DrawKitVariant kResultKit{.button = UX_DrawKitVariant::Button::Glyph,
                                              .dimScreen = true,
                                              .tintSubText = true,
                                              .subTextTint = {1, 1, 1, 0.8f},
                                              .glyphOnOk = true,
                                              .glyphOnYesNo = true,
                                              .bigTitleState = 1,
                                              .rewardFlipbook = true};
inline constexpr UX_DrawKitVariant kPermissionKit{.button = UX_DrawKitVariant::Button::Permission,
                                                  .boxWidth = 0.57f,
                                                  .boxHeight = 0.65f,
                                                  .boxTop = 0.32f,
                                                  .subTextY = 0.25f,
                                                  .subTextStyle = "Text18Italic",
                                                  .titleLine = {1, 1, 1, 1},
                                                  .unit = 0.09f,
                                                  .okTypeOnly = true,
                                                  .ownSkin = true};

// A screen's popup. Its types run the other way round from the popup service's.
struct UX_Popup {
    enum TYPE { NONE = 0, YESNO = 1, OK = 2 };
    TYPE type = NONE;
    int state = 0;                      // the screen's own enumeration, 0 is NONE
    std::string text = "Text\n";
    std::string textsub = "Text\n";
    std::shared_ptr<eng::Texture2D> picture;
    eng::Rect box;

    void Open(TYPE t, int s, std::string main, std::string sub) {
        type = t; state = s; text = std::move(main); textsub = std::move(sub);
    }
    void Close() { type = NONE; text.clear(); textsub.clear(); }
};

struct UX_PopupLabels {
    std::string ok = "OK";
    std::string cancel = "CANCEL";
};
// Labels by the online country index.
UX_PopupLabels HudPopupLabels(int country);
UX_PopupLabels ResultPopupLabels(int country);

class UX_DrawKit {
public:
    UX_DrawKit(const UX_DrawKitVariant& variant, eng::World& world);

    // ---- drawing (GUI passes) ----
    void DrawBox(eng::Rect rt, eng::Color col) const;
    void DrawBoxLine(eng::Rect rt, eng::Color col) const;
    void DrawBoxEx(eng::Rect rt, eng::Color col, bool bShadow, bool bCorner) const;
    float CalcSizeOfText(std::string_view text, std::string_view style) const;
    bool GameButton(eng::Rect rt, std::string_view text, eng::Color col, bool enable) const;
    bool GameButton(eng::Rect rt, std::string_view text, eng::Color col, bool enable, float ratioX) const;
    bool GameButtonX(eng::Rect rt, std::string_view text, eng::Color col, bool enable, float ratioX) const;

    enum class Press { None, OK, Cancel };
    // Draws the popup when one is open; CANCEL closes it (state NONE). On OK
    // the screen does what its state asks, then closes it (CloseAfterOK).
    Press RenderPopup(UX_Popup& popup, const UX_PopupLabels& labels = {}) const;
    static void CloseAfterOK(UX_Popup& popup);

    // ---- geometry ----
    eng::Rect PopupBox(eng::Vec2 screen) const;
    eng::Rect TitleStrip(const eng::Rect& box, int state) const;
    eng::Rect PictureRect(const eng::Rect& box) const;
    eng::Rect SubTextRect(const eng::Rect& box) const;
    // Centre, left and right buttons.
    eng::Rect PopupButton(const eng::Rect& box, float screenHeight, int side) const;

    // The online HUD draws its glyph buttons' line only while a popup is up.
    void SetGlyphLine(bool on) { m_bGlyphLine = on; }
    // The permission screen's button label follows the device language.
    void SetOkLabel(std::string label) { m_okLabel = std::move(label); }
    const eng::GuiStyle& Style(std::string_view name) const;
    const UX_DrawKitVariant& variant() const { return m_variant; }

private:
    bool GlyphButton(eng::Rect rt, std::string_view text, eng::Color col, const eng::Texture2D* glyph,
                     float ratioX, bool logText) const;
    eng::Vec2 ScreenSize() const;

    UX_DrawKitVariant m_variant;
    eng::World* m_world;
    std::shared_ptr<eng::Texture2D> m_dot, m_focus;
    std::shared_ptr<const eng::GuiSkin> m_ownSkin;
    bool m_bGlyphLine = true;
    std::string m_okLabel;
};
