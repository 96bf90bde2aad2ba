/*
 * Sets two opposite flags, -1 for true, from one door.fileName lookup.
 */
#include "common/file_check.h"

#include "common/files.h"

namespace tarm {

void fileCheck(Game& g) {
    g.door.fileExists = testFileExists(g.door.fileName);
    g.door.fileMissing = g.door.fileExists ? 0 : -1;
}

}  // namespace tarm
