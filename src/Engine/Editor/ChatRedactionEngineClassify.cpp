// Which squares and lines of a chat screenshot are avatars, nicknames and the conversation title.
#include "Engine/Editor/ChatRedactionEngine.h"

#include "Engine/Editor/ChatSteps/AvatarsReadAsCharacters.h"
#include "Engine/Editor/ChatSteps/ReadsAsTimestamp.h"
#include "Engine/Editor/ChatSteps/SplitLinesOverAvatars.h"
#include "Engine/Editor/ChatTextAppearance.h"
#include "Engine/ImageIOHelper.h"
#include "Models/RectMath.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

qsizetype characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

bool hasLetter(const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLetter(c) || QChar::isMark(c)) return true;
    }
    return false;
}

double gapBetween(const QRectF& a, const QRectF& b) { return std::max(a.left() - b.right(), b.left() - a.right()); }

double intersectionArea(const QRectF& a, const QRectF& b) {
    const std::optional<QRectF> overlap = RectMath::intersection(a, b);
    return overlap ? RectMath::area(*overlap) : 0;
}

bool overlapsAny(const QRectF& rect, const std::vector<ChatRegion>& regions) {
    return std::ranges::any_of(regions, [&](const ChatRegion& r) { return ChatRegions::repeats(rect, r.rect); });
}

ChatRegion makeRegion(ChatIdentity kind, const QRectF& rect, std::optional<QString> text, bool selected) {
    return {QUuid::createUuid(), kind, rect, std::move(text), false, selected, !selected};
}

using Appearances = std::map<QUuid, ChatTextAppearance>;

const ChatTextAppearance* appearanceOf(const Appearances& appearances, const DetectedTextLine& line) {
    const auto found = appearances.find(line.id);
    return found == appearances.end() ? nullptr : &found->second;
}

bool isRefusedTitle(const QString& text) {
    static const QStringList refused{QStringLiteral("搜索"), QStringLiteral("Search"), QStringLiteral("消息"),
                                     QStringLiteral("Chats"), QStringLiteral("•••")};
    return std::ranges::any_of(
        refused, [&](const QString& word) { return text == word || text.endsWith(QLatin1Char(' ') + word); });
}

// The tone most common on the top and bottom rows of a line's box: the ground its ink stands on.
QRgb groundOf(const QImage& image, const QRect& box) {
    std::map<QRgb, int> tones;
    for (int x = box.left(); x <= box.right(); ++x) {
        ++tones[image.pixel(x, box.top())];
        ++tones[image.pixel(x, box.bottom())];
    }
    return std::ranges::max_element(tones, {}, &std::pair<const QRgb, int>::second)->first;
}

int toneDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The middle of a line's body, from the top of its ink to its baseline: descenders (the tail of a
// g under a name) are thin rows below the baseline and would pull the box's centre down. The box's
// centre when no ink stands out of the ground.
double bodyCentre(const QImage& image, const QRectF& rect) {
    const QRect box = rect.toAlignedRect() & image.rect();
    if (box.height() < 3 || box.width() < 3) return rect.center().y();
    const QRgb ground = groundOf(image, box);
    std::vector<int> rows;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        int ink = 0;
        for (int x = box.left(); x <= box.right(); ++x) ink += toneDistance(image.pixel(x, y), ground) > 48;
        rows.push_back(ink);
    }
    const int most = std::ranges::max(rows);
    if (most == 0) return rect.center().y();
    const auto first = std::ranges::find_if(rows, [](int n) { return n > 0; });
    const auto last = std::ranges::find_if(rows.rbegin(), rows.rend(), [&](int n) { return 3 * n >= most; });
    return box.top() + (double(first - rows.begin()) + double(rows.rend() - last)) / 2;
}

// Whether the core of a line's ink is coloured. The colour signature also counts the soft edge of
// dark text on a green bubble as coloured (its blend with the bubble has the bubble's hue); the
// pixels farthest from the ground are the ink itself.
bool inkIsColoured(const QImage& image, const QRectF& rect) {
    const QRect box = rect.toAlignedRect() & image.rect();
    if (box.isEmpty()) return false;
    const QRgb ground = groundOf(image, box);
    int farthest = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            farthest = std::max(farthest, toneDistance(image.pixel(x, y), ground));
    }
    if (farthest <= 48) return false;
    int core = 0, coloured = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (4 * toneDistance(p, ground) < 3 * farthest) continue;
            ++core;
            coloured += std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) >= 48;
        }
    }
    return 2 * coloured > core;
}

