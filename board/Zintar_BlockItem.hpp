// The number and position of a block taken by the magnet prop, as text, for the blocks it makes afterwards.
#pragma once

#include <string>
#include <utility>

namespace zintar {

class Zintar_BlockItem {
public:
    Zintar_BlockItem() = default;
    Zintar_BlockItem(std::string num, std::string posX, std::string posY, std::string posZ)
        : mNum(std::move(num)), posX(std::move(posX)), posY(std::move(posY)), posZ(std::move(posZ)) {}

    const std::string& MNum() const { return mNum; }
    void SetMNum(std::string value) { mNum = std::move(value); }
    const std::string& PosX() const { return posX; }
    void SetPosX(std::string value) { posX = std::move(value); }
    const std::string& PosY() const { return posY; }
    void SetPosY(std::string value) { posY = std::move(value); }
    const std::string& PosZ() const { return posZ; }
    void SetPosZ(std::string value) { posZ = std::move(value); }

private:
    std::string mNum;
    std::string posX;
    std::string posY;
    std::string posZ;
};

} // namespace zintar
