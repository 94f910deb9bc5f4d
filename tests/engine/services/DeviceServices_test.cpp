/*
 * Exercises the device service through a fresh World for nearly every scenario, so no scripted
 * state leaks between them. Settings and outcomes go into ServiceScript, then the device service
 * is called, and the test checks both the returned value and the requests ServiceScript recorded.
 * Settings are mostly written before the device service is first fetched; the device id test
 * writes one afterwards on purpose. The locale test also changes the process environment and puts
 * it back at the end.
 */
#include "engine/services/DeviceServices.h"
#include "engine/services/ServiceScript.h"
#include "ServicesFixture.h"

using namespace eng;

TEST(DeviceServices, ParsesLocaleNames) {
    struct Case { const char* name; const char* language; const char* country; };
    const Case cases[] = {
        {"ko_KR.UTF-8", "ko", "kr"}, {"en_US", "en", "us"}, {"de_DE@euro", "de", "de"},
        {"ja", "ja", ""}, {"pt-BR", "pt", "br"}, {"C", "", ""}, {"POSIX", "", ""}, {"C.UTF-8", "", ""},
        {"", "", ""}, {"x", "", ""},
    };
    // The table fixes how a name is cut up: "ko_KR.UTF-8" loses its encoding and "de_DE@euro" its
    // modifier, "-" separates as well as "_", and the country comes out in lower case. "C",
    // "POSIX" and the one-letter "x" are not languages, so both parts are empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LocaleParts p = ParseLocaleName(c.name);
        EXPECT_EQ(p.language, c.language);
        EXPECT_EQ(p.country, c.country);
    }
}

TEST(DeviceServices, CountryAndLanguageFromSettingsWithFallbacks) {
    // Country and language are JSON so that a case can tell null, which counts as not set, from
    // "", which is set but empty. Null falls through to the process locale, while "" stops there
    // and yields no country and the language "en".
    struct Case { nlohmann::json country; nlohmann::json language; const char* processLocale; const char* wantCountry; const char* wantLanguage; };
    const Case cases[] = {
        {"KR", "ko", "en_US.UTF-8", "kr", "ko"},          // settings win
        {nullptr, nullptr, "ko_KR.UTF-8", "kr", "ko"},   // else the process locale
        {nullptr, nullptr, "C", "", "en"},               // else the fallbacks
        {"", "", "ko_KR.UTF-8", "", "en"},               // an empty setting reads as unknown
        {nullptr, nullptr, "zh_TW.UTF-8", "tw", "zh-Hant"},  // traditional Chinese by region
        {nullptr, nullptr, "zh_CN.UTF-8", "cn", "zh-Hans"},
    };
    const char* saved = std::getenv("LC_ALL");
    // setenv may invalidate the pointer getenv returned, so the text is copied here. After the
    // loop the old pointer serves only as a flag for whether the variable existed.
    const std::string keep = saved ? saved : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.processLocale);
        ::setenv("LC_ALL", c.processLocale, 1);
        // The world is built after setenv, so whatever reads the locale sees this case's value.
        World world;
        auto& script = world.Service<ServiceScript>();
        script.SetSetting("device", "networkCountry", c.country);
        script.SetSetting("device", "language", c.language);
        auto& dev = world.Service<DeviceServices>();
        EXPECT_EQ(dev.NetworkCountryIso(), c.wantCountry);
        EXPECT_EQ(dev.LanguageCode(), c.wantLanguage);
    }
    if (saved) ::setenv("LC_ALL", keep.c_str(), 1);
    else ::unsetenv("LC_ALL");
}

