#pragma once

// One visitor from several lambdas, for std::visit over a variant.
template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
