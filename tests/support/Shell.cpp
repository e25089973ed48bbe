/*
 * Runs a shell command through popen and gathers its standard output; PdfPageCount builds on Shell
 * to read the page count from pdfinfo's text.
 */
#include "support/Shell.h"

#include <array>
#include <cstdio>

namespace testsupport {

std::string Shell(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    std::array<char, 4096> buffer;
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    pclose(pipe);
    return output;
}

std::string PdfPageCount(const std::string& pdf) {
    std::string info = Shell("pdfinfo '" + pdf + "' 2>&1");
    auto pos = info.find("Pages:");
    if (pos == std::string::npos) return info;
    // Skips the six characters of "Pages:" and the spaces after them; the value runs to the next
    // newline, or to the end of the text when none follows.
    pos = info.find_first_not_of(' ', pos + 6);
    return info.substr(pos, info.find('\n', pos) - pos);
}

}  // namespace testsupport