// Whether anything was sent under a name: ink in the band below it, down to just past its avatar.
// A photo has no text line, yet it stands out of the ground; the end of a chat does not.
bool sentBelow(const QImage& image, const QRectF& name, const QRectF& square) {
    const double sw = square.width();
    const QRect band =
        QRectF(QPointF(name.left(), name.bottom() + 2), QPointF(name.left() + 2 * sw, square.bottom() + 0.65 * sw))
            .toAlignedRect() &
        image.rect();
    if (band.height() < 3 || band.width() < 3) return false;
    const QRgb ground = groundOf(image, band);
    qsizetype ink = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) ink += toneDistance(image.pixel(x, y), ground) > 48;
    }
    return 20 * ink > qsizetype(band.width()) * band.height();
}

// The box an avatar region gets: the square around the shape's centre, grown by 2, in the scope.
QRectF avatarBox(const QRectF& shape, const QRectF& scope) {
    const QRectF box = RectMath::integral(
        RectMath::outset(RectMath::square(shape.center(), std::max(shape.width(), shape.height())), 2));
    return RectMath::intersection(box, scope).value_or(QRectF());
}

// A shape standing where avatars stand: of the size of an avatar taken, in its column or by a side
// of the scope. One the rules refused (read as a character, nothing written beside it) waits for
// the user rather than vanish: a miss is never silent. Without an avatar taken the picture shows no
// chat's column of them (a photo, a page of text) and nothing is offered.
bool standsAsAvatar(const QRectF& square, const QRectF& scope, const std::vector<ChatRegion>& found) {
    const double side = std::max(square.width(), square.height());
    const double x = square.center().x();
    if (std::abs(square.width() - square.height()) > 0.2 * side) return false;
    const bool bySide = x < scope.left() + 0.15 * scope.width() || x > scope.right() - 0.15 * scope.width();
    return std::ranges::any_of(found, [&](const ChatRegion& a) {
        return a.kind == ChatIdentity::avatar && a.selected && std::abs(a.rect.width() - (side + 4)) < 0.2 * side &&
               (bySide || std::abs(a.rect.center().x() - x) < 0.15 * side);
    });
}

// Pictures read as one character and taken as avatars all the same, with the line read on each.
struct ReadAsCharacter {
    QRectF square;
    QUuid line;
};

