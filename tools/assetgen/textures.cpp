/*
 * Turns JSON texture entries into checked recipes, and recipes into images. The textures file is
 * parsed entry by entry; a second pass then reads atlas texts kept in other JSON files and splits
 * an atlas series into one recipe per page, and the last step draws one recipe. That second pass
 * has to come before drawing, because drawing looks only at the texts already in the recipe, not
 * at a list file or a page count. Bad input travels back as a failed Result whose message names
 * the entry or texture concerned.
 */
#include "tools/assetgen/textures.hpp"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/color_parse.hpp"
#include "platform/core/text_file.hpp"
#include "tools/assetgen/icons.hpp"
#include "tools/assetgen/json_fields.hpp"
#include "tools/assetgen/resource_path.hpp"

namespace platform::assetgen {

namespace {

// Bounds image sides, atlas cells and the whole atlas. With at most 256 columns or rows, columns x
// cellWidth stays at or below 2,097,152, so the size check in parseTextureRecipe cannot overflow
// an int.
constexpr int kMaxSide = 8192;
constexpr std::string_view kPagePlaceholder = "{page}";

// The list of strings `key` of the JSON file `file`.
Result<std::vector<std::string>> readTextList(const std::filesystem::path& file, const std::string& key) {
    using R = Result<std::vector<std::string>>;
    // Messages here carry only the file's name; resolveTextSources puts the texture's path in
    // front.
    auto text = readTextFile(file);
    if (!text) return R::failure(fmt::format("cannot read '{}'", file.filename().string()));
    std::string error;
    auto json = parseJson(*text, file.filename().string(), error);
    if (!json) return R::failure(error);
    if (!json->is_object() || !json->contains(key) || !(*json)[key].is_array())
        return R::failure(fmt::format("{}: expected a \"{}\" list", file.filename().string(), key));
    std::vector<std::string> texts;
    for (const auto& t : (*json)[key]) {
        if (!t.is_string())
            return R::failure(fmt::format("{}: \"{}\" must hold only strings", file.filename().string(), key));
        texts.push_back(t.get<std::string>());
    }
    return R::success(std::move(texts));
}

// Replaces each placeholder with the page number: "num_{page}" and page 2 give "num_2". The search
// resumes where the number was put in, and digits cannot form a new placeholder, so the loop ends.
// A path without a placeholder comes back unchanged.
std::string pagePath(const std::string& path, int page) {
    std::string out = path;
    for (auto at = out.find(kPagePlaceholder); at != std::string::npos; at = out.find(kPagePlaceholder, at))
        out.replace(at, kPagePlaceholder.size(), std::to_string(page));
    return out;
}

// A malformed colour is recorded in `f` and the fallback returned, so a caller learns of the
// failure only from f.ok(), not from the returned colour.
Rgba readColor(JsonFields& f, std::string_view key, Rgba fallback) {
    if (!f.has(key)) return fallback;
    auto text = f.string(key, "");
    if (!f.ok()) return fallback;
    auto colour = parseHexColor(text);
    if (!colour) {
        f.fail(key, fmt::format("'{}' is not a colour (#RRGGBB or #RRGGBBAA)", text));
        return fallback;
    }
    return Rgba{colour->r, colour->g, colour->b, colour->a};
}

} // namespace

// Problems with the entry's own fields collect in `f` and are turned into a failure at the end, so
// steps that rely on earlier values first ask f.ok(). Nested objects have their own JsonFields
// with a longer `where`, and their errors return at once.
Result<TextureRecipe> parseTextureRecipe(const nlohmann::json& entry, const std::string& where) {
    JsonFields f(entry, where);
    TextureRecipe r;
    r.path = f.requiredString("path");
    if (f.ok()) {
        if (auto problem = resourcePathProblem(r.path)) f.fail("path", *problem);
    }
    auto kind = f.requiredString("kind");
    if (f.ok()) {
        if (kind == "text") {
            r.kind = TextureKind::Text;
        } else if (kind == "atlas") {
            r.kind = TextureKind::Atlas;
        } else if (kind == "frame") {
            r.kind = TextureKind::Frame;
        } else if (kind == "icon") {
            r.kind = TextureKind::Icon;
        } else {
            f.fail("kind", fmt::format("'{}' is unknown (text, atlas, frame, icon)", kind));
        }
    }

    // The style is read before the branches on kind because a caption starts as a copy of it. Each
    // default comes from the recipe itself, so the struct's initial values apply to absent keys.
    r.style.pixelSize = f.integer("size", r.style.pixelSize, 1, 1024);
    r.style.color = readColor(f, "color", r.style.color);
    r.style.padding = f.integer("padding", r.style.padding, 0, 1024);
    r.style.shrinkToFit = f.boolean("shrinkToFit", r.style.shrinkToFit);
    r.style.fitInk = f.boolean("fitInk", r.style.fitInk);
    r.style.splitSuffix = f.boolean("splitSuffix", r.style.splitSuffix);
    r.background = readColor(f, "background", r.background);
    // The presence of the object switches the outline on: an empty "outline" gives 2 pixels, while
    // leaving it out keeps the style's 0.
    if (const auto* outline = f.raw("outline"); outline && f.ok()) {
        JsonFields o(*outline, where + " outline");
        r.style.outlineWidth = o.integer("width", 2, 0, 64);
        r.style.outlineColor = readColor(o, "color", r.style.outlineColor);
        if (!o.ok()) return Result<TextureRecipe>::failure(o.error());
    }

    if (f.ok() && r.kind == TextureKind::Frame) {
        r.width = f.requiredInteger("width", 1, kMaxSide);
        r.height = f.requiredInteger("height", 1, kMaxSide);
        FrameStyle& frame = r.frame;
        frame.fill = readColor(f, "color", frame.fill);
        frame.blur = f.integer("blur", 0, 0, 256);
        // Blur takes its margin from both sides, so a 100 x 40 frame with blur 10 has a shape 20
        // pixels high. Blur 20 would leave 0 and is refused.
        const int shortSide = std::min(r.width, r.height) - 2 * frame.blur;
        if (f.ok() && shortSide < 1) f.fail("blur", "leaves no shape inside the image");
        // The radius may reach half the short side; in the 100 x 40 example with blur 10 the limit
        // is 10, and the default of 16 drops to it. The inner max keeps the upper bound from going
        // below 0 when the blur check has just failed.
        frame.radius =
            f.integer("radius", std::min(frame.radius, std::max(shortSide / 2, 0)), 0, std::max(shortSide / 2, 0));
        if (const auto* border = f.raw("border"); border && f.ok()) {
            JsonFields b(*border, where + " border");
            frame.borderWidth = b.integer("width", 2, 0, 256);
            frame.borderColor = readColor(b, "color", frame.borderColor);
            if (!b.ok()) return Result<TextureRecipe>::failure(b.error());
        }
        // As with the border, giving the object is enough to get a visible band: 4 pixels of
        // translucent black, where the struct's own defaults draw none.
        if (const auto* shade = f.raw("shade"); shade && f.ok()) {
            JsonFields b(*shade, where + " shade");
            frame.shadeHeight = b.integer("height", 4, 0, kMaxSide);
            frame.shadeColor = readColor(b, "color", {0, 0, 0, 64});
            if (!b.ok()) return Result<TextureRecipe>::failure(b.error());
        }
    } else if (f.ok() && r.kind == TextureKind::Icon) {
        r.width = f.requiredInteger("width", 1, kMaxSide);
        r.height = f.requiredInteger("height", 1, kMaxSide);
        r.icon = f.requiredString("icon");
        if (f.ok()) {
            const auto& names = iconNames();
            // Checking the name here makes an unknown icon fail with its entry's position in the
            // file, before any drawing starts.
            if (std::find(names.begin(), names.end(), r.icon) == names.end())
                f.fail("icon", fmt::format("'{}' is not an icon this generator draws", r.icon));
        }
        // Stays empty when the key is absent, which is how drawIcon is told that no plate was
        // asked for.
        if (f.has("plate")) r.plate = readColor(f, "plate", {});
    } else if (f.ok() && r.kind == TextureKind::Text) {
        r.width = f.requiredInteger("width", 1, kMaxSide);
        r.height = f.requiredInteger("height", 1, kMaxSide);
        r.text = f.requiredString("text");
        // A badge: a rounded plate under the text, and a smaller caption along its lower part.
        if (const auto* plate = f.raw("underlay"); plate && f.ok()) {
            // The plate has no blur setting, so its shape reaches the image's edges and the radius
            // limit is simply half the shorter side.
            JsonFields u(*plate, where + " underlay");
            FrameStyle frame;
            frame.fill = readColor(u, "color", frame.fill);
            frame.radius = u.integer("radius", frame.radius, 0, std::min(r.width, r.height) / 2);
            if (const auto* border = u.raw("border"); border && u.ok()) {
                JsonFields b(*border, where + " underlay border");
                frame.borderWidth = b.integer("width", 2, 0, 256);
                frame.borderColor = readColor(b, "color", frame.borderColor);
                if (!b.ok()) return Result<TextureRecipe>::failure(b.error());
            }
            if (!u.ok()) return Result<TextureRecipe>::failure(u.error());
            r.underlay = frame;
        }
        if (const auto* caption = f.raw("caption"); caption && f.ok()) {
            JsonFields c(*caption, where + " caption");
            r.caption = c.requiredString("text");
            // Outline, padding and the fitting flags carry over from the main text; only size and
            // colour can be set separately. The size defaults to a third, 48 giving 16, and the
            // max keeps it at 1 for main sizes below 3.
            r.captionStyle = r.style;
            r.captionStyle.pixelSize = c.integer("size", std::max(r.style.pixelSize / 3, 1), 1, 1024);
            r.captionStyle.color = readColor(c, "color", r.style.color);
            // The upper limit of 80 leaves the main text at least a fifth of the height.
            r.captionShare = c.integer("share", 30, 5, 80);
            if (!c.ok()) return Result<TextureRecipe>::failure(c.error());
        }
    } else if (f.ok()) {
        r.layout.columns = f.requiredInteger("columns", 1, 256);
        r.layout.rows = f.requiredInteger("rows", 1, 256);
        r.layout.cellWidth = f.requiredInteger("cellWidth", 1, kMaxSide);
        r.layout.cellHeight = f.requiredInteger("cellHeight", 1, kMaxSide);
        // The cell limits alone would allow far larger images, so the product is checked as well:
        // 16 columns of 512 pixels make exactly 8192 and pass, 17 fail.
        if (f.ok() &&
            (r.layout.columns * r.layout.cellWidth > kMaxSide || r.layout.rows * r.layout.cellHeight > kMaxSide))
            f.fail("", fmt::format("the atlas is larger than {} pixels on a side", kMaxSide));
        int cells = r.layout.columns * r.layout.rows;
        // 0 lies outside the range the key accepts and so marks a single atlas, which
        // resolveTextSources does not expand.
        r.pages = f.integer("pages", 0, 1, 256);
        // Without the placeholder, the pages of a series would all get the same path.
        if (f.ok() && r.pages > 0 && r.path.find(kPagePlaceholder) == std::string::npos)
            f.fail("path", fmt::format("must hold \"{}\" for an atlas series", kPagePlaceholder));
        // Only the file's name and key are stored here. The texts stay empty until
        // resolveTextSources reads them, and it repeats the capacity check, which an empty list
        // passes below.
        if (f.has("ladderFile")) {
            if (f.has("texts") || f.has("ladder")) f.fail("ladderFile", "takes the place of 'texts' and 'ladder'");
            r.ladderFile = f.requiredString("ladderFile");
            r.ladderKey = f.string("ladderKey", "scoreData");
        } else if (f.has("texts") == f.has("ladder")) {
            f.fail("texts", "or 'ladder' must be given, not both");
        } else if (f.has("ladder")) {
            r.texts = numberLadder(f.integer("ladder", 0, 1, 63));
        } else if (const auto* texts = f.raw("texts"); texts->is_array()) {
            for (const auto& t : *texts) {
                if (!t.is_string()) {
                    f.fail("texts", "must hold only strings");
                    break;
                }
                r.texts.push_back(t.get<std::string>());
            }
        } else {
            f.fail("texts", "must be a list of strings");
        }
        // A single atlas counts as one page. A 4 x 4 grid holds 16 texts, and 48 with 3 pages.
        int capacity = cells * std::max(1, r.pages);
        if (f.ok() && static_cast<int>(r.texts.size()) > capacity)
            f.fail("", fmt::format("{} texts do not fit {} cells", r.texts.size(), capacity));
    }
    if (!f.ok()) return Result<TextureRecipe>::failure(f.error());
    return Result<TextureRecipe>::success(std::move(r));
}

// Stops at the first bad entry, so the result is either the complete list in file order or one
// error.
Result<std::vector<TextureRecipe>> parseTextureList(std::string_view text, std::string_view fileName) {
    using R = Result<std::vector<TextureRecipe>>;
    std::string error;
    auto json = parseJson(text, fileName, error);
    if (!json) return R::failure(error);
    if (!json->is_object() || !json->contains("textures") || !(*json)["textures"].is_array())
        return R::failure(fmt::format("{}: expected an object with a \"textures\" list", fileName));
    std::vector<TextureRecipe> recipes;
    std::set<std::string> paths;
    const auto& entries = (*json)["textures"];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string where = fmt::format("{}: texture {}", fileName, i);
        // The path is added to the message only if it is a string; the entry has not been
        // validated yet, and get<std::string>() throws on other types.
        if (entries[i].is_object() && entries[i].contains("path") && entries[i]["path"].is_string())
            where += fmt::format(" (\"{}\")", entries[i]["path"].get<std::string>());
        auto recipe = parseTextureRecipe(entries[i], where);
        if (!recipe) return R::failure(recipe.error());
        // Compares paths as written, with "{page}" still in them. Clashes between expanded page
        // paths are found in resolveTextSources.
        if (!paths.insert(recipe.value().path).second) return R::failure(where + ": the path is used twice");
        recipes.push_back(std::move(recipe).value());
    }
    return R::success(std::move(recipes));
}

