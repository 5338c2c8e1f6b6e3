// The SDK's deployment settings that the framework reads.
#pragma once

namespace pomeru {

struct PomeruSDK_ConfigData {
    // Portrait layout: the reference resolution of the SDK screen layer (720 x 1280, else 1280 x 720) and of toasts.
    static inline bool isVertical = true;

    // Back to the values a run starts with.
    static void Reset() { isVertical = true; }
};

} // namespace pomeru