// Avatars from the squares and the nickname beside each. `pictures` are squares taken before as
// avatars read as characters: taken again though no line lies on them now; those taken this time
// are added.
void classifySquares(const QImage& image, const QRectF& scope, const std::vector<QRectF>& squares,
                     const std::vector<DetectedTextLine>& lines, const Appearances& appearances,
                     std::vector<ChatRegion>& result, std::vector<ReadAsCharacter>& pictures) {
    std::vector<QRectF> sorted;
    // Squares the rules refused, with the line read on one as a character.
    struct Refused {
        QRectF square;
        const DetectedTextLine* character;
    };
    std::vector<Refused> refused;
    for (const QRectF& square : squares) {
        const auto covering = std::ranges::find_if(lines, [&](const DetectedTextLine& line) {
            return intersectionArea(line.rect, square) > 0.55 * RectMath::area(square);
        });
        if (covering == lines.end()) {
            sorted.push_back(square);
        } else if (square.height() >= 0.85 * covering->rect.height()) {
            // A line about as tall as the square lying on it: an initial or a portrait read as a
            // character. A glyph found as a square is smaller than its line.
            refused.push_back({square, &*covering});
        }
    }
    std::ranges::stable_sort(sorted, std::greater<>(), &QRectF::width);
    // Selected avatars and the index of the name found beside each.
    struct Named {
        QRectF square;
        std::size_t name;
    };
    std::vector<Named> named;

    for (std::size_t index = 0; index < sorted.size(); ++index) {
        const QRectF& square = sorted[index];
        const double sw = square.width();
        const QPointF centre = square.center();
        if (std::ranges::any_of(result, [&](const ChatRegion& r) {
                return r.kind == ChatIdentity::avatar && RectMath::contains(r.rect, centre);
            })) {
            continue;
        }
        std::vector<const DetectedTextLine*> near;
        for (const DetectedTextLine& line : lines) {
            const double gap = gapBetween(line.rect, square);
            if (gap >= -2 && gap <= 1.5 * sw && std::abs(line.rect.center().y() - centre.y()) < 0.95 * sw) {
                near.push_back(&line);
            }
        }
        bool partner = false;
        for (std::size_t other = 0; other < sorted.size() && !partner; ++other) {
            const QRectF& o = sorted[other];
            partner = other != index && std::abs(o.center().x() - centre.x()) < 0.15 * sw &&
                      std::abs(o.width() - sw) < 0.18 * sw && std::abs(o.center().y() - centre.y()) > sw;
        }
        if (near.empty() && !partner) {
            refused.push_back({square, nullptr});
            continue;
        }
        const bool twin =
            !near.empty() && square.right() > scope.right() - 0.12 * scope.width() &&
            std::ranges::any_of(sorted, [&](const QRectF& o) {
                return o.left() < scope.left() + 0.12 * scope.width() && std::abs(o.width() - sw) < 0.12 * sw;
            });
        const bool side =
            centre.x() < scope.left() + 0.15 * scope.width() || centre.x() > scope.right() - 0.15 * scope.width();
        double V = 0.6 * sw;
        if (!near.empty()) {
            V = (*std::ranges::min_element(near, {}, [](const DetectedTextLine* l) {
                    return l->rect.height();
                }))->rect.height();
        }
        bool selected = twin;
        if (partner && !selected) {
            if (!near.empty() && sw >= 1.18 * V) selected = true;
            if (!selected && side) selected = sw > 0.04 * scope.width();
        }
        result.push_back(makeRegion(ChatIdentity::avatar, avatarBox(square, scope), std::nullopt, selected));

        const bool textRight =
            square.left() > scope.left() + 0.7 * scope.width() && !near.empty() && partner &&
            std::ranges::any_of(near, [&](const DetectedTextLine* l) { return l->rect.left() >= square.right(); });
        const DetectedTextLine* best = nullptr;
        for (const DetectedTextLine* line : near) {
            const QRectF& r = line->rect;
            // A name inside a bubble stands level with the avatar's middle, up to a few pixels
            // below it; message text there is refused by the colour test below.
            if (!textRight && bodyCentre(image, r) > centre.y() + 0.1 * sw) continue;
            if (r.center().y() < square.top() - 0.25 * sw) continue;
            if (r.height() > (textRight ? 1.15 : 0.67) * sw) continue;
            if (characterCount(line->text) > 64 || !hasLetter(line->text)) continue;
            if (!best || std::abs(r.top() - square.top()) < std::abs(best->rect.top() - square.top())) best = line;
        }
        if (!best || overlapsAny(best->rect, result)) continue;
        const ChatTextAppearance* appearance = appearanceOf(appearances, *best);
        if (!textRight && appearance && !(appearance->hasColoredInk && inkIsColoured(image, best->rect))) {
            const double stripLeft = best->rect.center().x() > centre.x() ? square.right() + 2 : square.left() - 5;
            const auto strip =
                ChatTextAppearance::sample(QRectF(stripLeft, best->rect.top(), 3, best->rect.height()), image);
            // A line on another background than the avatar's sits in a bubble: message text.
            if (strip && ChatTextAppearance::distance(strip->background, appearance->background) > 2) continue;
        }
        const bool messageBelow = std::ranges::any_of(lines, [&](const DetectedTextLine& line) {
            return line.rect.top() >= best->rect.bottom() - 2 && line.rect.top() < square.bottom() + 0.65 * sw &&
                   std::abs(line.rect.left() - best->rect.left()) < 0.8 * sw;
        });
        result.push_back(
            makeRegion(ChatIdentity::name, best->rect, best->text, selected && (textRight || messageBelow)));
        if (selected) named.push_back({square, result.size() - 1});
    }
    // A picture in a column of taken avatars of its size is one of them, though nothing is written
    // beside it (a photo sent) and the column stands inside the window (a desktop chat beside its
    // conversation list) rather than at its side.
    for (ChatRegion& avatar : result) {
        if (avatar.kind != ChatIdentity::avatar || avatar.selected) continue;
        const double sw = avatar.rect.width();
        const auto taken = std::ranges::count_if(result, [&](const ChatRegion& other) {
            return other.kind == ChatIdentity::avatar && other.selected &&
                   std::abs(other.rect.center().x() - avatar.rect.center().x()) < 0.15 * sw &&
                   std::abs(other.rect.width() - sw) < 0.12 * sw;
        });
        // One's own avatars at the right edge, of the size of the senders' at the left: one taken
        // is column enough (one's own messages may be few, one of them a photo with no text beside).
        const bool ownSide = avatar.rect.right() > scope.right() - 0.12 * scope.width() &&
                             std::ranges::any_of(result, [&](const ChatRegion& other) {
                                 return other.kind == ChatIdentity::avatar && other.selected &&
                                        other.rect.left() < scope.left() + 0.12 * scope.width() &&
                                        std::abs(other.rect.width() - sw) < 0.12 * sw;
                             });
        if (taken >= 2 || (taken >= 1 && ownSide)) {
            avatar.selected = true;
            avatar.pending = false;
        }
    }
    std::ranges::stable_sort(refused, std::greater<>(), [](const Refused& r) { return r.square.width(); });
    std::vector<QRectF> taken;
    for (const ChatRegion& r : result) {
        if (r.kind == ChatIdentity::avatar && r.selected) taken.push_back(r.rect);
    }
    for (const auto& [square, character] : refused) {
        if (!standsAsAvatar(square, scope, result) || std::ranges::any_of(result, [&](const ChatRegion& r) {
                return r.kind == ChatIdentity::avatar && RectMath::contains(r.rect, square.center());
            })) {
            continue;
        }
        const bool before = std::ranges::any_of(pictures, [&](const ReadAsCharacter& p) { return p.square == square; });
        const bool take =
            before || (character && ChatSteps::avatarReadAsCharacter(square, character->rect, scope, taken));
        if (take && character && !before) pictures.push_back({square, character->id});
        result.push_back(makeRegion(ChatIdentity::avatar, avatarBox(square, scope), std::nullopt, take));
    }
    // A line read together with a taken avatar, starting on the picture and running on past it (a
    // name set close beside it, its box not cut at the picture's side): the part beyond waits.
    for (const DetectedTextLine& line : lines) {
        const QRectF& r = line.rect;
        if (characterCount(line.text) > 64 || !hasLetter(line.text)) continue;
        for (std::size_t index = 0; index < result.size(); ++index) {
            const QRectF a = result[index].rect;
            if (result[index].kind != ChatIdentity::avatar || !result[index].selected || r.center().y() < a.top() ||
                r.center().y() > a.bottom())
                continue;
            // On the picture: past its margin into it, from no farther than a bit of its rim away.
            const double into = 0.1 * a.width();
            const double slack = 0.25 * a.width();
            const double beyond = 0.5 * r.height();
            QRectF rest;
            if (r.left() > a.left() - slack && r.left() < a.right() - into && r.right() > a.right() + beyond)
                rest = QRectF(QPointF(a.right() + 1, r.top()), r.bottomRight());
            else if (r.right() < a.right() + slack && r.right() > a.left() + into && r.left() < a.left() - beyond)
                rest = QRectF(r.topLeft(), QPointF(a.left() - 1, r.bottom()));
            if (rest.isEmpty() || overlapsAny(rest, result)) continue;
            result.push_back(makeRegion(ChatIdentity::name, RectMath::integral(rest), line.text, false));
            break;
        }
    }
    // A chat program sets every sender's name at the same place beside the avatar: a name left
    // waiting only for want of a message line below (a photo sent) is taken when it stands where a
    // taken name stands beside its own avatar of the same size.
    const auto offset = [&](const Named& n) {
        return result[n.name].rect.topLeft() - QPointF(n.square.right(), n.square.top());
    };
    for (const Named& waiting : named) {
        ChatRegion& name = result[waiting.name];
        if (name.selected || !sentBelow(image, name.rect, waiting.square)) continue;
        const double sw = waiting.square.width();
        const bool placed = std::ranges::any_of(named, [&](const Named& taken) {
            const QPointF d = offset(taken) - offset(waiting);
            return result[taken.name].selected && std::abs(taken.square.width() - sw) < 0.12 * sw &&
                   std::abs(taken.square.center().x() - waiting.square.center().x()) < 0.15 * sw &&
                   std::abs(d.x()) < 0.1 * sw && std::abs(d.y()) < 0.1 * sw;
        });
        if (placed) {
            name.selected = true;
            name.pending = false;
        }
    }
}

