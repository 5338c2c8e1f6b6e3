/*
 * Each lookup compares the stored layout inputs with the new ones and marks its entry used;
 * pruning erases unmarked entries and clears the marks for the next round.
 */
#include "platform/render/text_run_cache.hpp"

namespace platform {
const TextRun& TextRunCache::run(const void* owner, FontAtlas& fonts, std::string_view text, const TextStyle& style,
                                 Vec2 box) {
    Entry& e = entries_[owner];
    // A new entry has null fonts, so its first lookup lays the text out.
    if (e.fonts != &fonts || e.run.atlasGeneration != fonts.generation() || e.text != text || e.style != style ||
        !(e.box == box)) {
        e.run = fonts.layout(text, style, box);
        e.fonts = &fonts;
        e.text = std::string(text);
        e.style = style;
        e.box = box;
    }
    e.used = true;
    return e.run;
}

void TextRunCache::prune() {
    std::erase_if(entries_, [](const auto& entry) { return !entry.second.used; });
    for (auto& [owner, entry] : entries_) entry.used = false;
}

} // namespace platform
