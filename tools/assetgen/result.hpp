// A value or the message saying why there is none.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace platform::assetgen {

// Made through success or failure. Whether it counts as good depends on the value alone, so test
// it before calling value(), which dereferences the optional unchecked.
template <typename T> class Result {
public:
    static Result success(T value) {
        Result r;
        r.value_ = std::move(value);
        return r;
    }
    static Result failure(std::string message) {
        Result r;
        r.error_ = std::move(message);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    // Chosen for std::move(result).value(), so that large contents are moved out and not copied.
    T&& value() && { return std::move(*value_); }
    const std::string& error() const { return error_; }

private:
    std::optional<T> value_;
    std::string error_;
};

} // namespace platform::assetgen
