#pragma once

#include "Models/Editor/ChatIdentity.h"
#include "Models/ExactEquality.h"

#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

// One region of a chat screenshot under review, in image pixels (origin top left). A classified
// region is selected or pending; a drawn box is manual and selected; a match is pending.
struct ChatRegion {
    QUuid id;
    ChatIdentity kind = ChatIdentity::avatar;
    QRectF rect;
    std::optional<QString> text;
    bool isManual = false;
    bool selected = false;  // confirmed: covered when the review is applied
    bool pending = false;   // a candidate offered for confirmation

    friend bool operator==(const ChatRegion& a, const ChatRegion& b) {
        return ExactEquality::same(std::tie(a.id, a.kind, a.rect, a.text, a.isManual, a.selected, a.pending),
                                   std::tie(b.id, b.kind, b.rect, b.text, b.isManual, b.selected, b.pending));
    }
};

namespace ChatRegions {

// The review's repeat test: the overlap is not empty and covers at least 0.72 of the larger area.
bool repeats(const QRectF& a, const QRectF& b);

}  // namespace ChatRegions
