// An animation clip file, then its tracks sampled across and beyond its length.
#include "fuzz_support.hpp"
#include "platform/anim/animation_clip.hpp"
#include "platform/core/json_input.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::JsonParse parse = platform::parseJson(fuzz::text(data, size), platform::kFileJsonLimits);
    // Input that does not parse, or does not read as a clip, ends the run quietly, since refusing
    // it is a valid outcome.
    if (!parse) return 0;
    auto clip = platform::AnimationClip::fromJson(parse.value, "Zintar/Anim/Fuzz");
    if (!clip) return 0;
    // From the very start to far past the end. The samples are dropped, as only getting through
    // them matters.
    for (double elapsed : {0.0, 0.25, 1.0, 1e9}) {
        const float t = clip->clipTime(elapsed);
        for (const auto& track : clip->tracks) (void)track.sample(t);
    }
    return 0;
}
