#include "Platform/Desktop/MappedAllocator.h"

#include <gtest/gtest.h>

#include <cstring>

// A freed mapping serves only a request that fits it page for page: a shorter one would be written
// past, a longer one would waste it. Once released, nothing freed before is handed out again.
TEST(MappedAllocatorTest, AKeptMappingServesOnlyItsOwnLengthUntilReleased) {
    MappedMemory::releaseKept();
    constexpr std::size_t bytes = 100000;
    void* first = MappedMemory::map(bytes);
    ASSERT_NE(first, nullptr);
    std::memset(first, 0x5a, bytes);
    MappedMemory::unmap(first, bytes);

    void* longer = MappedMemory::map(2 * bytes);
    EXPECT_NE(longer, first);
    void* samePages = MappedMemory::map(bytes + 1);
    EXPECT_EQ(samePages, first);
    MappedMemory::unmap(samePages, bytes + 1);
    MappedMemory::unmap(longer, 2 * bytes);

    MappedMemory::releaseKept();
    void* fresh = MappedMemory::map(bytes);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(static_cast<const unsigned char*>(fresh)[0], 0);  // new pages from the system
    MappedMemory::unmap(fresh, bytes);
    MappedMemory::releaseKept();
}
