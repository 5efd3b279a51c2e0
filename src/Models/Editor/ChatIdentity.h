#pragma once

#include "Models/EnumTraits.h"

#include <set>

// What a region of a chat screenshot reveals about someone.
enum class ChatIdentity { avatar, name, title };

template <>
struct EnumTraits<ChatIdentity> {
    static constexpr std::array cases{std::pair{ChatIdentity::avatar, "头像"}, std::pair{ChatIdentity::name, "昵称"},
                                      std::pair{ChatIdentity::title, "会话标题"}};
};

using ChatIdentitySet = std::set<ChatIdentity>;
