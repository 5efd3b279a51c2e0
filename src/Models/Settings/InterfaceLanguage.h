/*
 * Ties each choice of interface language to a text code through a compile-time table, with
 * `system` as an entry of its own.
 */
#pragma once

#include "Models/EnumTraits.h"

// The user's choice of interface language.
enum class InterfaceLanguage { system, english, simplifiedChinese };

template <>
struct EnumTraits<InterfaceLanguage> {
    static constexpr std::array cases{
        std::pair{InterfaceLanguage::system, "system"},
        std::pair{InterfaceLanguage::english, "en"},
        std::pair{InterfaceLanguage::simplifiedChinese, "zh-Hans"},
    };
};