// Keeps the order of the recipes, with the pages of a series standing in its place. Returned
// recipes have no list file and no page count left, so passing them through again changes nothing.
Result<std::vector<TextureRecipe>> resolveTextSources(std::vector<TextureRecipe> recipes,
                                                      const std::filesystem::path& baseDir) {
    using R = Result<std::vector<TextureRecipe>>;
    std::vector<TextureRecipe> out;
    std::set<std::string> paths;
    // Fixed paths are gathered before anything is expanded, so a page path also clashes with a
    // recipe further down the list. This has to precede the main loop, which moves recipes out.
    for (const auto& r : recipes)
        if (r.pages == 0) paths.insert(r.path);
    for (auto& r : recipes) {
        if (r.kind != TextureKind::Atlas) {
            out.push_back(std::move(r));
            continue;
        }
        if (!r.ladderFile.empty()) {
            auto texts = readTextList(baseDir / r.ladderFile, r.ladderKey);
            if (!texts) return R::failure(fmt::format("texture '{}': {}", r.path, texts.error()));
            r.texts = std::move(texts).value();
            r.ladderFile.clear();
        }
        const std::size_t cells = static_cast<std::size_t>(r.layout.columns * r.layout.rows);
        const std::size_t pages = static_cast<std::size_t>(std::max(1, r.pages));
        // For texts from a list file this is the first time their number is known.
        if (r.texts.size() > cells * pages)
            return R::failure(
                fmt::format("texture '{}': {} texts do not fit {} cells", r.path, r.texts.size(), cells * pages));
        if (r.pages == 0) {
            out.push_back(std::move(r));
            continue;
        }
        for (std::size_t p = 0; p < pages; ++p) {
            TextureRecipe page = r;
            // Pages count from 0 in the loop but from 1 in paths.
            page.path = pagePath(r.path, static_cast<int>(p) + 1);
            if (!paths.insert(page.path).second)
                return R::failure(fmt::format("texture '{}': page path '{}' is used twice", r.path, page.path));
            page.pages = 0;
            // Both ends are clamped to the number of texts so the iterators stay in range. With 16
            // cells, 20 texts and 3 pages, the pages get texts 0 to 15, 16 to 19, and none; the
            // empty page is still output.
            auto first = std::min(r.texts.size(), p * cells);
            auto last = std::min(r.texts.size(), first + cells);
            page.texts.assign(r.texts.begin() + static_cast<std::ptrdiff_t>(first),
                              r.texts.begin() + static_cast<std::ptrdiff_t>(last));
            out.push_back(std::move(page));
        }
    }
    return R::success(std::move(out));
}

