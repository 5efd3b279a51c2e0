#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <mutex>

// The bytes the browser's decoders may hold at once. A file's header can ask for half a gigabyte
// of pixels (a small compressed "bomb"); several such decodes side by side would multiply it.
// A decode takes its share before it starts and waits while others hold the budget; one larger than
// the whole budget runs alone. Safe from any thread.
namespace BrowseDecodeBudget {

inline constexpr qint64 limitBytes = 256LL * 1024 * 1024;

class Share {
public:
    // Waits until `bytes` fit beside the decodes running now.
    explicit Share(qint64 bytes);
    ~Share();
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

private:
    qint64 bytes_;
};

// The bytes held by decodes now.
qint64 inUse();

}  // namespace BrowseDecodeBudget
