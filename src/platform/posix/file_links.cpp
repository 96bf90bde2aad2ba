/*
 * Gives a file a second hard-linked name, refusing one already taken.
 */
#include "platform/file_links.h"

#include <unistd.h>

namespace tarm {

bool addFileName(const std::string& existing, const std::string& added) {
    return ::link(existing.c_str(), added.c_str()) == 0;
}

}  // namespace tarm
