#pragma once
// The support library's build settings, read at run time from
// <data>/config/support.json, each overridable by the environment:
//   "rewardScheme"  MURKVALE_REWARD_SCHEME  "http" or "https"
//   "rewardHost"    MURKVALE_REWARD_HOST    a host name or dotted IPv4 address
//   "rewardPort"    MURKVALE_REWARD_PORT    1 to 65535; empty: the scheme's own port
//   "helpCentre"    MURKVALE_HELP_CENTRE    http(s) address of the help centre (no trailing "/")
//   "socialPage"    MURKVALE_SOCIAL_PAGE    http(s) address of the social page
//   "videoChannel"  MURKVALE_VIDEO_CHANNEL  http(s) address of the video channel
//   "videoPackage"  MURKVALE_VIDEO_PACKAGE  package name of the video app
//   "storePage"     MURKVALE_STORE_PAGE     http(s) address of the store's app-details page
// Everything is empty by default, so no request leaves the machine until a
// build sets its own. A value of the wrong shape is dropped (logged) and
// stays empty.
#include <string>
#include <string_view>

namespace eng {
class World;
}

namespace QD {

struct SupportSettings {
    explicit SupportSettings(eng::World& world);
    SupportSettings() = default;
    static SupportSettings Load(const std::string& configFile);

    std::string rewardScheme;
    std::string rewardHost;
    std::string rewardPort;
    std::string helpCentre;
    std::string socialPage;
    std::string videoChannel;
    std::string videoPackage;
    std::string storePage;

    // The reward service's address; empty while scheme or host is not set.
    std::string RewardURL() const;

    static bool IsHostName(std::string_view text);
    static bool IsPort(std::string_view text);
    static bool IsWebAddress(std::string_view text);
    static bool IsPackageName(std::string_view text);
};

}  // namespace QD
