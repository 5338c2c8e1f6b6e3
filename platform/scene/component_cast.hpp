// componentCast: dynamic_cast for components, remembering the answer per dynamic type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/scene/component.hpp"

namespace platform {
namespace component_cast_detail {

inline constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
inline constexpr std::ptrdiff_t kNotAsked = PTRDIFF_MIN + 1;

// Where a T sits inside a component of the dynamic type of `component`, or kNotA. dynamic_cast compares type names
// (strcmp) along the whole class tree on every call; the layout, the renderer and every getComponent ask the same few
// questions of the same few types each frame, so the answer is kept by the component's dynamic type index. One table
// per thread: worlds may be built off the frame thread.
template <typename T> std::ptrdiff_t offsetOf(const Component& component) {
    thread_local std::vector<std::ptrdiff_t> offsets;
    const std::uint32_t index = component.dynamicTypeIndex();
    if (index < offsets.size() && offsets[index] != kNotAsked) return offsets[index];
    const auto* found = dynamic_cast<const T*>(&component);
    const std::ptrdiff_t offset =
        found ? reinterpret_cast<const char*>(found) - reinterpret_cast<const char*>(&component) : kNotA;
    if (index >= offsets.size()) offsets.resize(index + 1, kNotAsked);
    offsets[index] = offset;
    return offset;
}

} // namespace component_cast_detail

// The same as dynamic_cast<T*>(component) (T a component type or any other class a component may derive from),
// without walking the class tree again for a type asked about before. The offset of a base inside an object is fixed
// by the object's dynamic type, which is what the answer is kept by.
template <typename T, typename C> T* componentCast(C* component) {
    static_assert(std::is_base_of_v<Component, std::remove_cv_t<C>>, "componentCast starts from a component");
    static_assert(std::is_const_v<T> || !std::is_const_v<C>, "componentCast keeps const");
    if (!component) return nullptr;
    const std::ptrdiff_t offset = component_cast_detail::offsetOf<std::remove_cv_t<T>>(*component);
    if (offset == component_cast_detail::kNotA) return nullptr;
    using Byte = std::conditional_t<std::is_const_v<C>, const char, char>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(component) + offset);
}

} // namespace platform
