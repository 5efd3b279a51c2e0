#pragma once

#include "Models/EnumTraits.h"

// The key of the browser's file order; the raw values are the menu titles and the stored form.
enum class BrowseSortField { name, modifiedDate, createdDate, fileSize };

template <>
struct EnumTraits<BrowseSortField> {
    static constexpr std::array cases{
        std::pair{BrowseSortField::name, "名称"},
        std::pair{BrowseSortField::modifiedDate, "修改时间"},
        std::pair{BrowseSortField::createdDate, "创建时间"},
        std::pair{BrowseSortField::fileSize, "文件大小"},
    };
};
