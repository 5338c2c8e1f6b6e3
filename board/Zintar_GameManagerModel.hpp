// The game's configuration component: the number ladder, skin 1's block looks, chest rewards and skin store data.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/Zintar_DataItem.hpp"
#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// A texture as the renderer takes it: a resource path ("Zintar/Textures/decal_num_1").
using Zintar_Texture = std::string;

// "255,136,0,128": four decimal bytes red, green, blue, alpha; std::nullopt for anything else.
std::optional<Color32> parseRgb32(std::string_view text);

// Reads "Zintar/Data/gameConfig" once, when its object is created. A file that is missing, malformed or
// incomplete is reported with one error line per problem naming the file and the field; the lists then hold
// what could be read (empty when nothing could), and IsValid() tells the controller not to start a board.
class Zintar_GameManagerModel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_GameManagerModel";
    static constexpr std::string_view kTextureFolder = "Zintar/Textures/";
    // The skin whose colours and textures the lists hold.
    static constexpr int kDefaultSkinId = 1;
    // The first target after a full reset (ladder index 9) and the rung its level clear leads to.
    static constexpr std::size_t kMinLadderRungs = 11;

    std::string jsonPath;
    Zintar_DataItem dateItem;
    std::vector<std::string> numList;
    std::vector<Zintar_Texture> textureList;
    std::vector<Color32> colorList;
    std::vector<Zintar_BaoXiangData> baoXiangDataList;
    std::vector<int> priceList;
    std::vector<Zintar_StoreDataItem> storeDataList;

    const std::vector<std::string>& NumList() const { return numList; }
    const std::vector<Zintar_Texture>& TextureList() const { return textureList; }
    const std::vector<Color32>& ColorList() const { return colorList; }
    const std::vector<Zintar_BaoXiangData>& BaoXiangDataList() const { return baoXiangDataList; }
    const std::vector<int>& PriceList() const { return priceList; }
    const std::vector<Zintar_StoreDataItem>& StoreDataList() const { return storeDataList; }

    void onCreate() override;
    void describe(nlohmann::json& node) const override;

    // Parses the file at `jsonPath` into `dateItem` and fills every list (skin 1's looks); checks the result.
    void LoadJsonData();
    // The same with the file's text given; `fileName` names it in messages.
    void LoadJsonText(std::string_view text, std::string fileName);
    void LoadNumDic();
    void LoadTextureList(int skinId);
    void LoadColorList(int skinId);
    void LoadBaoXiangDataList();
    void LoadPriceList();
    void LoadStoreDataList();
    Zintar_Texture LoadTexture(std::string_view name) const;
    // Bad text gives white after an error line.
    Color32 HexToColor(std::string_view hex) const;
    Color32 StringToRGB32(std::string_view str) const;

    // False when the configuration could not be read whole or fails the play loop's needs.
    bool IsValid() const { return problems_.empty(); }
    // Every problem, one per line ("scoreData: is missing"); empty when valid.
    std::string ErrorText() const;
    const std::vector<ConfigProblem>& Problems() const { return problems_; }

private:
    // Reads `text` (none: `unreadable` says why) and fills the lists.
    void load(std::optional<std::string_view> text, std::string fileName, const std::string& unreadable);
    void report(std::string field, std::string message);
    void checkLadder();
    // Whether a problem was reported about `field` or something inside it.
    bool hasProblemIn(std::string_view field) const;
    // The file name for messages: the file found, else the resource path.
    std::string fileName_;
    std::vector<ConfigProblem> problems_;
    // The file was parsed into `dateItem` (perhaps with problems in its fields).
    bool read_ = false;
};

} // namespace zintar
