#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/posix/inherited_handles.h"

namespace tarm::posix {
namespace {

// Taken at once: a descriptor opened since, even under the number the listing itself
// used, is not among them.
TEST(InheritedHandles, AreTheDescriptorsOpenWhenTakenAndNoneSince) {
    const int before = ::dup(1);
    ASSERT_GE(before, 0);
    const InheritedHandles handles;
    const int after = ::dup(1);
    ASSERT_GE(after, 0);
    EXPECT_TRUE(handles.has(0));
    EXPECT_TRUE(handles.has(before));
    EXPECT_FALSE(handles.has(after));
    EXPECT_FALSE(handles.has(-1));
    ::close(after);
    ::close(before);
}

}  // namespace
}  // namespace tarm::posix
