#pragma once
// The support library's device helpers: network country, locale language,
// a store-link share, the help centre, social and video pages, and the
// device identifier kept in the plain preferences. The addresses are the
// build's support settings (SupportSettings.h); an empty one opens nothing.
#include "engine/core/Component.h"

#include <string>
#include <string_view>

namespace QD {

class SupportTools : public eng::Component {
public:
    static constexpr std::string_view kUUIDKey = "VQR_UUID";

    // Lower-case network country code; empty when it cannot be read.
    static std::string getNationalCode();
    // The default locale's language code; "en" when it cannot be read.
    static std::string getLanguageCode();
    static bool isKorLan();

    static void share(std::string_view title, std::string_view packageName);
    static void zendesk();
    static void openFacebookPage();
    static void openYoutubePage();

    // The stored device identifier, made and stored on first use.
    static std::string UUID_LONG();
    // Its last 12 characters (all of it when shorter).
    static std::string UUID_SHORT();
};

}  // namespace QD
