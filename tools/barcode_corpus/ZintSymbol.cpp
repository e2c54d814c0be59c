/*
 * Runs zint through the shell and turns its hex dump into strings of modules, which are then
 * measured as runs in modules or in pixels. Type, data and path are quoted into single shell
 * words, while the options go in unquoted so that they can hold several arguments. Success is
 * judged by the command's exit status, and a dump must also yield at least one row with a dark
 * module.
 */
#include "tools/barcode_corpus/ZintSymbol.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Runs the command and answers what it wrote, or nothing when it failed.
std::optional<std::string> commandOutput(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string output;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, read);
    // The status is known only once the pipe is closed, so output gathered from a command that
    // then fails is dropped.
    return pclose(pipe) == 0 ? std::optional<std::string>(output) : std::nullopt;
}

// Each hex digit gives four modules, highest bit first, and other characters are skipped: "B4"
// becomes 10110100 and, cut after its last dark module, 101101. A row without dark modules comes
// back empty.
std::string modulesOfHexRow(const std::string& line)
{
    std::string modules;
    for (const char c : line) {
        int value = 0;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else
            continue;
        for (int bit = 3; bit >= 0; --bit)
            modules += ((value >> bit) & 1) != 0 ? '1' : '0';
    }
    // zint pads the last hex digit; the symbol itself ends with a dark module.
    const size_t last = modules.find_last_of('1');
    modules.resize(last == std::string::npos ? 0 : last + 1);
    return modules;
}

} // namespace

std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // added and a new one opened: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::optional<std::vector<std::string>> zintModuleRows(
    const std::string& zintType, const std::string& data, const std::string& options)
{
    const std::optional<std::string> output = commandOutput(
        "zint --dump -b " + shellQuoted(zintType) + " " + options + " -d " + shellQuoted(data) + " 2>/dev/null");
    if (!output)
        return std::nullopt;
    std::vector<std::string> rows;
    std::istringstream lines(*output);
    std::string line;
    while (std::getline(lines, line)) {
        std::string modules = modulesOfHexRow(line);
        if (!modules.empty())
            rows.push_back(std::move(modules));
    }
    if (rows.empty())
        return std::nullopt;
    return rows;
}

std::vector<double> moduleRunWidths(const std::string& modules, double ratio)
{
    std::vector<size_t> lengths;
    for (size_t at = 0; at < modules.size();) {
        // The last run finds no differing module, and the cap turns that into the end of the
        // string.
        const size_t end = std::min(modules.find_first_not_of(modules[at], at), modules.size());
        lengths.push_back(end - at);
        at = end;
    }
    size_t zintWide = 0;
    for (const size_t length : lengths) {
        // The shortest run above one module counts as the wide width; it stays 0 only when no run
        // would be redrawn.
        if (length > 1 && (zintWide == 0 || length < zintWide))
            zintWide = length;
    }
    std::vector<double> widths;
    for (const size_t length : lengths) {
        const bool redrawn = ratio > 0 && length > 1;
        // At ratio 2.5 with a wide width of 2, runs of 1, 2 and 4 modules become 1, 2.5 and 4.5.
        widths.push_back(redrawn ? ratio + static_cast<double>(length) - static_cast<double>(zintWide)
                                 : static_cast<double>(length));
    }
    return widths;
}

std::vector<int32_t> runsOfModules(const std::string& modules, double modulePixels, double ratio)
{
    const size_t first = modules.find('1');
    if (first == std::string::npos)
        return {};
    const size_t last = modules.find_last_of('1');
    std::vector<int32_t> runs;
    double edge = 0;
    for (const double width : moduleRunWidths(modules.substr(first, last - first + 1), ratio)) {
        // Edges are rounded, not widths, so rounding errors don't add up along the row. Three
        // one-module runs at 1.5 pixels have edges at 0, 2, 3 and 5, giving runs of 2, 1 and 2.
        const long from = std::lround(edge * modulePixels);
        edge += width;
        runs.push_back(static_cast<int32_t>(std::lround(edge * modulePixels) - from));
    }
    return runs;
}

bool writeZintBmp(const std::string& zintType, const std::string& data, const std::string& options, double scale,
    bool upsideDown, const std::string& path)
{
    std::ostringstream command;
    command << "zint --filetype=BMP -b " << shellQuoted(zintType) << " " << options << " --scale=" << scale
            << (upsideDown ? " --rotate=180" : "") << " -o " << shellQuoted(path) << " -d " << shellQuoted(data)
            << " >/dev/null 2>&1";
    return std::system(command.str().c_str()) == 0;
}
