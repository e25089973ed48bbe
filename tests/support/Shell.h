#pragma once

#include <string>

namespace testsupport {

// Standard output of a shell command, e.g. pdftotext or pdfinfo on a file a
// test wrote; empty when the command cannot start.
std::string Shell(const std::string& command);

// The page count pdfinfo reads from a PDF file, as text; pdfinfo's own
// output when it reads none (so that a failure shows why).
std::string PdfPageCount(const std::string& pdf);

}  // namespace testsupport