// Names written in coloured ink inside bubbles, without a detected avatar.
void classifyColoredNames(const QImage& image, const QRectF& scope, const std::vector<DetectedTextLine>& lines,
                          const Appearances& appearances, std::vector<ChatRegion>& result) {
    std::vector<const DetectedTextLine*> colored;
    for (const DetectedTextLine& line : lines) {
        const ChatTextAppearance* appearance = appearanceOf(appearances, line);
        if (appearance && appearance->hasColoredInk && characterCount(line.text) <= 36 &&
            line.rect.width() < 0.38 * scope.width() && hasLetter(line.text)) {
            colored.push_back(&line);
        }
    }
    for (const DetectedTextLine* l : colored) {
        const QRectF& r = l->rect;
        const double h = r.height();
        if (overlapsAny(r, result)) continue;
        // Inside a taken avatar: its initial, white on the picture's colour, covered with it.
        if (std::ranges::any_of(result, [&](const ChatRegion& a) {
                return a.kind == ChatIdentity::avatar && a.selected && a.rect.contains(r);
            }))
            continue;
        // Another coloured line starting where this one does, in another bubble: names set as the
        // chat program sets them. A name said only once has none; over a message in its bubble it
        // waits for the user.
        const bool companion = std::ranges::any_of(colored, [&](const DetectedTextLine* o) {
            return o->id != l->id && std::abs(o->rect.left() - r.left()) < 0.45 * h &&
                   std::abs(o->rect.top() - r.top()) > 2 * h;
        });
        const auto above = ChatTextAppearance::sample(r.translated(0, -h), image);
        if (!above) continue;
        const int d = ChatTextAppearance::distance(appearanceOf(appearances, *l)->background, above->background);
        const bool alignedName = std::ranges::any_of(result, [&](const ChatRegion& region) {
            return region.kind == ChatIdentity::name && std::abs(region.rect.left() - r.left()) < 0.4 * h;
        });
        if (!alignedName && d < 3) continue;
        const DetectedTextLine* below = nullptr;
        for (const DetectedTextLine& line : lines) {
            const QRectF& b = line.rect;
            if (b.top() >= r.center().y() && b.top() < r.bottom() + 0.6 * h &&
                std::abs(b.left() - r.left()) < 0.5 * h && (!below || b.top() < below->rect.top())) {
                below = &line;
            }
        }
        if (!companion && !below) continue;
        const double height =
            below ? std::min(std::max(below->rect.top() + 0.1 * below->rect.height() - r.top(), 0.8 * h), h) : h;
        result.push_back(makeRegion(ChatIdentity::name,
                                    RectMath::integral(QRectF(r.left(), r.top(), r.width(), height)), l->text,
                                    companion && d > 2 && below));
    }
}

}  // namespace

