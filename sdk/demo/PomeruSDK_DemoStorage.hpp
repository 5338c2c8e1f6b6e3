// Demo section: typed storage. Sets, gets and deletes one key of each kind and lists the "allKey" registry live.
#pragma once

#include <string>
#include <string_view>

#include "sdk/demo/PomeruSDK_DemoSection.hpp"

namespace pomeru {

class PomeruSDK_DemoStorage final : public PomeruSDK_DemoSection {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_DemoStorage";
    // The kinds typed storage offers, each with its own key ("demo_" + kind, with the game-name prefix).
    static constexpr std::string_view kKinds[] = {"int", "float", "string", "bool"};

    // The chosen kind.
    std::string kind = "int";

    void settings(platform::SettingsVisitor& s) override;
    void describe(nlohmann::json& out) const override;
    void onCreate() override;
    void onDestroy() override;

    static std::string KeyOf(std::string_view kind) { return "demo_" + std::string(kind); }

private:
    void ChooseKind(std::string_view chosen);
    void SetValue();
    void GetValue();
    void DeleteValue();
    // Lists the registry; typed storage raises "ON_STORAGE_CHANGE" on every access of a registered key.
    void ShowRegistry();

    int sets_ = 0;
    bool listening_ = false;
};

} // namespace pomeru
