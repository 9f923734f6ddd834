#pragma once
// Line ends of the program's text files. The line reader (platform/text_file.h) ends a line at "\n" only,
// so a file whose lines end in a carriage return alone (old Mac text) reads as one long line: a reader
// would take its values as one row, or miss its key lines. Readers that take a file line by line refuse
// it by what these say.
#include <string>

namespace wl {

// "" when every carriage return of the file ends a line together with a line feed (or ends the file),
// else the fault as the end of a sentence that names the file ("<file> " + the fault): "ends its lines
// with a carriage return alone (line N): save it with Windows or Unix line ends". FileError ("Cannot
// open file " / "Cannot read file " + path) when it cannot be opened or read.
std::string LineEndFault(const std::string& path);

// What keeps a file from being read line by line: TextFileFault (empty, a byte-order mark only, blank,
// UTF-16, binary), then LineEndFault; "" when it can be read.
std::string LineFileFault(const std::string& path);

}  // namespace wl