TEST(DeviceServices, ShareAndActivitiesAreRecordedAndCanFail) {
    World world;
    auto& script = world.Service<ServiceScript>();
    auto& dev = world.Service<DeviceServices>();
    EXPECT_TRUE(dev.Share("Murkvale", "https://store.example/details?id=com.halbrestin.murkvale", "Share via"));
    const auto shares = script.Requests("device", "startActivity");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].args["action"], "android.intent.action.SEND");
    EXPECT_EQ(shares[0].args["type"], "text/plain");
    EXPECT_EQ(shares[0].args["chooserTitle"], "Share via");
    EXPECT_EQ(shares[0].args["extras"]["android.intent.extra.SUBJECT"], "Murkvale");

    // An array scripts one outcome per call. The first StartActivity takes "fail"; the second
    // finds the list used up and succeeds by default, so the same intent gives false and then
    // true.
    script.Set("device", "startActivity", nlohmann::json::array({"fail"}));
    Intent view;
    view.action = "android.intent.action.VIEW";
    view.data = "https://video.example/channel";
    EXPECT_FALSE(dev.StartActivity(view));
    EXPECT_TRUE(dev.StartActivity(view));
}

TEST(DeviceServices, LaunchIntentOnlyForInstalledPackages) {
    World world;
    auto& dev = world.Service<DeviceServices>();
    EXPECT_FALSE(dev.GetLaunchIntentForPackage("com.video.app").has_value());
    // An intent with a package set can be taken by that package alone. The same object is sent
    // again after SetInstalled, so the changed answer comes from the install state and not from
    // the intent.
    Intent restricted;
    restricted.action = "android.intent.action.VIEW";
    restricted.package = "com.video.app";
    EXPECT_FALSE(dev.StartActivity(restricted));  // nothing can take it
    dev.SetInstalled("com.video.app", true);
    ASSERT_TRUE(dev.GetLaunchIntentForPackage("com.video.app").has_value());
    EXPECT_EQ(dev.GetLaunchIntentForPackage("com.video.app")->package, "com.video.app");
    EXPECT_TRUE(dev.StartActivity(restricted));

    // A second world shows the other way in: the package list comes from the settings, written
    // before the device service is fetched.
    World configured;
    configured.Service<ServiceScript>().SetSetting("device", "installedPackages", {"com.a"});
    EXPECT_TRUE(configured.Service<DeviceServices>().GetLaunchIntentForPackage("com.a").has_value());
}

TEST(DeviceServices, OpenUrlIsRecordedAndTheDesktopOpenerStaysOff) {
    World world;
    auto& script = world.Service<ServiceScript>();
    auto& dev = world.Service<DeviceServices>();
    // A missing opener would fail: the default settings must not try it.
    script.SetSetting("device", "desktopOpener", "/nonexistent/opener");
    // Success here means that the missing opener was not tried, and the request is still recorded.
    EXPECT_TRUE(dev.OpenURL("https://help.example/hc/ko"));
    ASSERT_EQ(script.Requests("device", "openURL").size(), 1u);
    EXPECT_EQ(script.Requests("device", "openURL")[0].args["url"], "https://help.example/hc/ko");
}

TEST(DeviceServices, DesktopOpenerRefusesAddressesThatAreNotWebPages) {
    World world;
    auto& script = world.Service<ServiceScript>();
    script.SetSetting("device", "openUrlWithDesktop", true);
    script.SetSetting("device", "desktopOpener", "/nonexistent/opener");
    auto& dev = world.Service<DeviceServices>();
    // Other schemes, a space, a line break and a leading dash each make an address unacceptable.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "https://a.example/x y",
                            "https://a.example/\n--flag", "-https://a.example"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(dev.OpenURL(url));
    }
    EXPECT_FALSE(dev.OpenURL("https://a.example/ok"));  // refused only because the opener is missing
    // Refused addresses are recorded too: five from the loop and one from the call above make six.
    EXPECT_EQ(script.Requests("device", "openURL").size(), 6u);
}

TEST(DeviceServices, DeviceIdIsStableAndSettable) {
    World world;
    auto& dev = world.Service<DeviceServices>();
    const std::string id = dev.DeviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id, dev.DeviceUniqueIdentifier());
    // The setting is written after an id has been handed out, so a cached id must not hide it.
    world.Service<ServiceScript>().SetSetting("device", "deviceUniqueId", "fixed-id");
    EXPECT_EQ(dev.DeviceUniqueIdentifier(), "fixed-id");
    EXPECT_FALSE(dev.operatingSystem().empty());
}
