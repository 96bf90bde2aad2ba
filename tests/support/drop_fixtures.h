#pragma once
#include <map>
#include <string>
#include <vector>

namespace tarm::test {

// The drop files of tests/fixtures/drop_files, written from each BBS's layout with a
// different value on every line, so that a reader one line off fails.
std::string fixtureBytes(const std::string& name);

// A line fixture with some lines replaced (line number from 1 -> new text), written
// back with CR LF; a line past the end makes the file longer.
std::string fixtureWith(const std::string& name, const std::map<std::size_t, std::string>& lines);

// The same text with every CR LF replaced by another line end (LF or CR alone).
std::string withLineEnds(const std::string& crlfText, const std::string& lineEnd);

// A configuration file: line 4 names the drop file, the other lines as given.
std::string configNaming(const std::string& dropPath, const std::map<std::size_t, std::string>& lines = {});

}  // namespace tarm::test
