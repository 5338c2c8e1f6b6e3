// The iOS native library's entry points, looked up by name at their first use. Desktop builds have no native library:
// the lookup finds nothing and each call is a warning.
#pragma once

#include <functional>
#include <string_view>

namespace pomeru {

class PomeruSDKIosTool {
public:
    static constexpr std::string_view kLibraryName = "MyManager";
    // Finds an entry point of the native library by name; empty when there is none. The iOS build installs the real
    // lookup; tests install their own.
    using Lookup = std::function<std::function<void()>(std::string_view entryPoint)>;

    static void showBanner() { call("showBanner"); }
    static void hideBanner() { call("hideBanner"); }
    static void showRewarded() { call("showRewarded"); }
    static void showInterstitial() { call("showInterstitial"); }
    static void showRate() { call("showRate"); }

    // Replaces the lookup and forgets the entry points found so far (nullptr: the platform's own).
    static void setLookup(Lookup lookup);

private:
    static void call(std::string_view entryPoint);
};

} // namespace pomeru
