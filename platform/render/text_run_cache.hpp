#pragma once
// Laid-out texts kept between frames by owner, laid out again only when their text, style, box or atlas changed.

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/font_atlas.hpp"

namespace platform {

class TextRunCache {
public:
    // The run of `text` for `owner` (any stable address: the component that shows it).
    const TextRun& run(const void* owner, FontAtlas& fonts, std::string_view text, const TextStyle& style, Vec2 box);
    // Forgets the runs of owners not asked for since the last prune.
    void prune();

private:
    struct Entry {
        const FontAtlas* fonts = nullptr;
        std::string text;
        TextStyle style;
        Vec2 box;
        TextRun run;
        bool used = false;
    };
    std::unordered_map<const void*, Entry> entries_;
};

} // namespace platform
