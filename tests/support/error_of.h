#pragma once
#include <functional>
#include <optional>

#include "common/errors.h"

namespace tarm::test {

// The error number `f` raises, or nothing.
inline std::optional<int> errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const GameError& e) {
        return e.number;
    }
    return std::nullopt;
}

}  // namespace tarm::test