// Works pixel by pixel from the distance to the shape's edge, which gives smooth corners without
// oversampling. The image starts empty, and pixels outside the shape are left as they are.
Image renderFrame(int width, int height, const FrameStyle& frame) {
    Image image(width, height);
    const float inset = static_cast<float>(frame.blur);
    const float halfW = width / 2.0f - inset, halfH = height / 2.0f - inset;
    // A radius beyond half the shape's width or height would make the straight part negative, so
    // it is capped: 30 on a 100 x 40 frame becomes 20.
    const float radius = std::min({static_cast<float>(frame.radius), halfW, halfH});
    const float bottom = static_cast<float>(height) - inset;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Signed distance from the pixel's centre to the rounded rect's edge (negative inside).
            const float px = std::abs(x + 0.5f - width / 2.0f) - (halfW - radius);
            const float py = std::abs(y + 0.5f - height / 2.0f) - (halfH - radius);
            const float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f));
            // Corners use the straight-line distance, the inside the nearer side. On a 100 x 40
            // frame with radius 16, pixel (0, 20) has px 15.5 and py -3.5, so d is 15.5 - 16 =
            // -0.5, half a pixel inside. Pixel (0, 0) has 15.5 for both, giving about 5.9, well
            // outside.
            const float d = outside + std::min(std::max(px, py), 0.0f) - radius;
            if (frame.blur > 0) {
                // Smooth fall-off across [-blur, blur] around the edge.
                const float t = std::clamp((d + inset) / (2 * inset), 0.0f, 1.0f);
                // Coverage is 1 at `blur` pixels inside the edge, 0.5 on it and 0 at `blur` pixels
                // outside. The `continue` means that a blurred frame draws neither border nor
                // shade.
                image.blend(x, y, frame.fill, 1.0f - t * t * (3 - 2 * t));
                continue;
            }
            // Turns distance into coverage over one pixel: 0.5 for a centre right on the edge,
            // full from half a pixel inside.
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cover <= 0) continue;
            // Coverage of the same shape with its edge moved in by the border. With a border of 2,
            // a pixel at d = -0.5 gets 0 and shows only border, one at d = -2.5 gets 1.
            const float inner = std::clamp(0.5f - (d + static_cast<float>(frame.borderWidth)), 0.0f, 1.0f);
            // The border colour goes over the whole shape first and the fill then covers its
            // inside, so swapping the two calls would bury the fill.
            if (frame.borderWidth > 0) image.blend(x, y, frame.borderColor, cover);
            image.blend(x, y, frame.fill, frame.borderWidth > 0 ? inner : cover);
            // The band is measured up from the border's inner edge. For height 40, border 2 and
            // shade 4 it starts at row 34; rows 38 and 39 also pass the test, but `inner` is 0
            // there, so the border stays unshaded.
            if (frame.shadeHeight > 0 && y + 0.5f >= bottom - static_cast<float>(frame.borderWidth + frame.shadeHeight))
                image.blend(x, y, frame.shadeColor, frame.borderWidth > 0 ? inner : cover);
        }
    }
    return image;
}