// How far down the title may stand. 150 pixels hold a window's title bar, a phone's status and
// navigation bars at one or two pixels a point, not at three (a 1170 × 2532 screenshot has its
// title's middle at 207): a tall picture gets a tenth of its height, up to twice as much.
namespace {
double titleBand(const QRectF& scope) {
    return std::min(0.15 * scope.height(), std::clamp(0.1 * scope.height(), 150.0, 300.0));
}
}  // namespace

namespace ChatRedactionEngine {

std::optional<ChatRegion> conversationTitle(const QRectF& scope, const std::vector<DetectedTextLine>& lines,
                                            const std::vector<ChatRegion>& avatars) {
    const DetectedTextLine* best = nullptr;
    double bestScore = 0;
    const DetectedTextLine* doubted = nullptr;
    double doubtedScore = 0;
    const bool portrait = scope.height() > scope.width();
    for (const DetectedTextLine& line : lines) {
        const QRectF& r = line.rect;
        const qsizetype length = characterCount(line.text);
        if (r.center().y() >= scope.top() + titleBand(scope)) continue;
        if (length <= 1 || length > 64 || !hasLetter(line.text) || isRefusedTitle(line.text) ||
            ChatSteps::readsAsTimestamp(line.text))
            continue;
        if (r.left() >= scope.left() + 0.77 * scope.width()) continue;
        // A line standing beside an avatar, in its rows, is a sender's name, never the title; its
        // avatar would count as one below it.
        const bool besideAvatar = std::ranges::any_of(avatars, [&](const ChatRegion& a) {
            const double gap = gapBetween(r, a.rect);
            return gap >= -2 && gap <= 0.5 * a.rect.width() && r.center().y() >= a.rect.top() &&
                   r.center().y() <= a.rect.bottom();
        });
        if (besideAvatar) continue;
        const bool centred = std::abs(r.center().x() - scope.center().x()) < 0.15 * scope.width();
        const double position = (r.left() - scope.left()) / scope.width();
        const bool middleBand = position >= 0.23 && position <= 0.75;
        const bool avatarBelow = std::ranges::any_of(avatars, [&](const ChatRegion& a) {
            return std::abs(a.rect.left() - r.left()) < 0.75 * a.rect.width() && a.rect.top() >= r.bottom();
        });
        const bool lineAbove = std::ranges::any_of(lines, [&](const DetectedTextLine& o) {
            return o.rect.center().y() < r.top() && std::abs(o.rect.left() - r.left()) < r.height() &&
                   hasLetter(o.text);
        });
        double base = 0;
        if (portrait) {
            base = (centred ? 3 : 0) + (r.left() < scope.left() + 0.23 * scope.width() ? 2 : 0);
        } else if (middleBand || avatarBelow) {
            // A desktop program sets the title at the left of the chat beside its conversation
            // list, above the column of the chat's avatars: as telling as a title in the middle.
            base = avatarBelow ? (centred ? 8 : 5) : (centred ? 3 : 0);
        } else {
            base = centred ? 0 : -3;
        }
        const double score =
            base - (lineAbove ? 4 : 0) + std::min(r.height() / 30, 1.0) - (r.center().y() - scope.top()) / 65;
        if ((!best && score > 0) || (best && score > bestScore)) {
            best = &line;
            bestScore = score;
        }
        // A centred line scored down (a line above it, set low): the title perhaps, never taken
        // unasked but offered.
        if (centred && (!doubted || score > doubtedScore)) {
            doubted = &line;
            doubtedScore = score;
        }
    }
    if (!best) {
        best = doubted;
        bestScore = 0;
    }
    if (!best) return std::nullopt;
    const QRectF& b = best->rect;
    std::vector<const DetectedTextLine*> row;
    for (const DetectedTextLine& line : lines) {
        if (std::abs(line.rect.center().y() - b.center().y()) < 0.3 * b.height() &&
            gapBetween(line.rect, b) < 0.4 * b.height()) {
            row.push_back(&line);
        }
    }
    std::ranges::stable_sort(row, {}, [](const DetectedTextLine* l) { return l->rect.left(); });
    QRectF rect = row.front()->rect;
    QStringList texts;
    for (const DetectedTextLine* line : row) {
        rect = RectMath::united(rect, line->rect);
        texts.append(line->text);
    }
    return makeRegion(ChatIdentity::title, rect, texts.join(QLatin1Char(' ')), bestScore >= 1.6 && !avatars.empty());
}

std::vector<ChatRegion> classify(const QImage& source, const QRectF& scope, const std::vector<QRectF>& squares,
                                 const std::vector<DetectedTextLine>& found) {
    const QImage image = ImageIOHelper::normalize(source);
    std::vector<DetectedTextLine> lines = ChatSteps::splitLinesOverAvatars(found, squares, scope, image);
    Appearances appearances;
    for (const DetectedTextLine& line : lines) {
        if (const auto appearance = ChatTextAppearance::sample(line.rect, image)) appearances[line.id] = *appearance;
    }
    std::vector<ChatRegion> result;
    std::vector<ReadAsCharacter> pictures;
    classifySquares(image, scope, squares, lines, appearances, result, pictures);
    if (!pictures.empty()) {
        // The characters read on pictures taken as avatars are no text: without them the pictures
        // are squares like any other, in a column with their like, beside their names.
        std::erase_if(lines, [&](const DetectedTextLine& line) {
            return std::ranges::any_of(pictures, [&](const ReadAsCharacter& p) { return p.line == line.id; });
        });
        result.clear();
        classifySquares(image, scope, squares, lines, appearances, result, pictures);
    }
    std::vector<ChatRegion> avatars;
    std::ranges::copy_if(result, std::back_inserter(avatars),
                         [](const ChatRegion& r) { return r.kind == ChatIdentity::avatar; });
    classifyColoredNames(image, scope, lines, appearances, result);
    if (std::optional<ChatRegion> title = conversationTitle(scope, lines, avatars)) {
        // A title only offered leaves a taken name in its row taken.
        std::erase_if(result, [&](const ChatRegion& r) {
            return r.kind == ChatIdentity::name && title->rect.contains(r.rect) && (title->selected || !r.selected);
        });
        result.push_back(*title);
    }
    return result;
}

}  // namespace ChatRedactionEngine
