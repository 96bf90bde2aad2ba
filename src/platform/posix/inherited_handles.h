#pragma once
#include <vector>

namespace tarm::posix {

// The descriptors this program was started with, taken before it opens any of its own:
// a handle a drop file names is the BBS's only if it was there then, whatever number
// the program's own pipes and sockets took since.
class InheritedHandles {
public:
    InheritedHandles();
    bool has(int fd) const;

private:
    std::vector<int> open_;
};

}  // namespace tarm::posix