// Expects a recipe that has been through resolveTextSources: an atlas still naming a list file
// would be drawn without its texts, and a series as a single image. Icons and frames do not touch
// the font.
Result<Image> renderTexture(Font& font, const TextureRecipe& r) {
    if (r.kind == TextureKind::Icon) return drawIcon(r.icon, r.width, r.height, r.plate);
    if (r.kind == TextureKind::Frame) return Result<Image>::success(renderFrame(r.width, r.height, r.frame));
    if (r.kind == TextureKind::Text) {
        // An underlay takes the place of the background colour, which is then not used.
        Image image = r.underlay ? renderFrame(r.width, r.height, *r.underlay) : Image(r.width, r.height, r.background);
        if (r.caption.empty()) {
            font.draw(image, r.text, {0, 0, r.width, r.height}, r.style);
        } else {
            // The caption takes the lower `captionShare` percent, the text the rest.
            const int captionHeight = r.height * r.captionShare / 100;
            // The text gets what is left after the caption's rounded-down share, so the two boxes
            // meet without gap or overlap: height 64 at 30 percent gives 19 for the caption and 45
            // for the text.
            font.draw(image, r.text, {0, 0, r.width, r.height - captionHeight}, r.style);
            font.draw(image, r.caption, {0, r.height - captionHeight, r.width, captionHeight}, r.captionStyle);
        }
        return Result<Image>::success(std::move(image));
    }
    auto atlas = renderAtlas(font, r.layout, r.texts, r.style);
    // Errors go straight back, and a fully transparent background would add nothing to the atlas.
    if (!atlas || r.background.a == 0) return atlas;
    // Lay the glyphs over the background colour.
    Image image(atlas.value().width(), atlas.value().height(), r.background);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            Rgba c = atlas.value().at(x, y);
            // The glyph's alpha is passed as coverage and the colour made opaque, so that the
            // alpha counts once: 128 becomes a coverage of about 0.5.
            image.blend(x, y, {c.r, c.g, c.b, 255}, c.a / 255.0f);
        }
    return Result<Image>::success(std::move(image));
}

} // namespace platform::assetgen
